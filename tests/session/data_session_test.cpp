#include "data_session.h"

#include "../analysis/table_fixture.h"
#include "../datafile/temp_folder.h"

#include <gtest/gtest.h>

namespace concordix {
namespace {

using testing::TempFolder;
using testing::ThreeLobbies;
using testing::WriteBytes;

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

    DataTable changed = ThreeLobbies();
    changed.opinion[1][1] = 5;
    ASSERT_TRUE(session.save(folder.path() / "changed.txt", changed).ok);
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
    EXPECT_EQ(DescribeRunData(*session.run(silent)), "two.csv, 2 x 1");
    session.commit(ThreeLobbies());
    EXPECT_EQ(session.sourceName(), "two.csv") << "the data still came from that file";
    EXPECT_FALSE(session.isSaved());
}

TEST(DataSessionTest, AFailedReadChangesNothing) {
    TempFolder folder;
    WriteBytes(folder.path() / "bad.txt", "  1  x  2\r\n");
    DataSession session;
    session.setCounts(3, 2);
    session.commit(ThreeLobbies());
    RecordedChanges recorded(session);

    const ReadReport missing = session.read(folder.path() / "missing.txt");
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

TEST(DataSessionTest, CountsThatShrinkAndGrowBackShowTheEarlierValuesAndCanBeUndone) {
    DataSession session;
    session.setCounts(3, 2);
    session.commit(ThreeLobbies());
    session.setCounts(1, 1);
    EXPECT_EQ(session.data().lobbyCount, 1);
    EXPECT_EQ(session.data().proposalCount, 1);
    session.setCounts(3, 2);
    EXPECT_EQ(session.data(), ThreeLobbies());

    session.setCounts(2, 2);
    session.undo();
    EXPECT_EQ(session.lobbyCount(), 3);
    EXPECT_EQ(session.data(), ThreeLobbies());
    session.redo();
    EXPECT_EQ(session.lobbyCount(), 2);
    EXPECT_EQ(session.state().LobbyCount, 2);
}

TEST(DataSessionTest, UndoGoesBackThroughCommitsAndSaves) {
    TempFolder folder;
    DataSession session;
    session.setCounts(3, 2);
    session.commit(ThreeLobbies());
    DataTable changed = ThreeLobbies();
    changed.weight[3] = 9;
    ASSERT_TRUE(
        session.save(folder.path() / "x.txt", changed, DataSession::EngineStore::AsWritten).ok);
    EXPECT_TRUE(session.isSaved());
    EXPECT_EQ(session.state().Weight[3], 9);
    session.undo();
    EXPECT_EQ(session.data().weight[3], 3);
    EXPECT_EQ(session.state().Weight[3], 3) << "the engine follows the session";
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
    session.commit(ThreeLobbies());
    session.undo();
    EXPECT_EQ(session.data().lobbyCount, 3);
    EXPECT_EQ(session.data().opinion[1][1], 0) << "one undo goes back past the one commit";
}

TEST(DataSessionTest, UnusedEditsAreCountedPerEditor) {
    DataSession session;
    session.setUnusedEdits(1, true);
    session.setUnusedEdits(2, true);
    session.setUnusedEdits(1, false);
    EXPECT_TRUE(session.hasUnusedEdits());
    session.setUnusedEdits(2, false);
    EXPECT_FALSE(session.hasUnusedEdits());
}

struct DropCase {
    const char* name;
    int lobbies, proposals, newLobbies, newProposals;
    const char* question;
};

class DropQuestionTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropQuestionTest, NamesWhatNewCountsDrop) {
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
