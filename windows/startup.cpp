#include "startup.h"

#include "analysis_window.h"
#include "data_session.h"
#include "grid_input.h"
#include "window_parts.h"

namespace concordix {

ConcordixWindows::ConcordixWindows(DataSession& session, Messages& messages)
    : mainWindow(session, messages), m_session(session), m_messages(messages) {
    mainWindow.setDataWindows([this]() -> Form& { return readEditWindow(); },
                              [this]() -> Form& { return typedDataWindow(); });
    QObject::connect(&mainWindow, &TFPrinceps::resetDone, &mainWindow, [this] {
        if (m_readEditWindow) m_readEditWindow->clearScore();
    });
}

// Destroyed last made first, so that no window outlives one it refers to.
ConcordixWindows::~ConcordixWindows() {
    m_analysisWindow.reset();
    m_typedDataWindow.reset();
    m_readEditWindow.reset();
    m_resultsWindow.reset();
}

TResult_2& ConcordixWindows::resultsWindow() {
    if (!m_resultsWindow) {
        m_resultsWindow = std::make_unique<TResult_2>(m_session, m_messages);
        mainWindow.followWindow(*m_resultsWindow);
        QObject::connect(m_resultsWindow.get(), &TResult_2::analysisRequested,
                         m_resultsWindow.get(), [this] { openAnalysis(); });
        m_resultsWindow->setRobustnessStudy([this] {
            return m_analysisWindow ? m_analysisWindow->robustnessStudy() : RobustnessStudy{};
        });
    }
    return *m_resultsWindow;
}

TTabpoids& ConcordixWindows::readEditWindow() {
    if (!m_readEditWindow) {
        m_readEditWindow = std::make_unique<TTabpoids>(m_session, m_messages);
        mainWindow.followWindow(*m_readEditWindow);
        QObject::connect(m_readEditWindow.get(), &TTabpoids::resultsRequested,
                         m_readEditWindow.get(), [this] { BringToFront(resultsWindow()); });
    }
    return *m_readEditWindow;
}

TTabType& ConcordixWindows::typedDataWindow() {
    if (!m_typedDataWindow) {
        // Every run reports through the read-and-edit window.
        m_typedDataWindow = std::make_unique<TTabType>(m_session, m_messages, readEditWindow());
        mainWindow.followWindow(*m_typedDataWindow);
        QObject::connect(m_typedDataWindow.get(), &Form::resultsRequested, m_typedDataWindow.get(),
                         [this] { BringToFront(resultsWindow()); });
    }
    return *m_typedDataWindow;
}

TAnalysis& ConcordixWindows::openAnalysis() {
    if (!m_analysisWindow) {
        m_analysisWindow = std::make_unique<TAnalysis>(
            m_session.state(), m_messages, resultsWindow(),
            QList<LiveSource>{{&readEditWindow(), readEditWindow().dataGrids()},
                              {&typedDataWindow(), typedDataWindow().dataGrids()}});
        mainWindow.followWindow(*m_analysisWindow);
    }
    BringToFront(*m_analysisWindow);
    return *m_analysisWindow;
}

} // namespace concordix
