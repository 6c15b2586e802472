/*
 * Builds the menu bar and keeps its commands in step with the windows, the session and the
 * clipboard. followWindow enters a window in m_order and each activation moves it to the front;
 * the commands look up their target in that list when they are triggered. updateActions disables
 * the commands that have no target, and several handlers rely on this by using the looked-up
 * window or grid without a null test. The Open dialog, a dropped file and the recent list all lead
 * to openFile, which tries the file as a council before handing it to the data window.
 * rememberWindowPlacesAndStop has to run while the windows still exist.
 */
#include "windows/program_menus.h"

#include "analysis/decision_rule.h"
#include "datafile/data_file.h"
#include "session/data_session.h"
#include "windows/common/handler_guard.h"
#include "windows/common/messages.h"
#include "windows/common/module_loader.h"
#include "windows/common/window_parts.h"
#include "windows/data/data_editor.h"
#include "windows/grid/string_grid.h"
#include "windows/startup.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>

namespace concordix {

namespace {

// The councils shipped with the program, each with the rule it is studied under.
struct ShippedExample {
    const char* title;
    const char* file;
    // Must be text that ParseDecisionRule accepts: openExample takes the rule out with std::get,
    // which throws if the parse gave anything else.
    const char* rule;
};
constexpr ShippedExample ShippedExamples[] = {
    {"Council of the &EU (2026)", "eu-council-2026.csv", "double:55/100:65/100:block:4"},
    {"UN &Security Council", "un-security-council.csv", "quota:39/45"},
    {"&Town council", "town-council.csv", "majority"},
    {"Vote-trading &paradox", "vote-trading-paradox.csv", "majority"},
};

// The data file a drag carries: one local file.
QString DraggedFile(const QMimeData* data) {
    // Several files at once, like none, give an empty string, which the callers take as nothing to
    // open.
    if (data == nullptr || data->urls().size() != 1) return {};
    const QUrl url = data->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

} // namespace

ProgramMenus::ProgramMenus(ConcordixWindows& windows, DataSession& session, Messages& messages,
                           QSettings& settings)
    : m_windows(windows), m_session(session), m_messages(messages), m_settings(settings),
      m_bar(new QMenuBar) {
    m_bar->setObjectName(QStringLiteral("ProgramMenus"));
    m_bar->setAccessibleName(QStringLiteral("Menu bar"));

    QMenu* file = m_bar->addMenu(QStringLiteral("&File"));
    addAction(*file, QStringLiteral("&Open..."), QKeySequence::Open, [this] { chooseAndOpen(); });
    m_recent = file->addMenu(QStringLiteral("Open &Recent"));
    m_recent->setObjectName(QStringLiteral("OpenRecent"));
    // Filled anew at each opening, so the list is current without updateActions having to keep it
    // up.
    connect(m_recent, &QMenu::aboutToShow, this, [this] { fillRecentMenu(); });
    file->addSeparator();
    // The front window is looked up when the command runs, not now, because it changes as the user
    // moves between windows.
    m_save = addAction(*file, QStringLiteral("&Save"), QKeySequence::Save,
                       [this] { frontDataWindow()->saveData(); });
    m_saveAs = addAction(*file, QStringLiteral("Save &As..."),
                         QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_S),
                         [this] { frontDataWindow()->saveDataAs(); });
    file->addSeparator();
    m_export = addAction(*file, QStringLiteral("&Export..."),
                         QKeySequence(Qt::ControlModifier | Qt::Key_E),
                         [this] { m_windows.exportResults(); });
    m_print = addAction(*file, QStringLiteral("&Print..."), QKeySequence::Print,
                        [this] { m_windows.printResults(); });
    file->addSeparator();
    // Closing the main window, rather than quitting the application directly, sends it a close
    // event, so it has its say before the program ends.
    addAction(*file, QStringLiteral("&Quit"), QKeySequence(Qt::ControlModifier | Qt::Key_Q),
              [this] { m_windows.mainWindow.close(); });

