#include "tests/support/window_fixture.h"

#include "datafile/data_file.h"

#include <QProgressBar>

#include <variant>

namespace concordix::testing {
namespace {

using TypedDataWindowTest = WindowTest;
using Table = std::vector<std::string>;

// Type the example cell by cell, commit it, save it, run it; then open the window again.
TEST_F(TypedDataWindowTest, TypedSessionCommitsSavesAndRuns) {
    openTyped(3, 2);
    StringGrid& opinions = grid(typed(), "InGrid1");
    StringGrid& weights = grid(typed(), "SSGPoidsType");
    auto& compute = find<QPushButton>(typed(), "BBCompute");
    auto& seeResults = find<QPushButton>(typed(), "ButtResults");
    auto& saveChoice = find<RadioGroup>(typed(), "RG1");
    auto& savePanel = find<QFrame>(typed(), "Panel3");
    EXPECT_EQ(Rows(opinions), (Table{"|Proj 1|Proj 2", "Lobby 1||", "Lobby 2||", "Lobby 3||"}));
    EXPECT_EQ(Rows(weights), (Table{"|WEIGHTS ", "Lobby 1|", "Lobby 2|", "Lobby 3|"}));
    EXPECT_FALSE(compute.isEnabled());
    EXPECT_FALSE(seeResults.isEnabled());
    EXPECT_FALSE(saveChoice.isVisible());

    // A weight typed before any opinion does not enable Compute, nor do opinions alone.
    typeWeight(1, QString::fromLatin1(ExampleWeights[0]));
    EXPECT_FALSE(compute.isEnabled());
    typeExampleOpinions();
    EXPECT_FALSE(compute.isEnabled());
    typeWeight(2, QString::fromLatin1(ExampleWeights[1]));
    EXPECT_TRUE(compute.isEnabled());
    typeWeight(3, QString::fromLatin1(ExampleWeights[2]));
    EXPECT_EQ(Rows(opinions),
              (Table{"|Proj 1|Proj 2", "Lobby 1|8|-1", "Lobby 2|-1|8", "Lobby 3|-2|-2"}));
    EXPECT_EQ(Rows(weights), (Table{"|WEIGHTS ", "Lobby 1|2", "Lobby 2|2", "Lobby 3|3"}));

    click(typed(), "BBCompute");
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    EXPECT_EQ(nextRun().Opinion[1][1], 8);
    EXPECT_EQ(nextRun().Opinion[2][1], -1);
    EXPECT_EQ(nextRun().Opinion[3][2], -2);
    EXPECT_EQ(nextRun().Weight[3], 3);
    EXPECT_TRUE(nextRun().InitialOpinion == nextRun().Opinion);
    EXPECT_EQ(nextRun().TotalWeight, 7); // 2 + 2 + 3
    EXPECT_EQ(nextRun().HalfWeight, 3);
    EXPECT_TRUE(seeResults.isEnabled());
    EXPECT_TRUE(saveChoice.isVisible());
    EXPECT_FALSE(savePanel.isVisible());

    chooseItem(saveChoice, 1);
    EXPECT_FALSE(savePanel.isVisible());
    chooseItem(saveChoice, 0);

    EXPECT_TRUE(savePanel.isVisible());
    const QString path =
        folder.filePath(QStringLiteral("typed-example-saved-under-a-long-name.txt"));
    ASSERT_GT(path.size(), 40); // a cut name would save elsewhere
    type(box(typed(), "FichSave"), path);
    click(typed(), "BSave");
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    EXPECT_EQ(FileBytes(path), ThreeLobbyFile);
    const ReadOutcome readBack = ReadDataFile(path.toStdString(), 3, 2);
    ASSERT_TRUE(std::holds_alternative<FileTable>(readBack));
    const DataTable& table = std::get<FileTable>(readBack).table;
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 2; ++j)
            EXPECT_EQ(table.opinion[i][j], nextRun().Opinion[i][j]) << i << "," << j;
        EXPECT_EQ(table.weight[i], nextRun().Weight[i]) << i;
    }

    // The run reports through the read-and-edit window even though it is hidden.
    // Same data as the worked example: 10 exchanges, best state (8,1) (1,8) (-2,-2).
    click(typed(), "ButtResults");
    EXPECT_FALSE(typed().isVisible());
    EXPECT_EQ(run().ExchangeCount, 10);
    EXPECT_EQ(run().FailureCount, 0);
    EXPECT_EQ(run().RoundLimit, 5);
    EXPECT_EQ(run().BestOpinion[1][2], 1);
    EXPECT_EQ(run().BestOpinion[2][1], 1);
    EXPECT_EQ(run().BestOpinion[3][1], -2);
    EXPECT_TRUE(run().Opinion ==
                run().InitialOpinion); // the second exchange of each round undoes the first
    EXPECT_TRUE(messages.informed.isEmpty());
    EXPECT_FALSE(readEdit().isVisible());
    EXPECT_EQ(box(readEdit(), "EdSat").text(), QStringLiteral("-10"));
    EXPECT_EQ(find<QProgressBar>(readEdit(), "ProgBar1").value(), 100);

