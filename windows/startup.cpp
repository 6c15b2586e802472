/*
 * Owns the program's windows and wires them to one session. The main window and the menus exist
 * from the start; an accessor makes each other window on first use, and the main window and menus
 * then follow it. The run windows come from a factory, which by default loads their module at that
 * moment. Many callbacks hold this object, so it must outlive the windows, and its destructor
 * takes them down in a set order.
 */
#include "windows/startup.h"

#include "datafile/data_file.h"
#include "engine/council.h"
#include "session/data_session.h"
#include "windows/analysis/analysis_window.h"
#include "windows/common/module_loader.h"
#include "windows/common/window_parts.h"

#include <QFileInfo>
#include <QLayout>
#include <QMenuBar>

namespace concordix {

std::unique_ptr<RunWindows> LoadRunWindows(const RunWindowsContext& context) {
    // The cast relies on the module exporting a function of exactly this signature, which the
    // compiler cannot check across the library boundary.
    const auto entry = reinterpret_cast<RunWindowsEntryFunction>(
        LoadModuleEntry(QStringLiteral("libconcordix_views.so"), RunWindowsEntry,
                        QStringLiteral("The results and Analysis windows")));
    // The entry returns an object made with new, so it goes straight into an owner.
    return std::unique_ptr<RunWindows>(entry(context));
}

// mainWindow and menus are declared before the private members and so are built before them. The
// menus' constructor may keep the reference to this object but must not call its accessors yet.
ConcordixWindows::ConcordixWindows(DataSession& session, Messages& messages, QSettings& settings,
                                   MakeRunWindows makeRunWindows)
    : mainWindow(session, messages), menus(*this, session, messages, settings), m_session(session),
      m_messages(messages), m_makeRunWindows(std::move(makeRunWindows)) {
    // The window grows by the bar; its content keeps its layout.
    mainWindow.layout()->setMenuBar(&menus.menuBar());
    // The main window gets these steps one by one, as follow() would also make it follow itself.
    menus.followWindow(mainWindow);
    menus.updateActions();
    // Functions are passed, not windows, so neither data window is made until it is asked for.
    mainWindow.setDataWindows([this]() -> Form& { return readEditWindow(); },
                              [this]() -> Form& { return typedDataWindow(); });
    mainWindow.setCloseCheck([this] { return saveOrLetGo(); });
    QObject::connect(&mainWindow, &TFPrinceps::resetDone, &mainWindow, [this] {
        // A window that was not made has no score to clear, and a reset is no reason to make it.
        if (m_readEditWindow) m_readEditWindow->clearScore();
    });
    installHelpKey(mainWindow);
    // From the menu, the guide opens at the section of the window the user was in.
    menus.setHelp([this] { openHelp(HelpSectionFor(menus.frontWindow())); });
}

// The run windows first: Live reads the data windows' grids.
ConcordixWindows::~ConcordixWindows() {
    // The windows' places have to be noted while the windows still exist.
    menus.rememberWindowPlacesAndStop();
    m_runWindows.reset();
    // The typed-data window was given the read-and-edit window when made, so it goes first.
    m_typedDataWindow.reset();
    m_readEditWindow.reset();
}

RunWindows& ConcordixWindows::runWindows() {
    if (!m_runWindows) {
        // The functions lead back to the accessors here, so making the run windows does not in
        // itself make the data windows. If the factory throws, m_runWindows stays null and the
        // next call tries again.
        m_runWindows = m_makeRunWindows(RunWindowsContext{
            m_session, m_messages, [this]() -> TTabpoids& { return readEditWindow(); },
            [this]() -> TTabType& { return typedDataWindow(); },
            [this](Form& window) { follow(window); }});
    }
    return *m_runWindows;
}

// Windows made later pass through here. One that did not would lack the help key and be unknown to
// the menus.
void ConcordixWindows::follow(Form& window) {
    mainWindow.followWindow(window);
    menus.followWindow(window);
    installHelpKey(window);
}

TResult_2& ConcordixWindows::resultsWindow() { return runWindows().resultsWindow(); }

TResult_2* ConcordixWindows::resultsWindowIfMade() const {
    // Asking does not load the module: without run windows there can be no results window.
    return m_runWindows ? m_runWindows->resultsWindowIfMade() : nullptr;
}

void ConcordixWindows::exportResults() { runWindows().exportResults(); }

void ConcordixWindows::printResults() { runWindows().printResults(); }

TAnalysis* ConcordixWindows::analysisWindow() const {
    return m_runWindows ? m_runWindows->analysisWindowIfMade() : nullptr;
}

TTabpoids& ConcordixWindows::readEditWindow() {
    if (!m_readEditWindow) {
        m_readEditWindow = std::make_unique<TTabpoids>(m_session, m_messages);
        m_readEditWindow->setSaveOrLetGo([this] { return saveOrLetGo(); });
        follow(*m_readEditWindow);
        QObject::connect(m_readEditWindow.get(), &TTabpoids::resultsRequested,
                         m_readEditWindow.get(), [this] { BringToFront(resultsWindow()); });
    }
    return *m_readEditWindow;
}

TTabType& ConcordixWindows::typedDataWindow() {
    if (!m_typedDataWindow) {
        // Every run reports through the read-and-edit window.
        m_typedDataWindow = std::make_unique<TTabType>(m_session, m_messages, readEditWindow());
        follow(*m_typedDataWindow);
        QObject::connect(m_typedDataWindow.get(), &Form::resultsRequested, m_typedDataWindow.get(),
                         [this] { BringToFront(resultsWindow()); });
    }
    return *m_typedDataWindow;
}

// Returns true at once when nothing is unsaved. Otherwise it picks the data window to save from
// and leaves the question to SaveOrLetGo.
bool ConcordixWindows::saveOrLetGo() {
    if (!m_session.hasUnsavedData()) return true;
    DataWindow* saver = menus.frontDataWindow();
    for (DataWindow* holder : {static_cast<DataWindow*>(m_typedDataWindow.get()),
                               static_cast<DataWindow*>(m_readEditWindow.get())}) {
        // Unused edits outrank the window in front. The loop runs to its end, so when both windows
        // hold some, the read-and-edit window wins because it comes last.
        if (holder != nullptr && holder->dataEditor().hasUnusedEdits()) saver = holder;
    }
    // With no data window in front and no unused edits, the read-and-edit window is made if need
    // be to save from.
    if (saver == nullptr) saver = &readEditWindow();
    return SaveOrLetGo(m_session, m_messages, *saver);
}

HelpWindow& ConcordixWindows::helpWindow() {
    if (!m_helpWindow) {
        m_helpWindow = std::make_unique<HelpWindow>(m_messages);
        follow(*m_helpWindow);
    }
    return *m_helpWindow;
}

void ConcordixWindows::openHelp(const QString& section) { helpWindow().showSection(section); }

void ConcordixWindows::installHelpKey(QWidget& window) {
    InstallHelpKey(window, [this](const QString& section) { openHelp(section); });
}

TAnalysis& ConcordixWindows::openAnalysis() {
    TAnalysis& window = runWindows().analysisWindow();
    BringToFront(window);
    return window;
}

Form& ConcordixWindows::openCouncil(std::shared_ptr<const Council> council, const QString& source,
                                    const std::optional<DecisionRule>& rule) {
    Form& window = runWindows().showCouncil(std::move(council), source, rule);
    BringToFront(window);
    return window;
}

Form& ConcordixWindows::openSessionCouncil() {
    return openCouncil(std::make_shared<const Council>(CouncilOf(m_session.data())),
                       FromUtf8(m_session.sourceName()));
}

ConcordixWindows::CouncilOpening ConcordixWindows::openIfCouncil(const QString& path) {
    const std::filesystem::path file = LocalPath(path);
    // The format is judged from the file's name, so other files are turned away before being read.
    if (FormatOfName(file) != DataFormat::Named) return CouncilOpening::NotCouncil;
    CouncilReadOutcome council = ReadCouncilFile(file);
    if (auto* read = std::get_if<Council>(&council)) {
        // A council small enough for the classic table is left to the caller. NotCouncil therefore
        // means "not handled here", not that the file is bad.
        if (FitsClassicTable(*read)) return CouncilOpening::NotCouncil;
        // The council is moved out of the outcome, which must not be read after this. No rule is
        // passed, so the one set by the window's controls applies.
        openCouncil(std::make_shared<const Council>(std::move(*read)), QFileInfo(path).fileName());
        return CouncilOpening::Opened;
    }
    // Not a council: one that the negotiation would refuse only for its size
    // is refused for what is wrong with it as a council.
    if (std::holds_alternative<BadCell>(council) &&
        std::holds_alternative<BeyondClassic>(ReadDataFile(file, 0, 0))) {
        // Both tests must hold: the council reader met a bad cell, and the data reader finds the
        // file beyond the classic limits. Other failures fall through without a message here.
        m_messages.error(FromUtf8(DescribeCouncilReadFailure(file, council)));
        return CouncilOpening::Refused;
    }
    return CouncilOpening::NotCouncil;
}

} // namespace concordix