    QMenu* edit = m_bar->addMenu(QStringLiteral("&Edit"));
    // Works out the states again as the menu opens, whatever has changed since the last signal
    // followed below.
    connect(edit, &QMenu::aboutToShow, this, [this] { updateActions(); });
    m_undo = addAction(
        *edit, QStringLiteral("&Undo"), QKeySequence::Undo,
        [this] { frontDataWindow()->dataEditor().undo(); }, false);
    m_redo = addAction(
        *edit, QStringLiteral("&Redo"), QKeySequence(Qt::ControlModifier | Qt::Key_Y),
        [this] { frontDataWindow()->dataEditor().redo(); }, false);
    edit->addSeparator();
    m_copy = addAction(
        *edit, QStringLiteral("&Copy"), QKeySequence::Copy,
        [this] { QApplication::clipboard()->setText(frontGrid()->selectedText()); }, false);
    m_paste = addAction(
        *edit, QStringLiteral("&Paste"), QKeySequence::Paste,
        [this] { frontGrid()->paste(QApplication::clipboard()->text()); }, false);

    QMenu* view = m_bar->addMenu(QStringLiteral("&View"));
    m_viewResults = addAction(*view, QStringLiteral("&Results"), {},
                              [this] { BringToFront(m_windows.resultsWindow()); });
    m_viewAnalysis =
        addAction(*view, QStringLiteral("&Analysis"), {}, [this] { m_windows.openAnalysis(); });
    m_viewCouncil = addAction(*view, QStringLiteral("&Council"), {},
                              [this] { m_windows.openSessionCouncil(); });

    QMenu* help = m_bar->addMenu(QStringLiteral("&Help"));
    m_userGuide = addAction(
        *help, QStringLiteral("&User guide"), QKeySequence::HelpContents, [this] { m_openHelp(); },
        false);
    QMenu* examples = help->addMenu(QStringLiteral("&Examples"));
    examples->setObjectName(QStringLiteral("Examples"));
    for (const ShippedExample& example : ShippedExamples) {
        // The capture by reference outlives the loop safely, because it refers to an element of a
        // constant array that lasts as long as the program.
        addAction(*examples, QString::fromLatin1(example.title), {},
                  [this, &example] { openExample(example.file, example.rule); });
    }
    addAction(*help, QStringLiteral("&About Concordix"), {}, [this] { about(); });

