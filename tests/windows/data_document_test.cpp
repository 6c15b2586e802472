// The session's data as the one document: what a read, new counts, a save
// and the ways out of the program do with what the user has not saved.
#include "tests/support/window_fixture.h"

#include "windows/program_menus.h"

#include <QAction>
#include <QMenuBar>

namespace concordix::testing {
namespace {

class DataDocumentTest : public WindowTest {
  protected:
    QAction& action(const char* name) {
        auto* found = windows.menus.menuBar().findChild<QAction*>(QString::fromLatin1(name));
        if (found == nullptr) throw std::runtime_error(std::string("no action named ") + name);
        return *found;
    }
    const StringGrid& opinions() { return grid(readEdit(), "SGNeg"); }
    const StringGrid& weights() { return grid(readEdit(), "SGWeights"); }
};

// A classic file carries no counts: opened before any are typed, it is read
// for counts the user confirms, and a save never empties it without asking.
TEST_F(DataDocumentTest, AClassicFileOpenedBeforeAnyCountsAsksForThem) {
    const QString file = writeFile(QStringLiteral("town-council.txt"), TownCouncilFile);
    windows.menus.openFile(file);
    ASSERT_EQ(messages.countsAskedFor, QStringList{"town-council.txt"});
    // Eight lines of ten opinions and a weight.
    EXPECT_EQ(messages.suggestedCounts.value(0).lobbies, 8);
    EXPECT_EQ(messages.suggestedCounts.value(0).proposals, 10);
    ASSERT_EQ(messages.informed.size(), 1) << "cancelled: the user is told to type the counts";
    EXPECT_TRUE(messages.informed[0].contains("Type them first"))
        << messages.informed[0].toStdString();
    EXPECT_FALSE(readEdit().isVisible());
    EXPECT_FALSE(session.holdsData());

    messages.clear();
    messages.countsAnswer = ChosenCounts{8, 10};
    windows.menus.openFile(file);
    ASSERT_TRUE(readEdit().isVisible());
    EXPECT_EQ(session.lobbyCount(), 8);
    EXPECT_EQ(box(mainWindow(), "NBProp").text(), "10");
    EXPECT_EQ(opinions().cell(10, 8), "5");
    EXPECT_EQ(weights().cell(1, 8), "4");
    QTest::keyClick(&readEdit(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    EXPECT_TRUE(messages.asked.isEmpty()) << "a file no larger is replaced without a question";
    const std::string saved = FileBytes(file);
    EXPECT_TRUE(saved.starts_with("  4  2  9  -3  5  1  -6  0  -4  6  10\r\n"));

    // Fewer lobbies and proposals: the save asks, naming both sizes, and a No keeps the file.
    messages.answer = true; // drop lobbies 4 to 8 and proposals 5 to 10
    activate(mainWindow());
    confirmCounts(QStringLiteral("3"), QStringLiteral("4"));
    messages.clear();
    messages.answer = false;
    QTest::keyClick(&readEdit(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(messages.asked, QStringList{"Replace town-council.txt, which holds 8 lobbies and 10 "
                                          "proposals, with data of 3 lobbies and 4 proposals?"});
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    EXPECT_EQ(FileBytes(file), saved);
}

// Cells beyond the data read are new and empty, whatever an earlier file held there.
TEST_F(DataDocumentTest, RaisedCountsBringNewEmptyCellsAndOnlyUndoBringsBackTheOld) {
    windows.menus.openFile(writeFile(QStringLiteral("town-council.csv"), NamedTownCouncilFile));
    windows.menus.openFile(
        writeFile(QStringLiteral("small.csv"),
                  "lobby,Tram,Park,Bridge,Pool,weight\r\n"
                  "Bakers,1,2,3,4,1\r\nCyclists,5,6,7,8,1\r\nDrivers,-1,-2,-3,-4,1\r\n"));
    ASSERT_EQ(session.lobbyCount(), 3);
    activate(mainWindow());
    confirmCounts(QStringLiteral("4"), QStringLiteral("5"));
    EXPECT_TRUE(messages.asked.isEmpty()) << "growing drops nothing";
    EXPECT_EQ(opinions().cell(0, 4), "Lobby 4");
    EXPECT_EQ(weights().cell(0, 4), "Lobby 4");
    EXPECT_EQ(weights().cell(1, 4), "");
    EXPECT_EQ(opinions().cell(5, 0), "Proj 5");
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(opinions().cell(j, 4), "") << "proposal " << j;
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(opinions().cell(5, i), "") << "lobby " << i;
    EXPECT_EQ(opinions().cell(4, 3), "-4") << "the data read stay";

    // Lowered, then raised again: the lobby comes back new; Ctrl+Z gives the old one.
    messages.answer = true;
    confirmCounts(QStringLiteral("2"), QStringLiteral("5"));
    confirmCounts(QStringLiteral("3"), QStringLiteral("5"));
    EXPECT_EQ(opinions().cell(0, 3), "Lobby 3");
    EXPECT_EQ(opinions().cell(1, 3), "");
    activate(readEdit());
    QTest::keyClick(&readEdit(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&readEdit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(opinions().cell(0, 3), "Drivers");
    EXPECT_EQ(opinions().cell(1, 3), "-1");
}

// A run saves nothing: Quit after Compute offers to save the changes.
TEST_F(DataDocumentTest, QuitAfterComputeAsksToSaveTheChanges) {
    const QString file = writeFile(QStringLiteral("run.csv"), NamedTownCouncilFile);
    windows.menus.openFile(file);
    editCell("SGNeg", 1, 1, QStringLiteral("9"));
    click(readEdit(), "Button1");

    messages.saveAnswer = SaveAnswer::Cancel;
    action("Quit").trigger();
    EXPECT_EQ(messages.askedToSave, QStringList{"run.csv"});
    EXPECT_TRUE(mainWindow().isVisible()) << "Cancel changes nothing";
    EXPECT_TRUE(FileText(file).contains("Shopkeepers' union,4,"));

    messages.saveAnswer = SaveAnswer::Save;
    action("Quit").trigger();
    EXPECT_EQ(messages.askedToSave.size(), 2);
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    EXPECT_TRUE(FileText(file).contains("Shopkeepers' union,9,"));
    EXPECT_FALSE(mainWindow().isVisible());
}

TEST_F(DataDocumentTest, DiscardQuitsAndLeavesTheFileAsItWas) {
    const QString file = writeFile(QStringLiteral("run.csv"), NamedTownCouncilFile);
    windows.menus.openFile(file);
    editCell("SGNeg", 1, 1, QStringLiteral("9"));
    messages.saveAnswer = SaveAnswer::Discard;
    mainWindow().close();
    EXPECT_EQ(messages.askedToSave, QStringList{"run.csv"});
    EXPECT_FALSE(mainWindow().isVisible());
    EXPECT_TRUE(FileText(file).contains("Shopkeepers' union,4,"));
}

// Text typed in a cell that is not a value is only in that window's grid.
TEST_F(DataDocumentTest, ClosingADataWindowWithUnusedEditsAsksToSaveThem) {
    windows.menus.openFile(writeFile(QStringLiteral("run.csv"), NamedTownCouncilFile));
    editCell("SGNeg", 1, 1, QStringLiteral("9x"));
    messages.saveAnswer = SaveAnswer::Cancel;
    readEdit().close();
    EXPECT_TRUE(readEdit().isVisible());
    EXPECT_EQ(opinions().cell(1, 1), "9x");

    messages.saveAnswer = SaveAnswer::Discard;
    readEdit().close();
    EXPECT_FALSE(readEdit().isVisible());
    EXPECT_EQ(opinions().cell(1, 1), "4") << "the edit was let go";
    EXPECT_FALSE(session.hasUnsavedData());
    EXPECT_EQ(messages.askedToSave.size(), 2);
}

TEST_F(DataDocumentTest, OpeningAnotherFileOverUnsavedDataAsksFirst) {
    windows.menus.openFile(writeFile(QStringLiteral("run.csv"), NamedTownCouncilFile));
    editCell("SGNeg", 1, 1, QStringLiteral("9"));
    const QString other = writeFile(QStringLiteral("three.csv"), "lobby,A,weight\r\nX,1,1\r\n");
    messages.saveAnswer = SaveAnswer::Cancel;
    windows.menus.openFile(other);
    EXPECT_EQ(messages.askedToSave, QStringList{"run.csv"});
    EXPECT_EQ(session.lobbyCount(), 8);
    EXPECT_EQ(opinions().cell(1, 1), "9");

    messages.saveAnswer = SaveAnswer::Discard;
    windows.menus.openFile(other);
    EXPECT_EQ(session.lobbyCount(), 1);
    EXPECT_EQ(opinions().cell(0, 1), "X");
}

// A file that cannot be read opens no data window and changes none.
TEST_F(DataDocumentTest, AFileThatCannotBeReadOpensNoWindow) {
    windows.menus.openFile(folder.filePath(QStringLiteral("nope.csv")));
    EXPECT_TRUE(messages.informed.isEmpty()) << messages.informed.join('\n').toStdString();
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors[0].startsWith("FileName ERROR ! Enter it again"));
    EXPECT_FALSE(readEdit().isVisible());

    // The start of a program: not one value in it, whatever the counts.
    const QString program =
        writeFile(QStringLiteral("ls"), QByteArray("\x7f"
                                                   "ELF\x02\x01\x01\0\0\r\x1a\0",
                                                   12));
    messages.clear();
    windows.menus.openFile(program);
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors[0].contains("is not a data file"))
        << messages.errors[0].toStdString();
    EXPECT_TRUE(messages.errors[0].contains("line 1, column 1"))
        << messages.errors[0].toStdString();
    EXPECT_TRUE(messages.countsAskedFor.isEmpty());
    EXPECT_TRUE(messages.informed.isEmpty()) << "no warning about its bytes";
    EXPECT_FALSE(readEdit().isVisible());
    EXPECT_FALSE(session.holdsData());
}

// Nothing to show before the first run.
TEST_F(DataDocumentTest, ResultsAndAnalysisWaitForARun) {
    EXPECT_FALSE(action("Results").isEnabled());
    EXPECT_FALSE(action("Analysis").isEnabled());
    EXPECT_FALSE(action("Export").isEnabled());
    EXPECT_FALSE(action("Print").isEnabled());
    runAndShowResults(3, 2, ThreeLobbyFile);
    EXPECT_TRUE(action("Results").isEnabled());
    EXPECT_TRUE(action("Analysis").isEnabled());
}

} // namespace
} // namespace concordix::testing
