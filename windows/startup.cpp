#include "startup.h"

#include <QScreen>

namespace concordix {

ConcordixWindows::ConcordixWindows(NegotiationState& state, Messages& messages)
    : mainWindow(state, messages), readEditWindow(state, messages),
      typedDataWindow(state, messages, readEditWindow), resultsWindow(state, messages) {
    mainWindow.setDataWindows(readEditWindow, typedDataWindow);
    readEditWindow.setResultsWindow(resultsWindow);
    CentreOnScreen(mainWindow);
    CentreOnScreen(resultsWindow);
}

void CentreOnScreen(QWidget& window) {
    if (const QScreen* screen = window.screen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

} // namespace concordix
