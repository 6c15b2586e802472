/*
 * Exercises edits of single cells in a DataSession: how each becomes a step of the undo history,
 * when the data count as saved, and what the next run makes of them. The tests share one fixture
 * that has already read a file, so the history starts with that read and undo can go back beyond
 * the edits. The kinds of cell run through one parameterised test. The others look at where one
 * step ends and the next begins, at cells outside the counts, and at the narrowing of a weight in
 * a run.
 */
#include "session/data_session.h"

#include "tests/support/table_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace concordix {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

// The three-lobby example as a classic file, read for 3 lobbies and 2 proposals.
class DataEditTest : public ::testing::Test {
  protected:
    // The counts must be set before the read, because a classic file carries none. Subscribing
    // comes last, so that changes holds only what the test itself causes, not the notices of the
    // setup.
    void SetUp() override {
        WriteBytes(file, "  8  -1  2\r\n  -1  8  2\r\n  -2  -2  3\r\n");
        session.setCounts(3, 2);
        ASSERT_TRUE(session.read(file).ok());
        session.subscribe([this](SessionChange change) { changes.push_back(change); });
    }

    // folder must stay above file, since members are initialised in the order of their declaration
    // and file takes its path from folder.
    TempFolder folder;
    std::filesystem::path file = folder.path() / "three.txt";
    DataSession session;
    std::vector<SessionChange> changes;
};

// Each kind of cell a data window edits, and where the table keeps it.
struct CellEditCase {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters and
    // digits.
    const char* name;
    std::function<void(DataSession&)> edit;
    std::function<bool(const DataTable&)> edited;
};

// GoogleTest finds this by argument-dependent lookup. It prints the case's name in messages, where
// the raw bytes of the struct would otherwise stand.
void PrintTo(const CellEditCase& cellEdit, std::ostream* out) { *out << cellEdit.name; }

// DataEditTest already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class CellEditTest : public DataEditTest, public ::testing::WithParamInterface<CellEditCase> {};

TEST_P(CellEditTest, IsOneUndoableStepThatLeavesTheDataUnsaved) {
    // A copy, not a reference: it has to keep the values from before the edit for the comparison
    // after the undo.
    const DataTable read = session.data();
    GetParam().edit(session);
    EXPECT_TRUE(GetParam().edited(session.data()));
    EXPECT_FALSE(session.isSaved());
    EXPECT_TRUE(session.hasUnsavedData());
    EXPECT_EQ(changes, std::vector{SessionChange::Data});

    session.undo();
    EXPECT_EQ(session.data(), read);
    EXPECT_TRUE(session.isSaved()) << "undone, the data are the file's again";
    session.redo();
    EXPECT_TRUE(GetParam().edited(session.data()));
    EXPECT_FALSE(session.isSaved());
}

