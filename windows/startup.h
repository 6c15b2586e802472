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

// The program's windows, wired to one session. Only the main window is made at
// start-up and shown; each other window is made the first time it is needed,
// so that start-up does not pay for it, and closing it only hides it.
class ConcordixWindows {
  public:
    ConcordixWindows(DataSession& session, Messages& messages);
    ~ConcordixWindows();

    // Shows the Analysis window, built on first use, and makes it active.
    TAnalysis& openAnalysis();
    // Null until the Analysis window is first opened.
    TAnalysis* analysisWindow() const { return m_analysisWindow.get(); }

    // Each made on first use.
    TTabpoids& readEditWindow();
    TTabType& typedDataWindow();
    TResult_2& resultsWindow();

    TFPrinceps mainWindow;

  private:
    DataSession& m_session;
    Messages& m_messages;
    std::unique_ptr<TResult_2> m_resultsWindow;
    std::unique_ptr<TTabpoids> m_readEditWindow;
    std::unique_ptr<TTabType> m_typedDataWindow;
    std::unique_ptr<TAnalysis> m_analysisWindow;
};

} // namespace concordix
