#include "startup.h"

#include "analysis_window.h"
#include "data_session.h"
#include "grid_input.h"
#include "window_parts.h"

namespace concordix {

ConcordixWindows::ConcordixWindows(DataSession& session, Messages& messages)
    : mainWindow(session, messages), readEditWindow(session, messages),
      typedDataWindow(session, messages, readEditWindow), resultsWindow(session, messages),
      m_session(session), m_messages(messages) {
    mainWindow.setDataWindows(readEditWindow, typedDataWindow);
    for (Form* window : {static_cast<Form*>(&readEditWindow), static_cast<Form*>(&typedDataWindow),
                         static_cast<Form*>(&resultsWindow)})
        mainWindow.followWindow(*window);
    readEditWindow.setResultsWindow(resultsWindow);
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
            m_session.state(), m_messages, resultsWindow,
            QList<LiveSource>{{&readEditWindow, readEditWindow.dataGrids()},
                              {&typedDataWindow, typedDataWindow.dataGrids()}});
        mainWindow.followWindow(*m_analysisWindow);
    }
    BringToFront(*m_analysisWindow);
    return *m_analysisWindow;
}

} // namespace concordix
