// The main window's menus, what the program remembers between runs, and data
// files opened from outside: dropped on a window or chosen in File > Open.
#include "tests/support/window_fixture.h"

#include "windows/analysis/analysis_window.h"
#include "windows/common/program_settings.h"
#include "windows/program_menus.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSpinBox>
#include <QUrl>

namespace concordix::testing {
namespace {

class ProgramMenusTest : public WindowTest {
  protected:
    // Finds an action by its object name, which carries no & as the menu titles do. It throws on
    // an unknown name, so a renamed action fails the test with that name in the message instead of
    // through a null pointer.
    QAction& action(const char* name) {
        auto* found = windows.menus.menuBar().findChild<QAction*>(QString::fromLatin1(name));
        if (found == nullptr) throw std::runtime_error(std::string("no action named ") + name);
        return *found;
    }
    QStringList menuTitles() {
        QStringList titles;
        for (QAction* menu : windows.menus.menuBar().actions()) titles << menu->text();
        return titles;
    }
    // Drops path on window, as the file manager does.
    static void drop(QWidget& window, const QString& path) {
        // Both events below keep only a pointer to this data, so it has to live until the second
        // sendEvent has returned.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = window.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&window, &enter);
        // In ordinary use Qt delivers a drop only after the enter was accepted. sendEvent skips
        // that rule, so it is checked here. A failure leaves this helper only; the test that
        // called it goes on with nothing dropped.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&window, &dropped);
    }
    // The reference is to m_cell, which the next call overwrites. Compare or copy one cell before
    // asking for another.
    const QString& opinionCell(int column, int row) {
        m_cell = grid(readEdit(), "SGNeg").cell(column, row);
        return m_cell;
    }
    QString m_cell;
};

TEST_F(ProgramMenusTest, TheMainWindowHasTheMenusEachNamedForScreenReaders) {
    EXPECT_EQ(menuTitles(), (QStringList{"&File", "&Edit", "&View", "&Help"}));
    // The search goes down into the submenus too. Separators and the entries that only open a menu
    // are passed over, since neither is a command that needs a name.
    for (QAction* action : windows.menus.menuBar().findChildren<QAction*>()) {
        if (action->isSeparator() || action->menu() != nullptr) continue;
        EXPECT_FALSE(action->objectName().isEmpty()) << action->text().toStdString();
    }
    EXPECT_TRUE(windows.menus.menuBar().isVisible());
    // The bar sits over the content, which keeps its place below it.
    EXPECT_LE(windows.menus.menuBar().geometry().bottom(),
              find<QWidget>(mainWindow(), "PTitre").mapTo(&mainWindow(), QPoint(0, 0)).y());
}

TEST_F(ProgramMenusTest, EachCommandIsEnabledExactlyWhenItCanAct) {
    EXPECT_FALSE(action("Save").isEnabled());
    EXPECT_FALSE(action("Save As").isEnabled());
    EXPECT_FALSE(action("Export").isEnabled());
    EXPECT_FALSE(action("Print").isEnabled());
    EXPECT_FALSE(action("Undo").isEnabled());
    // A finished run with its results on show is the state in which these commands have something
    // to act on; the checks above are made before any data window is opened.
    runAndShowResults(3, 2, ThreeLobbyFile);
    EXPECT_TRUE(action("Save").isEnabled());
    EXPECT_TRUE(action("Export").isEnabled());
    EXPECT_TRUE(action("Print").isEnabled());
    EXPECT_TRUE(action("Undo").isEnabled()); // the read, then the commit
    // With both data windows closed, nothing is left for Save or Export to act on, although the
    // session has had a run. The commands follow the windows, not the session alone.
    results().close();
    readEdit().close();
    EXPECT_FALSE(action("Save").isEnabled());
    EXPECT_FALSE(action("Export").isEnabled());
}

// Ctrl+O works from every window; what is chosen opens in the read-and-edit window.
TEST_F(ProgramMenusTest, OpenFromAnyWindowReadsTheFileAndRemembersIt) {
    const QString file = writeFile(QStringLiteral("council.csv"), NamedTownCouncilFile);
    runAndShowResults(3, 2, ThreeLobbyFile);
    // Clears what the run recorded, so that the list of dialog titles can be compared whole. The
    // answer is set afterwards and before the key, because the key press asks for the file at
    // once.
    messages.clear();
    messages.fileAnswer = file;
    // The key goes to the results window and not to the main one, which owns the menu bar, so this
    // fails if the shortcut works only there.
    QTest::keyClick(&results(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(messages.fileTitles, QStringList{"Open"});
    EXPECT_TRUE(readEdit().isVisible());
    // The run before had 3 lobbies. The file brings its own count, 8, and row 8 of the name column
    // is the last of them.
    EXPECT_EQ(session.lobbyCount(), 8);
    EXPECT_EQ(grid(readEdit(), "SGNeg").cell(0, 8), "Property developers");
    EXPECT_EQ(windows.menus.settings().recentFiles().value(0), QFileInfo(file).absoluteFilePath());
}

TEST_F(ProgramMenusTest, OpenRecentListsTheLastEightNewestFirstAndDropsAMissingOne) {
    ProgramSettings& remembered = windows.menus.settings();
    // Nine paths go into a list that holds eight, so 1 falls off the end and 9 stands first.
    // Adding 5 again brings it to the front and leaves 9 second.
    for (int k = 1; k <= 9; ++k) remembered.addRecentFile(folder.filePath(QString::number(k)));
    remembered.addRecentFile(folder.filePath(QStringLiteral("5")));
    const QStringList recent = remembered.recentFiles();
    ASSERT_EQ(recent.size(), ProgramSettings::RecentFileCount);
    EXPECT_EQ(recent.first(), folder.filePath(QStringLiteral("5")));
    EXPECT_EQ(recent.value(1), folder.filePath(QStringLiteral("9")));
    EXPECT_FALSE(recent.contains(folder.filePath(QStringLiteral("1"))));

    auto* menu = windows.menus.menuBar().findChild<QMenu*>(QStringLiteral("OpenRecent"));
    ASSERT_NE(menu, nullptr);
    // The menu is never opened on screen here, so the signal that comes before opening is sent by
    // hand. The entries are looked at only after it.
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), ProgramSettings::RecentFileCount);
    // None of the nine files was ever written to the folder, so the first entry, 5, names a
    // missing file and must give the error and leave the list.
    menu->actions().first()->trigger();
    EXPECT_EQ(messages.errors, QStringList{folder.filePath(QStringLiteral("5")) +
                                           " is no longer there; it was taken off Open Recent."});
    EXPECT_FALSE(remembered.recentFiles().contains(folder.filePath(QStringLiteral("5"))));
}

TEST_F(ProgramMenusTest, ADataFileDroppedOnAnyWindowOpens) {
    const QString file = writeFile(QStringLiteral("council.csv"), NamedTownCouncilFile);
    // The drop lands on the main window, but the file has to open in the read-and-edit window.
    drop(mainWindow(), file);
    EXPECT_TRUE(readEdit().isVisible());
    EXPECT_EQ(opinionCell(0, 1), "Shopkeepers' union");
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(ProgramMenusTest, AFileThatCannotBeReadChangesNothing) {
    const QString good = writeFile(QStringLiteral("council.csv"), NamedTownCouncilFile);
    drop(mainWindow(), good);
    // The weight x is not a number, so the file is refused. It is dropped on the window that
    // already shows the good file, where a half-done read would be seen.
    const QString bad = writeFile(QStringLiteral("bad.csv"), "lobby,weight\nA,x\n");
    drop(readEdit(), bad);
    EXPECT_EQ(messages.errors.size(), 1);
    // The count comes from the session and the name from the grid: both must still be those of the
    // good file.
    EXPECT_EQ(session.lobbyCount(), 8);
    EXPECT_EQ(opinionCell(0, 1), "Shopkeepers' union");
}

// Save writes the data window in front into its file; Save As asks where.
TEST_F(ProgramMenusTest, SaveWritesTheFrontDataWindowIntoItsFile) {
    const QString file = writeFile(QStringLiteral("run.csv"), NamedTownCouncilFile);
    openReadEdit(8, 10);
    readFile(file);
    // Column 1, row 1 is the first value after the first lobby's name, which is why the file is
    // later searched for that name followed by ,9, in one piece.
    editCell("SGNeg", 1, 1, QStringLiteral("9"));
    QTest::keyClick(&readEdit(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    // An empty list of titles shows that Ctrl+S wrote to the file that was read without asking for
    // a name.
    EXPECT_TRUE(messages.fileTitles.isEmpty());
    EXPECT_TRUE(session.isSaved());
    EXPECT_TRUE(FileText(file).startsWith("lobby,"));
    EXPECT_TRUE(FileText(file).contains("Shopkeepers' union,9,"));

    // The answer must be in place before the action runs. The titles were empty up to here, so the
    // list then holds Save As alone.
    messages.fileAnswer = folder.filePath(QStringLiteral("copy.csv"));
    action("Save As").trigger();
    EXPECT_EQ(messages.fileTitles, QStringList{"Save As"});
    EXPECT_TRUE(FileText(messages.fileAnswer).contains("Shopkeepers' union,9,"));
}

TEST_F(ProgramMenusTest, QuitAsksFirstAboutUnusedEdits) {
    openReadEdit(3, 2);
    readFile(writeFile(QStringLiteral("run.txt"), ThreeLobbyFile));
    // The edit is typed but not used in a run, and that is what makes Quit ask.
    editCell("SGNeg", 1, 1, QStringLiteral("5"));
    messages.saveAnswer = SaveAnswer::Cancel;
    QTest::keyClick(&readEdit(), Qt::Key_Q, Qt::ControlModifier);
    // The question names the file without its folder.
    EXPECT_EQ(messages.askedToSave, QStringList{"run.txt"});
    EXPECT_TRUE(mainWindow().isVisible());
    // Cancel kept both the program and the edit, so the second Quit has to ask again: the count
    // goes from 1 to 2, and only then does the window go.
    messages.saveAnswer = SaveAnswer::Discard;
    action("Quit").trigger();
    EXPECT_EQ(messages.askedToSave.size(), 2);
    EXPECT_FALSE(mainWindow().isVisible());
}

TEST_F(ProgramMenusTest, AWindowOpensWhereItWasLeftWhereThatStillFitsTheScreen) {
    const QRect place(40, 50, 900, 600);
    // The place is stored before the window is first shown, since it is looked up on opening.
    settings.setValue(QStringLiteral("windows/Tabpoids"), place);
    readEdit().show();
    // Only the corner is compared with the stored place. The full geometry, size included, is
    // compared after closing, against what was written back.
    EXPECT_EQ(readEdit().geometry().topLeft(), place.topLeft());
    readEdit().close();
    EXPECT_EQ(settings.value(QStringLiteral("windows/Tabpoids")).toRect(), readEdit().geometry());

    // Off every screen, or not a place at all: the window opens as it would.
    settings.setValue(QStringLiteral("windows/TabType"), QRect(5000, 5000, 900, 600));
    // A text cannot be turned into a rectangle, so Qt gives an invalid one. The place at 5000,
    // 5000 is a proper rectangle and has to be refused for lying off the screens.
    settings.setValue(QStringLiteral("windows/Result_2"), QStringLiteral("not a place"));
    EXPECT_FALSE(windows.menus.settings().windowPlace(typed()).isValid());
    EXPECT_FALSE(windows.menus.settings().windowPlace(results()).isValid());
}

TEST_F(ProgramMenusTest, DamagedSettingsGiveTheDefaults) {
    // A rectangle stands where a list of paths is expected; the reader must give an empty list and
    // not fail.
    settings.setValue(QStringLiteral("recentFiles"), QRect(1, 2, 3, 4));
    EXPECT_TRUE(windows.menus.settings().recentFiles().isEmpty());
    // A remembered folder that no longer exists is given back as empty, so a dialog is not sent to
    // it.
    settings.setValue(QStringLiteral("dialogs/Open"), QStringLiteral("/no/such/folder"));
    EXPECT_TRUE(windows.menus.settings().dialogFolder(QStringLiteral("Open")).isEmpty());
}

TEST_F(ProgramMenusTest, AboutGivesTheVersionAndTheLicence) {
    action("About Concordix").trigger();
    ASSERT_EQ(messages.informed.size(), 1);
    // The two literals are joined while compiling, so CONCORDIX_VERSION has to be a quoted string
    // and not a bare number.
    EXPECT_TRUE(messages.informed.first().startsWith("Concordix " CONCORDIX_VERSION));
    const QString& about = messages.informed.first();
    EXPECT_TRUE(about.contains("Released under the MIT licence"));
    EXPECT_FALSE(about.contains("All rights reserved"));
    for (const char* library : {"Qt ", "GMP"}) EXPECT_TRUE(about.contains(library)) << library;
    EXPECT_TRUE(about.contains("GNU Lesser General Public License version 3"));
    EXPECT_TRUE(about.contains("Qt Charts")); // under the GPL, not the LGPL
}

} // namespace
} // namespace concordix::testing

namespace concordix::testing {
namespace {

// The Analysis window's controls, Live included, come back as the user left
// them; a value that a control cannot hold is not taken.
TEST_F(ProgramMenusTest, TheAnalysisWindowsControlsLastFromOneRunToTheNext) {
    QWidget& analysis = windows.openAnalysis();
    find<QSpinBox>(analysis, "NBSamples").setValue(2500);
    find<QComboBox>(analysis, "CBDecision").setCurrentIndex(1);
    find<QLineEdit>(analysis, "EdLobbyShare").setText(QStringLiteral("3/4"));
    analysis.close();

    // A second settings object on the same file plays the next run of the program. The sync below
    // writes out what the first object still holds.
    QSettings later(settings.fileName(), QSettings::IniFormat);
    settings.sync();
    // Spoils one stored value after the window has closed, so that closing cannot write over it.
    // The other values must still come back.
    later.setValue(QStringLiteral("controls/Analysis/NBNoise"), QStringLiteral("banana"));
    DataSession otherSession;
    ConcordixWindows again(otherSession, messages, later, MakeRunWindowsHere);
    QWidget& restored = again.openAnalysis();
    EXPECT_EQ(find<QSpinBox>(restored, "NBSamples").value(), 2500);
    EXPECT_EQ(find<QComboBox>(restored, "CBDecision").currentIndex(), 1);
    EXPECT_EQ(find<QLineEdit>(restored, "EdLobbyShare").text(), "3/4");
    // The test never changed this control in the first window, so that window supplies the
    // expected number and none has to be written here.
    EXPECT_EQ(find<QSpinBox>(restored, "NBNoise").value(),
              find<QSpinBox>(windows.openAnalysis(), "NBNoise").value());
    EXPECT_FALSE(find<QCheckBox>(restored, "CBLive").isChecked());
    restored.close();
}

} // namespace
} // namespace concordix::testing
