#pragma once

#include <QWidget>

namespace concordix {

class Messages;

// A window whose show and activate events reach FormShow and FormActivate,
// each run guarded: a failure shows the error box and stops that handler.
class Form : public QWidget {
    Q_OBJECT

  public:
    explicit Form(Messages& messages);

    // Each time the window goes from hidden to shown.
    virtual void FormShow() {}
    // Each time the window becomes the active window.
    virtual void FormActivate() {}

  protected:
    bool event(QEvent* event) override;

    Messages& m_messages;
};

} // namespace concordix
