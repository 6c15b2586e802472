#include "startup.h"

#include "analysis_window.h"
#include "data_session.h"
#include "module_loader.h"
#include "window_parts.h"

namespace concordix {

std::unique_ptr<RunWindows> LoadRunWindows(const RunWindowsContext& context) {
    const auto entry = reinterpret_cast<RunWindowsEntryFunction>(
        LoadModuleEntry(QStringLiteral("libconcordix_views.so"), RunWindowsEntry,
                        QStringLiteral("The results and Analysis windows")));
    return std::unique_ptr<RunWindows>(entry(context));
}

ConcordixWindows::ConcordixWindows(DataSession& session, Messages& messages,
                                   MakeRunWindows makeRunWindows)
    : mainWindow(session, messages), m_session(session), m_messages(messages),
      m_makeRunWindows(std::move(makeRunWindows)) {
    mainWindow.setDataWindows([this]() -> Form& { return readEditWindow(); },
                              [this]() -> Form& { return typedDataWindow(); });
    QObject::connect(&mainWindow, &TFPrinceps::resetDone, &mainWindow, [this] {
        if (m_readEditWindow) m_readEditWindow->clearScore();
    });
}

// The run windows first: Live reads the data windows' grids.
ConcordixWindows::~ConcordixWindows() {
    m_runWindows.reset();
    m_typedDataWindow.reset();
    m_readEditWindow.reset();
}

RunWindows& ConcordixWindows::runWindows() {
    if (!m_runWindows) {
        m_runWindows = m_makeRunWindows(RunWindowsContext{
            m_session, m_messages, [this]() -> TTabpoids& { return readEditWindow(); },
            [this]() -> TTabType& { return typedDataWindow(); },
            [this](Form& window) { mainWindow.followWindow(window); }});
    }
    return *m_runWindows;
}

TResult_2& ConcordixWindows::resultsWindow() { return runWindows().resultsWindow(); }

TAnalysis* ConcordixWindows::analysisWindow() const {
    return m_runWindows ? m_runWindows->analysisWindowIfMade() : nullptr;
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
    TAnalysis& window = runWindows().analysisWindow();
    BringToFront(window);
    return window;
}

} // namespace concordix
