#include "tests/support/window_fixture.h"

#include "datafile/data_file.h"
#include "session/run_record.h"
#include "windows/analysis/analysis_window.h"
#include "windows/common/window_parts.h"
#include "windows/grid/grid_input.h"
#include "windows/results/results_window.h"

#include <QLabel>
#include <QSpinBox>

// Every window shows the one session: its data, and each run whole.
namespace concordix::testing {
namespace {

using OneSessionTest = WindowTest;

// A results view shows one run, whole: Before, After, counters and log from
// the data that run was made on, whatever was committed before it.
TEST_F(OneSessionTest, ResultsAfterASaveShowTheRunOfTheSavedDataWhole) {
    openTyped(3, 2);
    typeExample();
    click(typed(), "BBCompute");
    chooseItem(find<RadioGroup>(typed(), "RG1"), 0);
    typeOpinion(1, 1, QStringLiteral("5"));
    type(box(typed(), "FichSave"), folder.filePath(QStringLiteral("saved.txt")));
    click(typed(), "BSave");
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    click(typed(), "ButtResults");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&results()));

    const ReadOutcome saved =
        ReadDataFile(LocalPath(folder.filePath(QStringLiteral("saved.txt"))), 3, 2);
    ASSERT_TRUE(std::holds_alternative<FileTable>(saved));
    const auto expected = RecordSilentRun(std::get<FileTable>(saved).table, {});
    EXPECT_EQ(grid(results(), "SG_Avant").cell(1, 1), QStringLiteral("5"));
    EXPECT_EQ(grid(results(), "SG_Avant").contents(), [&] {
        TextGrid table = expected->beforeTable;
        table.setDefaultColumnWidth(45);
        return table;
    }());
    EXPECT_EQ(Rows(grid(results(), "SG_Apres")), [&] {
        StringGrid shown(QStringLiteral("shown"), {});
        shown.setContents(expected->afterTable);
        return Rows(shown);
    }());
    EXPECT_EQ(box(results(), "EdNbNeg").text(), QString::number(expected->run.ExchangeCount));
}

// New counts while a data window holds data: its grids follow at once, what
// they drop goes only after a question, and an undo brings it back.
TEST_F(OneSessionTest, SmallerCountsDropLobbiesAndProposalsOnlyAfterAQuestion) {
    openReadEdit(1, 1);
    readFile(writeFile(QStringLiteral("council.csv"), NamedTownCouncilFile));
    StringGrid& opinions = grid(readEdit(), "SGNeg");
    ASSERT_EQ(opinions.rowCount(), 9);

    activate(mainWindow());
    messages.answer = false;
    confirmCounts(QStringLiteral("3"), QStringLiteral("4"));
    EXPECT_EQ(messages.asked,
              QStringList{QStringLiteral("Drop lobbies 4 to 8 and proposals 5 to 10?")});
    EXPECT_EQ(box(mainWindow(), "NBLobbies").text(), QStringLiteral("8"));
    EXPECT_EQ(box(mainWindow(), "NBProp").text(), QStringLiteral("10"));
    EXPECT_EQ(opinions.rowCount(), 9);
    EXPECT_EQ(session.lobbyCount(), 8);

    messages.clear();
    messages.answer = true;
    confirmCounts(QStringLiteral("3"), QStringLiteral("4"));
    EXPECT_EQ(opinions.rowCount(), 4);
    EXPECT_EQ(opinions.columnCount(), 5);
    EXPECT_EQ(grid(readEdit(), "SGWeights").rowCount(), 4);

    // Compute and Save As take exactly what the grids show.
    activate(readEdit());
    click(readEdit(), "Button1");
    EXPECT_EQ(run().LobbyCount, 3);
    messages.fileAnswer = folder.filePath(QStringLiteral("x.csv"));
    click(readEdit(), "BSaveAs");
    const ReadOutcome saved = ReadDataFile(LocalPath(messages.fileAnswer), 0, 0);
    ASSERT_TRUE(std::holds_alternative<FileTable>(saved));
    EXPECT_EQ(std::get<FileTable>(saved).table.lobbyCount, 3);
    EXPECT_EQ(std::get<FileTable>(saved).table.proposalCount, 4);

    // Back through the save, the Compute and the new counts.
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(&readEdit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(opinions.rowCount(), 9);
    EXPECT_EQ(opinions.columnCount(), 11);
    EXPECT_EQ(opinions.cell(0, 8), QStringLiteral("Property developers"));
    EXPECT_EQ(box(mainWindow(), "NBLobbies").text(), QStringLiteral("8"));
    EXPECT_EQ(box(mainWindow(), "NBProp").text(), QStringLiteral("10"));
}

// After a read, the typed window shows the data read, names and values together.
TEST_F(OneSessionTest, EveryDataWindowShowsTheDataReadNamesAndValuesTogether) {
    openTyped(2, 2);
    typeOpinion(1, 1, QStringLiteral("7"));
    click(typed(), "BBCompute"); // nothing more typed: Compute is not enabled yet
    activate(mainWindow());
    click(mainWindow(), "ButtOK");
    chooseItem(dataChoice(), 1);
    messages.saveAnswer = SaveAnswer::Discard;
    readFile(writeFile(QStringLiteral("council.csv"), NamedTownCouncilFile));
    EXPECT_EQ(messages.askedToSave, QStringList{"typed data"})
        << "the typed window's edit was never used";

    activate(mainWindow());
    click(mainWindow(), "ButtOK");
    chooseItem(dataChoice(), 0);
    const StringGrid& typedOpinions = grid(typed(), "InGrid1");
    EXPECT_EQ(typedOpinions.rowCount(), 9);
    EXPECT_EQ(typedOpinions.cell(1, 0), QStringLiteral("Pedestrian street in the town centre"));
    EXPECT_EQ(typedOpinions.cell(1, 1), QStringLiteral("4"));
    EXPECT_EQ(typedOpinions.cell(10, 8), QStringLiteral("5"));
    EXPECT_EQ(grid(typed(), "SSGPoidsType").cell(1, 8), QStringLiteral("4"));
}

// The satisfaction box keeps the last score until Reset, with a line saying
// whose run it was.
TEST_F(OneSessionTest, TheLastScoreSaysWhoseRunItIsUntilReset) {
    runAndShowResults(3, 2, ThreeLobbyFile);
    const QLabel& lastRun = find<QLabel>(readEdit(), "LLastRun");
    EXPECT_EQ(lastRun.text(), QStringLiteral("last run: run.txt, 3 x 2"));
    activate(mainWindow());
    click(mainWindow(), "ButtOK");
    chooseItem(dataChoice(), 1);
    readFile(writeFile(QStringLiteral("council.csv"), NamedTownCouncilFile));
    EXPECT_FALSE(box(readEdit(), "EdSat").text().isEmpty());
    EXPECT_EQ(lastRun.text(), QStringLiteral("last run: run.txt, 3 x 2"));
    activate(mainWindow());
    click(mainWindow(), "ButtReset");
    EXPECT_TRUE(lastRun.text().isEmpty());
    EXPECT_TRUE(box(readEdit(), "EdSat").text().isEmpty());
}

// A tie is accepted and opposes nobody: the tables say so where they show it.
TEST_F(OneSessionTest, ATiedDecisionExplainsItselfOnItsCell) {
    openReadEdit(1, 1);
    readFile(writeFile(QStringLiteral("tie.csv"), "lobby,Tram,weight\nA,5,1\nB,-5,1\n"));
    click(readEdit(), "Button1");
    click(readEdit(), "ButtRes");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&results()));
    const StringGrid& before = grid(results(), "SG_Avant");
    ASSERT_EQ(before.cell(1, 3), QStringLiteral("YES"));
    EXPECT_EQ(before.cellNote(1, 3),
              QStringLiteral("Tied vote: accepted, and no lobby counts as opposed to it"));
    EXPECT_TRUE(before.cellNote(1, 1).isEmpty());
}