    m_subscription = m_session.subscribe([this](SessionChange change) {
        // A file read or saved is a file the user may want again.
        if (change == SessionChange::Data && m_session.isSaved() && !m_session.file().empty())
            m_settings.addRecentFile(
                QFileInfo(FromUtf8(m_session.file().string())).absoluteFilePath());
        updateActions();
    });
    // Copy and Paste depend on which control has the focus, so each move of it can change them.
    connect(qApp, &QApplication::focusChanged, this, [this] { updateActions(); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updateActions(); });
}

// The session's callback holds this object, so it has to be withdrawn before the object goes.
ProgramMenus::~ProgramMenus() { m_session.unsubscribe(m_subscription); }

QAction* ProgramMenus::addAction(QMenu& menu, const QString& text, const QKeySequence& keys,
                                 std::function<void()> act, bool programWide) {
    // "Save &As..." is shown as written, while its object name becomes "Save As".
    QAction* action = menu.addAction(text);
    // Named as a screen reader reads it: without the ampersand.
    action->setObjectName(QString(text).remove(QLatin1Char('&')).remove(QStringLiteral("...")));
    // Reads the object name back, so it has to come after the line that sets it.
    action->setToolTip(action->objectName());
    action->setShortcut(keys);
    // A key that a window handles itself is only shown here; the menu's own
    // keys reach it from every window.
    action->setShortcutContext(programWide ? Qt::ApplicationShortcut : Qt::WidgetShortcut);
    ConnectGuarded(action, &QAction::triggered, this, m_messages, std::move(act));
    return action;
}

// Until this is called m_openHelp is empty and the User guide entry stays disabled; an empty
// function given here disables it again.
void ProgramMenus::setHelp(std::function<void()> openHelp) {
    m_openHelp = std::move(openHelp);
    updateActions();
}

void ProgramMenus::followWindow(Form& window) {
    // A new window goes to the end: it ranks behind the others until it is first activated.
    m_order.append(&window);
    window.setAcceptDrops(true);
    window.installEventFilter(this);
    window.restorePlace(m_settings.windowPlace(window));
    // The same property is tested in remember, so controls are restored only for a window that
    // also saves them.
    if (window.property(RememberedControlsProperty).toBool()) m_settings.restoreControls(window);
    connect(&window, &Form::activated, this, [this, &window] {
        // Taken out before it is put first, so that a window stands in the list only once.
        m_order.removeAll(&window);
        m_order.prepend(&window);
        updateActions();
    });
}

bool ProgramMenus::eventFilter(QObject* watched, QEvent* event) {
    auto* window = qobject_cast<Form*>(watched);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        if (!DraggedFile(drag->mimeData()).isEmpty()) drag->acceptProposedAction();
        // Returning true keeps the event from the window itself, including for a drag that was not
        // accepted here.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = DraggedFile(drop->mimeData());
        if (path.isEmpty()) return false;
        drop->acceptProposedAction();
        // Qt does not support exceptions leaving an event handler, so the opening runs under the
        // guard, which is given m_messages.
        RunGuarded(m_messages, [&] { openFile(path); });
        return true;
    }
    case QEvent::Hide:
        // The cast gives null when the watched object is already being destroyed and is no longer
        // a Form; there is then nothing to remember.
        if (window != nullptr) remember(*window);
        // The front window lookups pass over hidden windows, so hiding one can change the target
        // of a command, as showing one can below.
        updateActions();
        break;
    case QEvent::Show:
        updateActions();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ProgramMenus::rememberWindowPlacesAndStop() {
    for (const QPointer<QWidget>& window : m_order) {
        // Only windows still shown need this, since a hidden one was remembered when its Hide
        // event came. An entry whose window is gone holds null, which the cast passes on and the
        // test rejects.
        if (auto* form = qobject_cast<Form*>(window.data()); form != nullptr && form->isVisible())
            remember(*form);
    }
    m_order.clear();
    // Focus can move while the windows are taken down, and each move would otherwise run
    // updateActions in the middle of it.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
}

void ProgramMenus::remember(const Form& window) {
    m_settings.rememberWindowPlace(window);
    if (window.property(RememberedControlsProperty).toBool()) m_settings.rememberControls(window);
}

void ProgramMenus::chooseAndOpen() {
    const QString chosen = m_messages.chooseFile(FileChoice::Open, QStringLiteral("Open"), {});
    if (!chosen.isEmpty()) openFile(chosen);
}

void ProgramMenus::openFile(const QString& path) {
    // Only NotCouncil goes on to the data window. Refused ends here, with no window brought
    // forward and nothing added to the recent files.
    switch (m_windows.openIfCouncil(path)) {
    case ConcordixWindows::CouncilOpening::Opened:
        // A council is a file the user may want again, as a data file read is.
        m_settings.addRecentFile(QFileInfo(path).absoluteFilePath());
        return;
    case ConcordixWindows::CouncilOpening::Refused:
        return;
    case ConcordixWindows::CouncilOpening::NotCouncil:
        break;
    }
    // The window does the reading itself, so it is fetched first, but it comes to the front only
    // if readUnlessKept returns true. The recent list is not touched here: the session's change
    // notice adds a data file.
    TTabpoids& window = m_windows.readEditWindow();
    if (window.readUnlessKept(path)) BringToFront(window);
}

void ProgramMenus::openExample(const char* file, const char* rule) {
    for (const QString& folder : ExampleFolders(QCoreApplication::applicationDirPath())) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(file);
        // Folders are tried in order, and only a missing file moves the search on to the next one.
        if (!QFileInfo(path).isFile()) continue;
        CouncilReadOutcome read = ReadCouncilFile(LocalPath(path));
        if (auto* council = std::get_if<Council>(&read)) {
            // The council is moved out of the read result into a shared, constant object, so read
            // must not be used for it afterwards.
            m_windows.openCouncil(std::make_shared<const Council>(std::move(*council)),
                                  QLatin1String(file),
                                  std::get<DecisionRule>(ParseDecisionRule(rule)));
        } else {
            m_messages.error(FromUtf8(DescribeCouncilReadFailure(LocalPath(path), read)));
        }
        // The first folder that holds the file settles the matter, even when reading it failed and
        // the error was shown.
        return;
    }
    // Reached only when no folder held the file; the message lists the same folders that were
    // searched.
    m_messages.error(
        QStringLiteral("The example %1 is in none of these folders: %2. Reinstall Concordix.")
            .arg(
                QLatin1String(file),
                ExampleFolders(QCoreApplication::applicationDirPath()).join(QStringLiteral(", "))));
}

