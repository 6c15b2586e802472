#pragma once

#include "main_window.h"
#include "read_edit_window.h"
#include "results_window.h"
#include "typed_data_window.h"

#include <memory>

namespace concordix {

class DataSession;
class Messages;
class TAnalysis;

// The program's four windows, created in order and wired to one session. Only
// the main window is shown; the others appear when the user asks for them and
// closing them only hides them. The Analysis window is built the first time
// it is opened, so that start-up does not pay for it.
class ConcordixWindows {
  public:
    ConcordixWindows(DataSession& session, Messages& messages);
    ~ConcordixWindows();

    // Shows the Analysis window, built on first use, and makes it active.
    TAnalysis& openAnalysis();
    // Null until the Analysis window is first opened.
    TAnalysis* analysisWindow() const { return m_analysisWindow.get(); }

    TFPrinceps mainWindow;
    TTabpoids readEditWindow;
    TTabType typedDataWindow;
    TResult_2 resultsWindow;

  private:
    DataSession& m_session;
    Messages& m_messages;
    std::unique_ptr<TAnalysis> m_analysisWindow;
};

} // namespace concordix
