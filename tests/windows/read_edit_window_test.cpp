#include "tests/support/window_fixture.h"

#include "engine/simulation.h"
#include "windows/common/window_parts.h"

#include <QProgressBar>

namespace concordix::testing {
namespace {

using ReadEditWindowTest = WindowTest;
using Table = std::vector<std::string>;

// Read the example, run it, look at the results; then change a weight and an
// opinion by clicking and typing, run again, and come back to the results.
TEST_F(ReadEditWindowTest, FileSessionShowsReadDataAndTheResultsOfEachRun) {
    openReadEdit(3, 2);
    StringGrid& opinions = grid(readEdit(), "SGNeg");
    StringGrid& weights = grid(readEdit(), "SGWeights");
    // The grids follow the counts: a row for each lobby and a column for each
    // proposal beside the header row and column.
    EXPECT_EQ(opinions.rowCount(), 4);
    EXPECT_EQ(opinions.columnCount(), 3);

    // Longer than 40 characters, so that a cut name would miss the file.
    const QString path =
        writeFile(QStringLiteral("three-lobbies-example-with-a-long-name.txt"), ThreeLobbyFile);
    ASSERT_GT(path.size(), 40);
    readFile(path);
    EXPECT_EQ(Rows(opinions),
              (Table{"|Proj 1|Proj 2", "Lobby 1|8|-1", "Lobby 2|-1|8", "Lobby 3|-2|-2"}));
    EXPECT_EQ(Rows(weights), (Table{"|WEIGHTS ", "Lobby 1|2", "Lobby 2|2", "Lobby 3|3"}));
    EXPECT_EQ(nextRun().InitialOpinion[3][2], -2);
    EXPECT_EQ(nextRun().TotalWeight, 7);
    EXPECT_EQ(nextRun().HalfWeight, 3);

    // The worked example: every round exchanges (1,1,2,2) reaching score 14 and
    // then (2,2,1,1) back to -10, so 5 rounds make 10 exchanges and no refusal.
    click(readEdit(), "Button1");
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    EXPECT_TRUE(messages.informed.isEmpty());
    EXPECT_EQ(box(readEdit(), "EdSat").text(), QStringLiteral("-10"));
    EXPECT_EQ(find<QProgressBar>(readEdit(), "ProgBar1").value(), 100);

    click(readEdit(), "ButtRes");
    ASSERT_TRUE(QTest::qWaitForWindowActive(&results()));
    // Before: votes 2-2-3 = -3 on both proposals, so lobby 1 loses 8 and gains 1 (-7),
    // lobby 2 likewise, lobby 3 gains 2+2. After: opinions (8,1) (1,8) (-2,-2),
    // votes 2+2-3 = +1, satisfactions 9, 9 and -4.
    EXPECT_EQ(Rows(grid(results(), "SG_Avant")),
              (Table{"|Proj 1|Proj 2|Satisfaction", "Lobby 1|8|-1|-7", "Lobby 2|-1|8|-7",
                     "Lobby 3|-2|-2|4", "Accepted|NO|NO|Tot = -10"}));
    EXPECT_EQ(Rows(grid(results(), "SG_Apres")),
              (Table{"|Proj 1|Proj 2|Satisfaction", "Lobby 1|8|1|9", "Lobby 2|1|8|9",
                     "Lobby 3|-2|-2|-4", "Accepted |YES|YES|Tot = 14"}));
    EXPECT_EQ(box(results(), "EdNbNeg").text(), QStringLiteral("10"));
    EXPECT_EQ(box(results(), "EdEchecs").text(), QStringLiteral("0"));

    activate(readEdit());
    editCell("SGWeights", 1, 3, QStringLiteral("5"));
    editCell("SGNeg", 1, 3, QStringLiteral("9"));
    EXPECT_EQ(Rows(opinions),
              (Table{"|Proj 1|Proj 2", "Lobby 1|8|-1", "Lobby 2|-1|8", "Lobby 3|9|-2"}));
    EXPECT_EQ(Rows(weights), (Table{"|WEIGHTS ", "Lobby 1|2", "Lobby 2|2", "Lobby 3|5"}));
    click(readEdit(), "Button1");
    // Weights 2, 2, 5: HalfWeight 4, thresholds 2, 2, 0. Votes +5 and -5 leave only
    // lobby 2 opposed (on both); its one heavy enough partner, lobby 3, is opposed
    // to nothing, so no round finds a candidate: five notices, nothing counted.
    EXPECT_EQ(run().TotalWeight, 9);
    EXPECT_EQ(run().HalfWeight, 4);
    EXPECT_EQ(run().InitialOpinion[3][1], 9);
    EXPECT_EQ(messages.informed, QStringList(5, FromUtf8(NoExchangeNotice)));
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();

    click(readEdit(), "ButtRes");
    ASSERT_TRUE(QTest::qWaitForWindowActive(&results()));
    // Before is the committed data: votes +2-2+5 = 5 (YES) and -2+2-5 = -5 (NO);
    // satisfactions 8+1, -1-8, 9+2. With no exchange After is the same state.
    EXPECT_EQ(Rows(grid(results(), "SG_Avant")),
              (Table{"|Proj 1|Proj 2|Satisfaction", "Lobby 1|8|-1|9", "Lobby 2|-1|8|-9",
                     "Lobby 3|9|-2|11", "Accepted|YES|NO|Tot = 11"}));
    EXPECT_EQ(Rows(grid(results(), "SG_Apres")),
              (Table{"|Proj 1|Proj 2|Satisfaction", "Lobby 1|8|-1|9", "Lobby 2|-1|8|-9",
                     "Lobby 3|9|-2|11", "Accepted |YES|NO|Tot = 11"}));
    EXPECT_EQ(box(results(), "EdNbNeg").text(), QStringLiteral("0"));
    EXPECT_EQ(box(results(), "EdEchecs").text(), QStringLiteral("0"));

    click(results(), "Button1");
    EXPECT_FALSE(results().isVisible());
    click(readEdit(), "Button2");
    EXPECT_FALSE(readEdit().isVisible());
    EXPECT_EQ(find<QProgressBar>(readEdit(), "ProgBar1").value(), 0);
}

TEST_F(ReadEditWindowTest, ValuesShowTheirWholeTextWhileTheStateKeepsTheirLowBits) {
    openReadEdit(1, 2);
    readFile(writeFile(QStringLiteral("wide.txt"), "  -123  70000  200\r\n"));
    // 70000 - 65536 = 4464 in 16 bits; 200 - 256 = -56 in 8 bits. The grids show the file's texts.
    EXPECT_EQ(Rows(grid(readEdit(), "SGNeg")), (Table{"|Proj 1|Proj 2", "Lobby 1|-123|70000"}));
    EXPECT_EQ(Rows(grid(readEdit(), "SGWeights")), (Table{"|WEIGHTS ", "Lobby 1|200"}));
    EXPECT_EQ(nextRun().Opinion[1][1], -123);
    EXPECT_EQ(nextRun().Opinion[1][2], 4464);
    EXPECT_EQ(nextRun().Weight[1], -56);
    EXPECT_EQ(nextRun().TotalWeight, 200);
    EXPECT_EQ(nextRun().HalfWeight, 100);

    // Compute on the grids as read commits the same data: the weight's full value still counts.
    click(readEdit(), "Button1");
    EXPECT_EQ(run().Weight[1], -56);
    EXPECT_EQ(run().TotalWeight, 200);
    EXPECT_EQ(run().HalfWeight, 100);
}

// "Read File" is the window's default button.
TEST_F(ReadEditWindowTest, EnterInTheFileNameBoxReadsTheFile) {
    openReadEdit(3, 2);
    type(box(readEdit(), "FileName"), writeFile(QStringLiteral("three.txt"), ThreeLobbyFile));
    QTest::keyClick(&box(readEdit(), "FileName"), Qt::Key_Return);
    EXPECT_EQ(grid(readEdit(), "SGNeg").cell(2, 2), QStringLiteral("8"));
    EXPECT_EQ(nextRun().Weight[3], 3);
}

// The box edits the weights grid until a cell of the opinion grid is chosen;
// each grid keeps its own current cell, the first one until another is chosen.
TEST_F(ReadEditWindowTest, TypingBeforeAnyClickEditsTheFirstWeight) {
    openReadEdit(3, 2);
    readFile(writeFile(QStringLiteral("three.txt"), ThreeLobbyFile));
    const Table opinionsBefore = Rows(grid(readEdit(), "SGNeg"));
    EXPECT_EQ(box(readEdit(), "Fen1").text(), QStringLiteral("2"));
    type(box(readEdit(), "Fen1"), QStringLiteral("7"));
    EXPECT_EQ(Rows(grid(readEdit(), "SGWeights")),
              (Table{"|WEIGHTS ", "Lobby 1|7", "Lobby 2|2", "Lobby 3|3"}));
    EXPECT_EQ(Rows(grid(readEdit(), "SGNeg")), opinionsBefore);
}

struct ReadFailureCase : NamedCase {
    const char* bytes; // nullptr: no such file
    bool boxEmptied;
    QString informedPrefix; // empty: nothing informed
    QStringList errorParts; // empty: no error
};

class ReadFailureTest : public WindowTest, public ::testing::WithParamInterface<ReadFailureCase> {};

// A failed read leaves the state and both grids as the last good read left them.
TEST_P(ReadFailureTest, LeavesStateAndGridsAsTheyWere) {
    const ReadFailureCase& failure = GetParam();
    openReadEdit(3, 2);
    readFile(writeFile(QStringLiteral("three.txt"), ThreeLobbyFile));
    const SessionMark before = mark();
    const Table opinionsBefore = Rows(grid(readEdit(), "SGNeg"));
    const Table weightsBefore = Rows(grid(readEdit(), "SGWeights"));

    const QString path = failure.bytes != nullptr
                             ? writeFile(QStringLiteral("failing.txt"), failure.bytes)
                             : folder.filePath(QStringLiteral("missing.txt"));
    readFile(path);

    EXPECT_TRUE(SameSession(before, session));
    EXPECT_EQ(Rows(grid(readEdit(), "SGNeg")), opinionsBefore);
    EXPECT_EQ(Rows(grid(readEdit(), "SGWeights")), weightsBefore);
    EXPECT_EQ(box(readEdit(), "FileName").text(), failure.boxEmptied ? QString() : path);
    if (failure.informedPrefix.isEmpty()) {
        EXPECT_TRUE(messages.informed.isEmpty()) << messages.informed.join('\n').toStdString();
    } else {
        ASSERT_EQ(messages.informed.size(), 1);
        EXPECT_TRUE(messages.informed[0].startsWith(failure.informedPrefix))
            << messages.informed[0].toStdString();
        EXPECT_TRUE(messages.informed[0].contains(path)) << messages.informed[0].toStdString();
    }
    ASSERT_EQ(messages.errors.size(), failure.errorParts.isEmpty() ? 0 : 1)
        << messages.errors.join('\n').toStdString();
    for (const QString& part : failure.errorParts) {
        EXPECT_TRUE(messages.errors[0].contains(part))
            << messages.errors[0].toStdString() << " lacks " << part.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    ReadFile, ReadFailureTest,
    ::testing::Values(
        // An error, not a notice; the name typed stays in its box to be mended.
        ReadFailureCase{
            {"MissingFile"},
            nullptr,
            false,
            {},
            {QStringLiteral("FileName ERROR ! Enter it again"), QStringLiteral("missing.txt")}},
        ReadFailureCase{{"NotADataFile"},
                        "\r\n  Dear council,\r\n",
                        false,
                        {},
                        {QStringLiteral("is not a data file"), QStringLiteral("line 2, column 3"),
                         QStringLiteral("\"Dear\"")}},
        // Lobbies 1 and 2 would read whole before the bad token: nothing of them may stay.
        ReadFailureCase{
            {"NotAnIntegerOnLine3"},
            "  1  2  3\r\n  4  5  6\r\n  7  x7  8\r\n",
            false,
            {},
            {QStringLiteral("failing.txt"), QStringLiteral("line 3"), QStringLiteral("\"x7\"")}},
        ReadFailureCase{{"BeyondThirtyTwoBitsOnLine2"},
                        "  1  2  3\r\n  4  99999999999  6\r\n",
                        false,
                        {},
                        {QStringLiteral("line 2"), QStringLiteral("\"99999999999\"")}}),
    CaseName<ReadFailureCase>);

TEST_F(ReadEditWindowTest, BrowseReadsTheChosenFileAtOnceAndNothingWhenCancelled) {
    openReadEdit(3, 2);
    QLineEdit& fileBox = box(readEdit(), "FileName");
    type(fileBox, QStringLiteral("typed.txt"));
    messages.fileAnswer.clear();
    click(readEdit(), "BBrowse");
    EXPECT_EQ(fileBox.text(), QStringLiteral("typed.txt"));
    EXPECT_EQ(nextRun().TotalWeight, 0);

    messages.fileAnswer = writeFile(QStringLiteral("chosen.txt"), ThreeLobbyFile);
    click(readEdit(), "BBrowse");
    EXPECT_EQ(fileBox.text(), messages.fileAnswer);
    EXPECT_EQ(Rows(grid(readEdit(), "SGWeights")),
              (Table{"|WEIGHTS ", "Lobby 1|2", "Lobby 2|2", "Lobby 3|3"}));
    EXPECT_EQ(nextRun().TotalWeight, 7);
    EXPECT_EQ(messages.fileTitles.size(), 2);
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
}

// A file from an old Mac reads as one line, as the rules say, and the user is told so.
TEST_F(ReadEditWindowTest, AFileWithCrOnlyLinesIsReadAndTheUserIsTold) {
    openReadEdit(2, 2);
    readFile(writeFile(QStringLiteral("old-mac.txt"), "  1  2  9\r  3  4  5\r"));
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    EXPECT_EQ(messages.informed,
              QStringList{QStringLiteral("lines end with CR only; the file was read as one line")});
    // Lobby 1 took the line; the skip after its weight left nothing for lobby 2.
    EXPECT_EQ(Rows(grid(readEdit(), "SGNeg")),
              (Table{"|Proj 1|Proj 2", "Lobby 1|1|2", "Lobby 2|0|0"}));
}

TEST_F(ReadEditWindowTest, ANamedFileGivesItsOwnCountsAndNames) {
    openReadEdit(3, 2);
    readFile(writeFile(QStringLiteral("two-by-three.csv"),
                       "lobby,Tram,Park,Market,weight\r\nShops,1,2,3,4\r\nHomes,5,6,7,8\r\n"));
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    EXPECT_EQ(nextRun().LobbyCount, 2);
    EXPECT_EQ(nextRun().ProposalCount, 3);
    EXPECT_EQ(nextRun().LobbyName[2], "Homes");
    EXPECT_EQ(nextRun().ProposalName[3], "Market");
    EXPECT_EQ(nextRun().InitialOpinion[2][3], 7);
    EXPECT_EQ(nextRun().TotalWeight, 12);
    EXPECT_EQ(grid(readEdit(), "SGNeg").rowCount(), 3);
    EXPECT_EQ(grid(readEdit(), "SGNeg").columnCount(), 4);
    EXPECT_EQ(grid(readEdit(), "SGNeg").cell(3, 2), QStringLiteral("7"));
}

} // namespace
} // namespace concordix::testing
