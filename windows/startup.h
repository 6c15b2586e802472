#pragma once

#include "main_window.h"
#include "read_edit_window.h"
#include "results_window.h"
#include "run_windows.h"
#include "typed_data_window.h"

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
    ConcordixWindows(DataSession& session, Messages& messages,
                     MakeRunWindows makeRunWindows = LoadRunWindows);
    ~ConcordixWindows();

    // Shows the Analysis window, built on first use, and makes it active.
    TAnalysis& openAnalysis();
    // Null until the Analysis window is first opened.
    TAnalysis* analysisWindow() const;

    // Each made on first use.
    TTabpoids& readEditWindow();
    TTabType& typedDataWindow();
    TResult_2& resultsWindow();

    TFPrinceps mainWindow;

  private:
    RunWindows& runWindows();

    DataSession& m_session;
    Messages& m_messages;
    MakeRunWindows m_makeRunWindows;
    std::unique_ptr<TTabpoids> m_readEditWindow;
    std::unique_ptr<TTabType> m_typedDataWindow;
    std::unique_ptr<RunWindows> m_runWindows;
};

} // namespace concordix