TEST_F(OneSessionTest, DataWindowsNeedALobbyAndAProposal) {
    confirmCounts(QStringLiteral("0"), QStringLiteral("4"));
    QWidget* typedChoice = dataChoice().itemButton(0);
    QTest::mouseClick(typedChoice, Qt::LeftButton, {},
                      QPoint(typedChoice->height() / 2, typedChoice->height() / 2));
    EXPECT_FALSE(typed().isVisible());
    ASSERT_EQ(messages.informed.size(), 1);
    EXPECT_TRUE(messages.informed.front().contains(QStringLiteral("at least one lobby")));
    EXPECT_EQ(dataChoice().itemIndex(), -1);
}

TEST_F(OneSessionTest, ACountBoxNamesItsRangeAndSelectsItsTextOnFocus) {
    confirmCounts(QStringLiteral("three"), QStringLiteral("4"));
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(messages.errors.front(), QStringLiteral("Number of LOBBIES: \"three\" is not a "
                                                      "number of lobbies from 1 to 8."));
    QLineEdit& lobbies = box(mainWindow(), "NBLobbies");
    lobbies.setText(QStringLiteral("5"));
    box(mainWindow(), "NBProp").setFocus();
    QTest::mouseClick(&lobbies, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(lobbies.selectedText(), QStringLiteral("5"));
}

} // namespace
} // namespace concordix::testing

namespace concordix::testing {
namespace {

// A number above a box's maximum is kept as typed, digit by digit, and taken
// as the maximum when the box is left; the box tells its range.
TEST_F(OneSessionTest, TheNoiseBoxKeepsEveryDigitTypedAndSaysItsRange) {
    runAndShowResults(3, 2, ThreeLobbyFile);
    QWidget& analysis = windows.openAnalysis();
    auto& noise = find<QSpinBox>(analysis, "NBNoise");
    QLineEdit* edit = noise.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(noise.accessibleDescription(), QStringLiteral("From 0 to 1,000"));
    noise.setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("5000"));
    EXPECT_TRUE(edit->text().endsWith(QStringLiteral("5000"))) << edit->text().toStdString();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(noise.value(), 1000);
}

} // namespace
} // namespace concordix::testing
