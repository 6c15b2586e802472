#include "startup.h"

#include "analysis_window.h"
#include "grid_input.h"
#include "window_parts.h"

namespace concordix {

ConcordixWindows::ConcordixWindows(NegotiationState& state, Messages& messages)
    : mainWindow(state, messages), readEditWindow(state, messages),
      typedDataWindow(state, messages, readEditWindow), resultsWindow(state, messages),
      m_state(state), m_messages(messages) {
    mainWindow.setDataWindows(readEditWindow, typedDataWindow);
    for (Form* window : {static_cast<Form*>(&readEditWindow), static_cast<Form*>(&typedDataWindow),
                         static_cast<Form*>(&resultsWindow)})
        mainWindow.followWindow(*window);
    readEditWindow.setResultsWindow(resultsWindow);
    QObject::connect(&readEditWindow, &TTabpoids::countsRead, &mainWindow, &TFPrinceps::showCounts);
    QObject::connect(&typedDataWindow, &Form::resultsRequested, &resultsWindow,
                     [this] { BringToFront(resultsWindow); });
    QObject::connect(&resultsWindow, &TResult_2::analysisRequested, &resultsWindow,
                     [this] { openAnalysis(); });
    resultsWindow.setRobustnessStudy([this] {
        return m_analysisWindow ? m_analysisWindow->robustnessStudy() : RobustnessStudy{};
    });
}

ConcordixWindows::~ConcordixWindows() = default;

TAnalysis& ConcordixWindows::openAnalysis() {
    if (!m_analysisWindow) {
        m_analysisWindow = std::make_unique<TAnalysis>(
            m_state, m_messages, resultsWindow,
            QList<LiveSource>{{&readEditWindow, readEditWindow.dataGrids()},
                              {&typedDataWindow, typedDataWindow.dataGrids()}});
        mainWindow.followWindow(*m_analysisWindow);
    }
    BringToFront(*m_analysisWindow);
    return *m_analysisWindow;
}

} // namespace concordix
