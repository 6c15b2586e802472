#pragma once

#include <QString>

namespace concordix {

enum class FileChoice { Open, Save, Folder };

// The modal seam: every box a window raises and the user must close. The
// program shows real message boxes and file dialogs; tests record the texts
// and answer file choices themselves.
class Messages {
  public:
    virtual ~Messages() = default;
    // One of the program's own fixed messages.
    virtual void inform(const QString& text) = 0;
    // The error box for an event handler that failed.
    virtual void error(const QString& text) = 0;
    // A file or folder picked in the standard dialog; empty when cancelled.
    virtual QString chooseFile(FileChoice choice, const QString& title, const QString& start) = 0;
};

class MessageBoxes : public Messages {
  public:
    void inform(const QString& text) override;
    void error(const QString& text) override;
    QString chooseFile(FileChoice choice, const QString& title, const QString& start) override;
};

} // namespace concordix
