#pragma once

#include <QString>

class QPrinter;
class QSettings;

namespace concordix {

enum class FileChoice { Open, Save, Folder };

// What the user asked for in a notice box.
enum class NoticeAnswer { Continue, HideRestOfRun };

// The answer to "Save the changes to NAME?".
enum class SaveAnswer { Save, Discard, Cancel };

// Counts given for a data file that carries none.
struct ChosenCounts {
    int lobbies = 0;
    int proposals = 0;
};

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
    // Files are offered as data files first, then as all files.
    virtual QString chooseFile(FileChoice choice, const QString& title, const QString& start) = 0;
    // A yes/no question; true for yes. No is the default answer.
    virtual bool ask(const QString& question) = 0;
    // The system's print dialog, which sets printer up; true when the user
    // chose to print.
    virtual bool choosePrinter(QPrinter& printer) = 0;
    // "Save the changes to NAME?" with Save, Discard and Cancel; Cancel is the default.
    virtual SaveAnswer askSave(const QString& name) = 0;
    // The counts to read the file called name for, offered as suggested
    // (within the limits); false when the user cancelled.
    virtual bool askCounts(const QString& name, ChosenCounts& counts) = 0;

    // A notice that a run raises, possibly once per round; says whether the
    // user wants to see the rest of the run's.
    virtual NoticeAnswer notice(const QString& text) = 0;
};

class MessageBoxes : public Messages {
  public:
    // With settings, each file dialog opens in the folder it showed last.
    explicit MessageBoxes(QSettings* settings = nullptr);
    void inform(const QString& text) override;
    void error(const QString& text) override;
    QString chooseFile(FileChoice choice, const QString& title, const QString& start) override;
    bool ask(const QString& question) override;
    bool choosePrinter(QPrinter& printer) override;
    SaveAnswer askSave(const QString& name) override;
    bool askCounts(const QString& name, ChosenCounts& counts) override;
    // With a check box, unticked at first: "Do not show this again during this run".
    NoticeAnswer notice(const QString& text) override;

  private:
    QSettings* m_settings;
};

} // namespace concordix
