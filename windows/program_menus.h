#pragma once

#include "windows/common/program_settings.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QSettings;

namespace concordix {

class ConcordixWindows;
class DataSession;
class DataWindow;
class Form;
class Messages;
class StringGrid;

// The main window's menu bar. Its commands act on the window in front: the
// data window, the results or the grid the user was last in. Each is enabled
// exactly when it can act. File's and View's shortcuts work from every window
// of the program; Edit's and F1 are the windows' own keys, which the menu shows.
class ProgramMenus : public QObject {
    Q_OBJECT

  public:
    ProgramMenus(ConcordixWindows& windows, DataSession& session, Messages& messages,
                 QSettings& settings);
    ~ProgramMenus() override;

    QMenuBar& menuBar() const { return *m_bar; }
    // Each window of the program, as it is made: followed to know which is in
    // front, put where the user left it, and accepting dropped data files.
    void followWindow(Form& window);
    // File > Open...'s work: path read in the read-and-edit window, brought to
    // front once read, or a council beyond the negotiation's limits shown in
    // the Council window; a file that cannot be read opens no window.
    void openFile(const QString& path);
    // Remembers where every window is, and the Analysis window's controls,
    // for the next run, and stops following them: they are about to go.
    void rememberWindowPlacesAndStop();
    // Help > User guide's work.
    void setHelp(std::function<void()> openHelp);
    // Each command enabled exactly when it can act.
    void updateActions();
    // The data window most recently in front that is still shown; null for none.
    DataWindow* frontDataWindow() const;
    // The window the user was in before the menu bar: the most recently
    // active one other than the main window, while shown; else the main window.
    QWidget* frontWindow() const;

    ProgramSettings& settings() { return m_settings; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAction* addAction(QMenu& menu, const QString& text, const QKeySequence& keys,
                       std::function<void()> act, bool programWide = true);
    void fillRecentMenu();
    void openRecent(const QString& path);
    void chooseAndOpen();
    // Help > Examples: the shipped council file, in the Council window under rule.
    void openExample(const char* file, const char* rule);
    // Where window is, and its controls where it asks for that.
    void remember(const Form& window);
    void about();
    // The grid that the user was last in, in the window most recently in front.
    StringGrid* frontGrid() const;

    ConcordixWindows& m_windows;
    DataSession& m_session;
    Messages& m_messages;
    ProgramSettings m_settings;
    int m_subscription = 0;
    std::function<void()> m_openHelp;
    // The windows of the program, the one most recently active first. Held as
    // widgets: a window being destroyed is no longer a Form.
    QList<QPointer<QWidget>> m_order;

    QMenuBar* m_bar;
    QMenu* m_recent;
    QAction* m_save;
    QAction* m_saveAs;
    QAction* m_export;
    QAction* m_print;
    QAction* m_viewResults;
    QAction* m_viewAnalysis;
    QAction* m_viewCouncil;
    QAction* m_undo;
    QAction* m_redo;
    QAction* m_copy;
    QAction* m_paste;
    QAction* m_userGuide;
};

} // namespace concordix
