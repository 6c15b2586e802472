#pragma once

#include <QMargins>
#include <QWidget>

namespace concordix {

class Messages;

// A window whose show and activate events reach FormShow and FormActivate,
// each run guarded: a failure shows the error box and stops that handler.
// Each time the program shows it, the window opens entirely inside the
// screen's available area, its frame included, at its size or the largest
// that fits.
class Form : public QWidget {
    Q_OBJECT

  public:
    enum class Placement {
        // Where the desktop puts it, moved inside the screen where needed.
        Inside,
        // Centred on the screen the first time it is shown.
        Centred,
    };

    explicit Form(Messages& messages, Placement placement = Placement::Inside);

    // Each time the program shows the window after it was hidden; not when
    // the user brings it back from the task bar.
    virtual void FormShow() {}
    // Each time the window becomes the active window.
    virtual void FormActivate() {}

    // Puts the window where the user left it in an earlier run instead of
    // where it would first open: only before it is first shown.
    void restorePlace(const QRect& place);

  signals:
    // After FormActivate, each time the window becomes the active window.
    void activated();
    // The window asks for the results of the latest run to be shown.
    void resultsRequested();

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    Messages& m_messages;

  private:
    void placeOnScreen(const QMargins& frame, bool move);
    void growToContents();

    Placement m_placement;
    bool m_shownBefore = false;
    bool m_centreThisShow = false;
    // The desktop tells the frame's size only once the window is on screen.
    QMargins m_assumedFrame;
};

} // namespace concordix
