/*
 * Follows a DataSession through reads, commits, saves, count changes, runs and undo, and checks
 * what each leaves in its data, its history and its saved state. Tables come from files written to
 * a temporary folder or from ThreeLobbies, and most tests then compare the session with a table
 * they kept. Saves take a callback that must agree before a larger file is replaced, while a
 * separate function words the question about lobbies and proposals that lower counts would drop.
 * Runs take a silent reporter and are judged by the data and tables they return.
 */
#include "session/data_session.h"

#include "tests/support/table_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace concordix {
namespace {

using testing::TempFolder;
using testing::ThreeLobbies;
using testing::WriteBytes;

// For saves over no file, or one that holds no more than they write.
bool NeverAsked(const std::string& question) {
    // ADD_FAILURE marks the test as failed but does not stop it. The false that follows refuses
    // the save, so the caller's check of ok fails as well.
    ADD_FAILURE() << "asked: " << question;
    return false;
}

// Collects the notices a session sends from this point on, so construct it after any setup whose
// notices should not count. The subscription captures this object's address: it must not be copied
// or moved, and must still exist whenever the session changes.
class RecordedChanges {
  public:
    explicit RecordedChanges(DataSession& session) {
        session.subscribe([this](SessionChange change) { changes.push_back(change); });
    }
    std::vector<SessionChange> changes;
};

TEST(DataSessionTest, ARunKeepsItsOwnDataWhateverIsSavedOrCommittedAfterIt) {
    TempFolder folder;
    DataSession session;
    session.setCounts(3, 2);
    session.commit(ThreeLobbies());
    SilentReporter silent;
    const auto first = session.run(silent);
    // Before: both votes 2 - 2 - 3 = -3, NO; satisfactions 8 - 1... as the tables show: total -10.
    ASSERT_EQ(first->beforeTable.cell(3, 4), "Tot = -10");

    // One opinion goes from 8 to 5, in a table of its own. The save and the commit then both hand
    // the session this table, so a run that shared its data with the session would show the 5.
    DataTable changed = ThreeLobbies();
    changed.opinion[1][1] = 5;
    ASSERT_TRUE(session.save(folder.path() / "changed.txt", changed, NeverAsked).ok);
    session.commit(changed);

    // The first run is whole: its data, its Before and its After still hold 8.
    EXPECT_EQ(first->data.opinion[1][1], 8);
    EXPECT_EQ(first->run.InitialOpinion[1][1], 8);
    EXPECT_EQ(first->beforeTable.cell(1, 1), "8");
    EXPECT_EQ(first->beforeTable.cell(3, 4), "Tot = -10");
    EXPECT_EQ(first->afterTable.cell(1, 1), first->beforeTable.cell(1, 1))
        << "no exchange touched lobby 1 on proposal 1";

    // A run made now is made on what was saved: Before and After both from it.
    const auto second = session.run(silent);
    EXPECT_EQ(second->data.opinion[1][1], 5);
    EXPECT_EQ(second->beforeTable.cell(1, 1), "5");
    EXPECT_NE(second, first);
    EXPECT_EQ(session.latestRun(), second);
}

TEST(DataSessionTest, ARunRecordsItsSourceForTheLineBesideItsNumbers) {
    TempFolder folder;
    WriteBytes(folder.path() / "two.csv", "lobby,A,weight\r\nX,5,1\r\nY,-5,1\r\n");
    DataSession session;
    SilentReporter silent;
    ASSERT_TRUE(session.read(folder.path() / "two.csv").ok());
    // The description gives the file's name, then lobbies by proposals: X and Y are the two
    // lobbies, A is the one proposal. No counts were set, since the file's heading supplies them.
    EXPECT_EQ(DescribeRunData(*session.run(silent)), "two.csv, 2 x 1");
    // The committed table has other counts and values than the file. The source name stays, and
    // isSaved is what tells that the data are no longer the file's.
    session.commit(ThreeLobbies());
    EXPECT_EQ(session.sourceName(), "two.csv") << "the data still came from that file";
    EXPECT_FALSE(session.isSaved());
}

TEST(DataSessionTest, AFailedReadChangesNothing) {
    TempFolder folder;
    // The first value is readable and only the second is not, so the read fails after it has
    // begun. Nothing of that partial read may reach the session.
    WriteBytes(folder.path() / "bad.txt", "  1  x  2\r\n");
    DataSession session;
    session.setCounts(3, 2);
    session.commit(ThreeLobbies());
    RecordedChanges recorded(session);

    const ReadReport missing = session.read(folder.path() / "missing.txt");
    // A file that cannot be opened and one that cannot be understood are reported as different
    // kinds. Only the second has an offending text to quote, here the x.
    EXPECT_EQ(missing.kind, ReadReport::Kind::NotOpened);
    const ReadReport bad = session.read(folder.path() / "bad.txt");
    EXPECT_EQ(bad.kind, ReadReport::Kind::Failed);
    EXPECT_NE(bad.message.find("\"x\""), std::string::npos) << bad.message;

    EXPECT_EQ(session.data(), ThreeLobbies());
    EXPECT_TRUE(recorded.changes.empty());
}

TEST(DataSessionTest, ANamedFileGivesItsCountsAndNames) {
    TempFolder folder;
    WriteBytes(folder.path() / "two.csv", "lobby,Tram,weight\r\nShops,5,1\r\nHomes,-5,2\r\n");
    DataSession session;
    // Deliberately not the file's 2 and 1, so that the counts can only come from the file. The
    // recorder is made afterwards and misses this change, which leaves the single notice expected
    // for counts and data together.
    session.setCounts(8, 10);
    RecordedChanges recorded(session);
    const ReadReport read = session.read(folder.path() / "two.csv");
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_TRUE(read.countsChanged);
    EXPECT_EQ(session.lobbyCount(), 2);
    EXPECT_EQ(session.proposalCount(), 1);
    EXPECT_EQ(session.data().lobbyName[2], "Homes");
    EXPECT_EQ(session.data().weight[2], 2);
    EXPECT_TRUE(session.isSaved());
    EXPECT_EQ(recorded.changes, std::vector<SessionChange>{SessionChange::Data});
}

TEST(DataSessionTest, CountsThatGrowBackBringNewEmptySlotsAndOnlyUndoBringsTheOldOnes) {
    DataSession session;
    session.setCounts(3, 2);
    DataTable named = ThreeLobbies();
    named.lobbyName[3] = "Motorists";
    session.commit(named);
    // Lowering the counts discards what lies beyond them, and raising them again starts those
    // slots at zero. Lobby 1 itself stays, but its opinion on proposal 2 was dropped, so it comes
    // back as 0 and not as -1. The old values live on only in the history.
    session.setCounts(1, 1);
    EXPECT_EQ(session.data().lobbyCount, 1);
    EXPECT_EQ(session.data().proposalCount, 1);
    session.setCounts(3, 2);
    EXPECT_EQ(session.data().opinion[3][2], 0) << "lobby 3 is new";
    EXPECT_EQ(session.data().weight[3], 0);
    EXPECT_EQ(session.data().lobbyName[3], "") << "its default name, Lobby 3";
    EXPECT_EQ(session.data().opinion[1][2], 0) << "proposal 2 is new";
    session.undo();
    session.undo();
    EXPECT_EQ(session.data(), named) << "two steps back: before the counts were lowered";
    session.redo();
    session.redo();

    // Back at the full table with two steps left to redo. The new counts replace those steps, so
    // the redo further down must lead to 2 lobbies and not to the earlier 1.
    session.undo();
    session.undo();
    session.setCounts(2, 2);
    session.undo();
    EXPECT_EQ(session.lobbyCount(), 3);
    EXPECT_EQ(session.data(), named);
    session.redo();
    EXPECT_EQ(session.lobbyCount(), 2);
    SilentReporter silent;
    EXPECT_EQ(session.run(silent)->run.LobbyCount, 2) << "a run takes the counts of the data";
}

TEST(DataSessionTest, UndoGoesBackThroughCommitsAndSaves) {
    TempFolder folder;
    DataSession session;
    session.setCounts(3, 2);
    session.commit(ThreeLobbies());
    DataTable changed = ThreeLobbies();
    changed.weight[3] = 9;
    // A save also makes the table it was given the session's data, as a step of the history. That
    // is why the undo below goes from 9 to 3.
    ASSERT_TRUE(session.save(folder.path() / "x.txt", changed, NeverAsked).ok);
    EXPECT_TRUE(session.isSaved());
    SilentReporter silent;
    EXPECT_EQ(session.run(silent)->run.Weight[3], 9) << "the next run uses what was saved";
    session.undo();
    EXPECT_EQ(session.data().weight[3], 3);
    EXPECT_EQ(session.run(silent)->run.Weight[3], 3) << "a run follows the session's data";
    // The file holds 9, so after the undo the session's 3 is in no file. Undo changes the data,
    // not the file.
    EXPECT_FALSE(session.isSaved());
    session.redo();
    EXPECT_EQ(session.data().weight[3], 9);
    EXPECT_FALSE(session.canRedo());
}

TEST(DataSessionTest, CommittingTheSameDataAgainAddsNoStepToTheHistory) {
    DataSession session;
    session.setCounts(3, 2);
    session.commit(ThreeLobbies());
    session.undo();
    session.redo();
    // Had this equal commit added a step, the single undo after it would end on the same table
    // with its 8. It ends instead on the bare counts, 3 lobbies with opinions of 0.
    session.commit(ThreeLobbies());
    session.undo();
    EXPECT_EQ(session.data().lobbyCount, 3);
    EXPECT_EQ(session.data().opinion[1][1], 0) << "one undo goes back past the one commit";
}

TEST(DataSessionTest, UnusedEditsAreCountedPerEditor) {
    DataSession session;
    session.setUnusedEdits(1, true);
    session.setUnusedEdits(2, true);
    // With one flag for the whole session, this call would clear the mark of editor 2 too. The
    // session reports unused edits until the last editor has withdrawn its own.
    session.setUnusedEdits(1, false);
    EXPECT_TRUE(session.hasUnusedEdits());
    session.setUnusedEdits(2, false);
    EXPECT_FALSE(session.hasUnusedEdits());
}

// Data read earlier never come back through counts raised later.
TEST(DataSessionTest, ASmallerFileReadAfterALargerOneLeavesNothingOfItBeyondItsCounts) {
    TempFolder folder;
    WriteBytes(folder.path() / "big.csv",
               "lobby,P1,P2,P3,weight\r\nA,1,2,3,1\r\nB,4,5,6,1\r\nMotorists,7,8,9,2\r\n");
    WriteBytes(folder.path() / "small.csv", "lobby,Q1,weight\r\nX,5,1\r\n");
    DataSession session;
    ASSERT_TRUE(session.read(folder.path() / "big.csv").ok());
    ASSERT_TRUE(session.read(folder.path() / "small.csv").ok());
    // Raises the counts from the small file's 1 and 1 to the big file's 3 and 3. Slots kept from
    // the big file would show here as Motorists, 2, 9, P3 and 2, in the order of the checks below.
    session.setCounts(3, 3);
    const DataTable& data = session.data();
    EXPECT_EQ(data.lobbyName[3], "");
    EXPECT_EQ(data.weight[3], 0);
    EXPECT_EQ(data.opinion[3][3], 0);
    EXPECT_EQ(data.proposalName[3], "");
    EXPECT_EQ(data.opinion[1][2], 0);
}

// A classic file carries no counts: read for none, it would be an empty table.
TEST(DataSessionTest, AClassicFileReadWithoutCountsAsksForThemAndChangesNothing) {
    TempFolder folder;
    const auto path = folder.path() / "town.txt";
    // Three lines of four opinions and a weight, a blank line at the end.
    WriteBytes(path, "  1  2  3  4  1\r\n  -1  0  5  6  2\r\n  7  7  7  7  3\r\n\r\n");
    DataSession session;
    RecordedChanges recorded(session);
    const ReadReport report = session.read(path);
    ASSERT_EQ(report.kind, ReadReport::Kind::NeedsCounts);
    // The suggestion comes from the shape of the text: three lines with values give three lobbies,
    // the blank one not counting, and five values a line give four proposals and a weight.
    EXPECT_EQ(report.suggested.lobbies, 3);
    EXPECT_EQ(report.suggested.proposals, 4);
    EXPECT_FALSE(session.holdsData());
    EXPECT_TRUE(recorded.changes.empty());

    const ReadReport read = session.readWithCounts(path, 3, 4);
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(session.lobbyCount(), 3);
    EXPECT_EQ(session.data().opinion[2][4], 6);
    EXPECT_EQ(session.data().weight[3], 3);
    // Had the counts been set in a step before the data, this one undo would leave 3 lobbies with
    // nothing in them.
    session.undo();
    EXPECT_EQ(session.lobbyCount(), 0) << "counts and data came in one step";
    EXPECT_FALSE(session.holdsData());
}

TEST(DataSessionTest, AFileWithoutOneValueIsNotDataAndOpensNothing) {
    TempFolder folder;
    const auto path = folder.path() / "ls";
    // The length is given because the bytes include zeros, at the first of which a string built
    // from the pointer alone would end. The literal is split after the hex escape because the E
    // that follows is itself a hex digit and would be read as part of it.
    WriteBytes(path, std::string("\x7f"
                                 "ELF\x02\x01\x01\0\0\x1a\x03\0>\0",
                                 14));
    DataSession session;
    // Once without counts and once with them: a file without values must fail in both cases, and
    // not be answered with a request for counts.
    for (const auto& [lobbies, proposals] : {std::pair{0, 0}, std::pair{2, 3}}) {
        session.setCounts(lobbies, proposals);
        const ReadReport report = session.read(path);
        EXPECT_EQ(report.kind, ReadReport::Kind::Failed);
        EXPECT_NE(report.message.find("is not a data file"), std::string::npos) << report.message;
        EXPECT_NE(report.message.find("line 1, column 1"), std::string::npos) << report.message;
        EXPECT_FALSE(session.holdsData());
    }
}

// No save replaces a file with fewer lobbies or proposals than it holds
// unless the user agrees, told both sizes.
TEST(DataSessionTest, ASaveThatWouldShrinkTheFileAsksFirst) {
    TempFolder folder;
    const auto path = folder.path() / "town.txt";
    const std::string held = "  1  2  3  1\r\n  4  5  6  2\r\n";
    WriteBytes(path, held);
    DataSession session;
    std::vector<std::string> asked;
    const auto refuse = [&](const std::string& question) {
        asked.push_back(question);
        return false;
    };
    // The callback plays a user who says no and keeps the question. An empty table is the extreme
    // case, since it would wipe out both lobbies of the file.
    const SaveResult refused = session.save(path, DataTable{}, refuse);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.empty()) << "the user's own choice is no error";
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked.front(),
              "Replace town.txt, which holds 2 lobbies and 3 proposals, with data of 0 lobbies "
              "and 0 proposals?");
    // A refusal must leave both sides alone: the file keeps its bytes, and the session does not
    // take over the table.
    EXPECT_EQ(testing::ReadBytes(path), held);
    EXPECT_FALSE(session.holdsData());

    DataTable one;
    // One lobby against the two in the file still shrinks it, so the question comes again and is
    // agreed to this time. The line written is three opinions of 0 and the weight 4, each three
    // characters wide.
    one.lobbyCount = 1;
    one.proposalCount = 3;
    one.weight[1] = 4;
    EXPECT_TRUE(session.save(path, one, [](const std::string&) { return true; }).ok);
    EXPECT_EQ(testing::ReadBytes(path), "  0  0  0  4\r\n");
    // The file now holds 1 lobby and 3 proposals, the same size as this table. A changed value
    // alone asks nothing.
    DataTable same = one;
    same.weight[1] = 5;
    EXPECT_TRUE(session.save(path, same, NeverAsked).ok) << "a file no larger is replaced";
}