    // Shown again: buttons and choices start over, the typed values stay.
    typed().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&typed()));
    EXPECT_FALSE(compute.isEnabled());
    EXPECT_FALSE(seeResults.isEnabled());
    EXPECT_FALSE(saveChoice.isVisible());
    EXPECT_FALSE(savePanel.isVisible());
    EXPECT_EQ(saveChoice.itemIndex(), -1);
    EXPECT_EQ(Rows(opinions),
              (Table{"|Proj 1|Proj 2", "Lobby 1|8|-1", "Lobby 2|-1|8", "Lobby 3|-2|-2"}));
    EXPECT_EQ(Rows(weights), (Table{"|WEIGHTS ", "Lobby 1|2", "Lobby 2|2", "Lobby 3|3"}));
}

// Each grid keeps its own current cell: a click in the weights grid does not
// move the opinion grid's cell, which its box goes on editing.
TEST_F(TypedDataWindowTest, EachGridKeepsItsOwnCurrentCell) {
    openTyped(3, 2);
    clickCell(grid(typed(), "InGrid1"), 1, 2);
    clickCell(grid(typed(), "SSGPoidsType"), 1, 3);
    type(box(typed(), "DatEdit"), QStringLiteral("5"));
    EXPECT_EQ(Rows(grid(typed(), "InGrid1")),
              (Table{"|Proj 1|Proj 2", "Lobby 1||", "Lobby 2|5|", "Lobby 3||"}));
    EXPECT_EQ(Rows(grid(typed(), "SSGPoidsType")),
              (Table{"|WEIGHTS ", "Lobby 1|", "Lobby 2|", "Lobby 3|"}));
}

struct SaveFailureCase : NamedCase {
    const char* fileName; // relative to the test folder; "" leaves the box empty
    const char* badCell;  // text typed into opinion cell (2, 2) before saving; nullptr: none
    QStringList errorParts;
};

class SaveFailureTest : public WindowTest, public ::testing::WithParamInterface<SaveFailureCase> {};

// A save that fails writes nothing, leaves every file of the folder as it was
// (no temporary left behind) and stores nothing.
TEST_P(SaveFailureTest, WritesNothingAndStoresNothing) {
    const SaveFailureCase& failure = GetParam();
    const QByteArray oldBytes("  1  1  1\r\n");
    writeFile(QStringLiteral("old.txt"), oldBytes);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken")));
    openTyped(3, 2);
    typeExample();
    click(typed(), "BBCompute");
    chooseItem(find<RadioGroup>(typed(), "RG1"), 0);
    // Saving stores what it writes, so an edit made since Compute shows a store.
    typeOpinion(1, 1, QStringLiteral("5"));
    if (failure.badCell != nullptr) typeOpinion(2, 2, QString::fromLatin1(failure.badCell));
    const QString path = *failure.fileName != '\0'
                             ? folder.filePath(QString::fromLatin1(failure.fileName))
                             : QString();
    type(box(typed(), "FichSave"), path);
    const QStringList entriesBefore = folderEntries();
    const SessionMark before = mark();

    click(typed(), "BSave");

    ASSERT_EQ(messages.errors.size(), 1);
    for (const QString& part : failure.errorParts) {
        EXPECT_TRUE(messages.errors[0].contains(part))
            << messages.errors[0].toStdString() << " lacks " << part.toStdString();
    }
    EXPECT_EQ(folderEntries(), entriesBefore);
    EXPECT_EQ(FileBytes(folder.filePath(QStringLiteral("old.txt"))), oldBytes.toStdString());
    EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("taken"))).isEmpty());
    EXPECT_TRUE(SameSession(before, session));
    if (failure.badCell != nullptr) {
        EXPECT_TRUE(grid(typed(), "InGrid1").isMarked(2, 2));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Save, SaveFailureTest,
    ::testing::Values(SaveFailureCase{{"BadCellOverAnOldFile"},
                                      "old.txt",
                                      "8x",
                                      {QStringLiteral("Lobby 2"), QStringLiteral("Proj 2"),
                                       QStringLiteral("\"8x\"")}},
                      // A file keeps 8 bits: 200 would come back as -56.
                      SaveFailureCase{{"ValueOutsideWhatAFileKeeps"},
                                      "old.txt",
                                      "200",
                                      {QStringLiteral("Opinion of Lobby 2 on Proj 2"),
                                       QStringLiteral("200"), QStringLiteral("-128..127")}},
                      SaveFailureCase{{"EmptyName"}, "", nullptr, {QStringLiteral("empty")}},
                      SaveFailureCase{{"MissingFolder"},
                                      "missing/new.txt",
                                      nullptr,
                                      {QStringLiteral("missing/new.txt"),
                                       QStringLiteral("No such file or directory")}},
                      SaveFailureCase{{"NameOfAFolder"},
                                      "taken",
                                      nullptr,
                                      {QStringLiteral("taken"), QStringLiteral("it is a folder")}}),
    CaseName<SaveFailureCase>);

TEST_F(TypedDataWindowTest, BrowseFillsTheSaveNameUnlessCancelled) {
    openTyped(3, 2);
    typeExample();
    click(typed(), "BBCompute");
    chooseItem(find<RadioGroup>(typed(), "RG1"), 0);
    checkBrowse(typed(), "BBrowseSave", "FichSave");
}

} // namespace
} // namespace concordix::testing
