#include "startup.h"

#include "window_parts.h"

namespace concordix {

ConcordixWindows::ConcordixWindows(NegotiationState& state, Messages& messages)
    : mainWindow(state, messages), readEditWindow(state, messages),
      typedDataWindow(state, messages, readEditWindow), resultsWindow(state, messages) {
    mainWindow.setDataWindows(readEditWindow, typedDataWindow);
    for (Form* window : {static_cast<Form*>(&readEditWindow), static_cast<Form*>(&typedDataWindow),
                         static_cast<Form*>(&resultsWindow)})
        mainWindow.followWindow(*window);
    readEditWindow.setResultsWindow(resultsWindow);
    QObject::connect(&readEditWindow, &TTabpoids::countsRead, &mainWindow, &TFPrinceps::showCounts);
    QObject::connect(&typedDataWindow, &Form::resultsRequested, &resultsWindow,
                     [this] { BringToFront(resultsWindow); });
}

} // namespace concordix
