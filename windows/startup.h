#pragma once

#include "main_window.h"
#include "read_edit_window.h"
#include "results_window.h"
#include "typed_data_window.h"

namespace concordix {

class Messages;

// The program's four windows, created in order and wired to one state. Only
// the main window is shown; the others appear when the user asks for them and
// closing them only hides them.
class ConcordixWindows {
  public:
    ConcordixWindows(NegotiationState& state, Messages& messages);

    TFPrinceps mainWindow;
    TTabpoids readEditWindow;
    TTabType typedDataWindow;
    TResult_2 resultsWindow;
};

} // namespace concordix