void ProgramMenus::fillRecentMenu() {
    m_recent->clear();
    const QStringList files = m_settings.recentFiles();
    for (int k = 0; k < files.size(); ++k) {
        const QString path = files[k];
        // The first file votes.csv gives "&1 votes.csv", so the key 1 picks it. The name is put in
        // last, so a percent sign in it is not taken for a place marker.
        QAction* action = m_recent->addAction(
            QStringLiteral("&%1 %2").arg(k + 1).arg(PlainMenuText(QFileInfo(path).fileName())));
        action->setToolTip(PlainToolTip(path));
        // The path is captured by value, because the list it came from is gone by the time the
        // entry is triggered.
        ConnectGuarded(action, &QAction::triggered, this, m_messages,
                       [this, path] { openRecent(path); });
    }
    if (files.isEmpty()) m_recent->addAction(QStringLiteral("No files yet"))->setEnabled(false);
}

void ProgramMenus::openRecent(const QString& path) {
    // A folder now standing at that path counts as gone too, since isFile is false for it.
    if (!QFileInfo(path).isFile()) {
        m_settings.removeRecentFile(path);
        m_messages.error(
            QStringLiteral("%1 is no longer there; it was taken off Open Recent.").arg(path));
        return;
    }
    openFile(path);
}

void ProgramMenus::updateActions() {
    DataWindow* data = frontDataWindow();
    m_save->setEnabled(data != nullptr);
    m_saveAs->setEnabled(data != nullptr);
    // Asks for the window only if it exists, so that refreshing the menu does not create one; the
    // result may be null.
    const TResult_2* results = m_windows.resultsWindowIfMade();
    // Nothing to show, export or print before the first run.
    const bool hasRun = m_session.latestRun() != nullptr;
    // Export and Print need the results window on screen, while View > Results below needs only a
    // run, since it can bring the window up itself.
    const bool resultsShown = hasRun && results != nullptr && results->isVisible();
    m_export->setEnabled(resultsShown);
    m_print->setEnabled(resultsShown);
    m_viewResults->setEnabled(hasRun);
    m_viewAnalysis->setEnabled(hasRun);
    // The council depends on the session's data alone, so it can be viewed before any run.
    m_viewCouncil->setEnabled(m_session.holdsData());
    m_undo->setEnabled(data != nullptr && data->dataEditor().canUndo());
    m_redo->setEnabled(data != nullptr && data->dataEditor().canRedo());
    const StringGrid* grid = frontGrid();
    m_copy->setEnabled(grid != nullptr);
    // A grid that is not editable still allows Copy but not Paste, and Paste also needs some text
    // on the clipboard.
    m_paste->setEnabled(grid != nullptr && grid->isEditable() &&
                        !QApplication::clipboard()->text().isEmpty());
    m_userGuide->setEnabled(static_cast<bool>(m_openHelp));
}

DataWindow* ProgramMenus::frontDataWindow() const {
    for (const QPointer<QWidget>& window : m_order) {
        if (!window || !window->isVisible()) continue;
        // Other kinds of window are passed over rather than ending the search: with the results in
        // front and a data window behind them, Save still acts on the data window.
        if (auto* data = dynamic_cast<DataWindow*>(window.data())) return data;
    }
    return nullptr;
}

QWidget* ProgramMenus::frontWindow() const {
    for (const QPointer<QWidget>& window : m_order) {
        // Using the menu bar activates the main window, which then stands first in m_order. With
        // the order main, results, data, this returns the results window.
        if (window && window->isVisible() && window != &m_windows.mainWindow) return window;
    }
    return &m_windows.mainWindow;
}

// Gives null when the front window has no focused control or the focus lies in something other
// than a grid; updateActions then disables Copy and Paste.
StringGrid* ProgramMenus::frontGrid() const {
    // The window's focus stays where the user left it while the menu is open.
    return qobject_cast<StringGrid*>(frontWindow()->focusWidget());
}

// qVersion names the Qt library running now, which can differ from the one the program was built
// with, as Qt is linked dynamically.
void ProgramMenus::about() {
    m_messages.inform(
        QStringLiteral("Concordix %1\n\nSimulates negotiations between lobbies about municipal "
                       "proposals: each proposal decided by weighted vote, each lobby's "
                       "satisfaction, and the exchanges of votes between them.\n\n"
                       "Copyright 2026 the Concordix developers. Released under the MIT "
                       "licence: see the file LICENSE.\n\n"
                       "Built with Qt %2 and GMP, both linked dynamically and used under the "
                       "GNU Lesser General Public License version 3; Qt Charts, which draws "
                       "the charts, under the GNU General Public License version 3. "
                       "THIRD-PARTY.md lists every library and its licence.")
            .arg(QStringLiteral(CONCORDIX_VERSION), QString::fromLatin1(qVersion())));
}

} // namespace concordix
