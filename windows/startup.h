#pragma once

#include "windows/data/read_edit_window.h"
#include "windows/data/typed_data_window.h"
#include "windows/help/help_window.h"
#include "windows/main_window.h"
#include "windows/program_menus.h"
#include "windows/results/results_window.h"
#include "windows/run_windows.h"

#include <memory>

namespace concordix {

class DataSession;
class Messages;
class TAnalysis;

// The program's windows, wired to one session. Only the main window is made at
// start-up and shown; each other window is made the first time it is needed,
// so that start-up does not pay for it, and closing it only hides it. The
// windows that show runs come from makeRunWindows: by default from their
// module, loaded then.
class ConcordixWindows {
  public:
    // settings: what the program remembers from one run to the next.
    ConcordixWindows(DataSession& session, Messages& messages, QSettings& settings,
                     MakeRunWindows makeRunWindows = LoadRunWindows);
    ~ConcordixWindows();

    // Shows the Analysis window, built on first use, and makes it active.
    TAnalysis& openAnalysis();
    // Null until the Analysis window is first opened.
    TAnalysis* analysisWindow() const;

    // Shows council, read from source, in the Council window, built on first
    // use, under rule when given, and makes it active.
    Form& openCouncil(std::shared_ptr<const Council> council, const QString& source,
                      const std::optional<DecisionRule>& rule = std::nullopt);
    // View > Council: the session's data as a council.
    Form& openSessionCouncil();
    // A named data file beyond the negotiation's limits (more than 8 lobbies
    // or 10 proposals, a weight beyond 127, no proposal) opens in the Council
    // window (Opened); one that is not a council either is refused with the
    // council reader's words (Refused). Any other file: nothing is done.
    enum class CouncilOpening { NotCouncil, Opened, Refused };
    CouncilOpening openIfCouncil(const QString& path);

    // Each made on first use.
    TTabpoids& readEditWindow();
    TTabType& typedDataWindow();
    TResult_2& resultsWindow();
    // Null until the results window is first needed.
    TResult_2* resultsWindowIfMade() const;
    // The results window's Export... and Print....
    void exportResults();
    void printResults();

    // The user guide, made on first use; F1 in any window opens it at that
    // window's section.
    HelpWindow& helpWindow();
    void openHelp(const QString& section);

    // Before Quit, or a read over the data: where the session holds data no
    // file holds as they stand, "Save the changes to NAME?", Save saving from
    // the data window that holds unused edits, else the one in front.
    bool saveOrLetGo();

    TFPrinceps mainWindow;
    // On the main window, over its content.
    ProgramMenus menus;

  private:
    RunWindows& runWindows();
    // A window just made: followed by the main window and the menus.
    void follow(Form& window);
    void installHelpKey(QWidget& window);

    DataSession& m_session;
    Messages& m_messages;
    MakeRunWindows m_makeRunWindows;
    std::unique_ptr<TTabpoids> m_readEditWindow;
    std::unique_ptr<TTabType> m_typedDataWindow;
    std::unique_ptr<RunWindows> m_runWindows;
    std::unique_ptr<HelpWindow> m_helpWindow;
};

} // namespace concordix