TEST(DataSessionTest, DataNoFileHoldsAreUnsavedWhetherOrNotARunUsedThem) {
    TempFolder folder;
    const auto path = folder.path() / "three.txt";
    DataSession session;
    session.setCounts(3, 2);
    EXPECT_FALSE(session.hasUnsavedData()) << "counts alone are no data";
    session.commit(ThreeLobbies());
    EXPECT_TRUE(session.hasUnsavedData());
    ASSERT_TRUE(session.save(path, ThreeLobbies(), NeverAsked).ok);
    EXPECT_FALSE(session.hasUnsavedData());
    DataTable changed = ThreeLobbies();
    changed.opinion[1][1] = 9;
    SilentReporter silent;
    // compute makes the table it is given the session's data besides running on it. The undo below
    // takes that step back and returns to the saved table.
    session.compute(changed, silent);
    EXPECT_TRUE(session.hasUnsavedData()) << "a run saves nothing";
    session.undo();
    EXPECT_FALSE(session.hasUnsavedData());
    session.setCounts(2, 2);
    EXPECT_FALSE(session.hasUnsavedData()) << "what the counts dropped is still in the file";
}

// The counts before and after, and the question expected. Counts that grow or stay the same drop
// nothing, so those cases expect no question.
struct DropCase {
    const char* name;
    int lobbies, proposals, newLobbies, newProposals;
    const char* question;
};

class DropQuestionTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropQuestionTest, NamesWhatNewCountsDrop) {
    // The first number dropped is the new count plus one and the last is the old count: 8 lowered
    // to 3 drops 4 to 8. When the two coincide, as for 8 lowered to 7, the question names one
    // lobby in the singular.
    const DropCase& c = GetParam();
    EXPECT_EQ(DropQuestion(c.lobbies, c.proposals, c.newLobbies, c.newProposals), c.question);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, DropQuestionTest,
    ::testing::Values(DropCase{"Both", 8, 10, 3, 4, "Drop lobbies 4 to 8 and proposals 5 to 10?"},
                      DropCase{"OneLobby", 8, 10, 7, 10, "Drop lobby 8?"},
                      DropCase{"ProposalsOnly", 3, 10, 3, 9, "Drop proposal 10?"},
                      DropCase{"AllOfThem", 2, 3, 0, 0,
                               "Drop lobbies 1 to 2 and proposals 1 to 3?"},
                      DropCase{"Growing", 3, 4, 8, 10, ""}, DropCase{"Same", 3, 4, 3, 4, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace concordix