// 70000 does not fit 16 bits and 200 does not fit a signed byte, yet the table must give both back
// as typed. Narrowing is left to the run.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellEditTest,
    ::testing::Values(CellEditCase{"Opinion", [](DataSession& s) { s.setValue(3, 2, 70000); },
                                   [](const DataTable& d) { return d.opinion[3][2] == 70000; }},
                      CellEditCase{"Weight", [](DataSession& s) { s.setWeight(2, 200); },
                                   [](const DataTable& d) { return d.weight[2] == 200; }},
                      CellEditCase{"LobbyName", [](DataSession& s) { s.setLobbyName(1, "Bakers"); },
                                   [](const DataTable& d) { return d.lobbyName[1] == "Bakers"; }},
                      CellEditCase{"ProposalName",
                                   [](DataSession& s) { s.setProposalName(2, "Tram"); },
                                   [](const DataTable& d) { return d.proposalName[2] == "Tram"; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataEditTest, EditsOfOneCellInARowAreOneStepAndTypedBackAreNone) {
    // The read left 8 and -1 in these cells. 1 and 12 merge into one step from 8 to 12, and the 5
    // opens a second, so the first undo restores -1 and the next one goes from 12 straight to 8.
    session.setValue(1, 1, 1);
    session.setValue(1, 1, 12);
    session.setValue(1, 2, 5);
    session.undo();
    EXPECT_EQ(session.data().opinion[1][2], -1) << "the second cell's edit is a step of its own";
    EXPECT_EQ(session.data().opinion[1][1], 12);
    session.undo();
    EXPECT_EQ(session.data().opinion[1][1], 8) << "both edits of the first cell at once";

    session.redo();
    session.redo();
    session.undo();
    session.undo();
    // 8 typed over as 1, then back to 8: nothing is left to save or undo of it.
    const bool couldUndo = session.canUndo();
    // The session now stands at the file's data with two steps to redo. The first edit drops
    // those, and typing 8 again removes the edit's own step, so canRedo is false while canUndo is
    // as it was, the read still being there.
    session.setValue(2, 2, 1);
    session.setValue(2, 2, 8);
    EXPECT_TRUE(session.isSaved());
    EXPECT_EQ(session.canUndo(), couldUndo);
    EXPECT_FALSE(session.canRedo());
}

// Undo goes back through the hand edits and on through the read before them.
TEST_F(DataEditTest, UndoTakesBackTheEditThenTheRead) {
    session.setWeight(3, 9);
    session.undo();
    EXPECT_EQ(session.data().weight[3], 3);
    EXPECT_EQ(session.file(), file);
    session.undo();
    EXPECT_FALSE(session.holdsData()) << "before the read, nothing was held";
    EXPECT_TRUE(session.file().empty());
}

// A step of the history between two edits of the same cell keeps them apart.
TEST_F(DataEditTest, AnotherChangeBetweenEditsOfACellEndsItsStep) {
    // If the edit to 2 joined the step of the edit to 1, the last undo would give the file's 8,
    // not 1.
    session.setValue(1, 1, 1);
    session.undo();
    session.redo();
    session.setValue(1, 1, 2);
    session.undo();
    EXPECT_EQ(session.data().opinion[1][1], 1);

    // The target does not exist yet, so the question is not expected. Its answer of false would
    // refuse the save and fail this check.
    ASSERT_TRUE(session
                    .save(folder.path() / "saved.txt", session.data(),
                          [](const std::string&) { return false; })
                    .ok);
    session.setValue(1, 1, 3);
    session.undo();
    EXPECT_EQ(session.data().opinion[1][1], 1);
    EXPECT_TRUE(session.isSaved());
}

TEST_F(DataEditTest, ACellOutsideTheCountsChangesNothing) {
    // Indexes start at 1, so with 3 lobbies and 2 proposals both 0 and the count plus one are
    // outside. Such a call must leave no history step and send no notice either.
    const DataTable read = session.data();
    const bool couldUndo = session.canUndo();
    session.setValue(4, 1, 5);
    session.setValue(1, 3, 5);
    session.setValue(0, 1, 5);
    session.setWeight(4, 5);
    session.setLobbyName(0, "Nobody");
    session.setLobbyName(4, "Nobody");
    session.setProposalName(3, "Nothing");
    session.setProposalName(0, "Nothing");
    EXPECT_EQ(session.data(), read);
    EXPECT_EQ(session.canUndo(), couldUndo);
    EXPECT_TRUE(changes.empty());
}

// The next run is made on the edited data: a weight given as 200 counts as -56.
TEST_F(DataEditTest, TheNextRunUsesTheEditedData) {
    // The table keeps 200 while the run holds 200 - 256 = -56. The total of 205 is 200 + 2 + 3,
    // not -56 + 2 + 3 = -51, though as an unsigned byte the two are the same.
    session.setWeight(1, 200);
    SilentReporter silent;
    const auto run = session.run(silent);
    EXPECT_EQ(run->data.weight[1], 200);
    EXPECT_EQ(run->run.Weight[1], -56);
    EXPECT_EQ(run->run.TotalWeight, 205);
}

} // namespace
} // namespace concordix
