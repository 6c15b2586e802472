/*
 * Checks the table that BuildResultTable writes into a TextGrid and the votes it returns, then the
 * grid's own storage. Each table test sets counts and weights on a NegotiationState, hands over
 * one of its opinion matrices with a last column width and a label, and reads the cells back. Row
 * 0 is for the headers, one row per lobby follows, and the last row is for the decisions and the
 * total. Lobbies and proposals count from 1.
 */
#include "engine/result_table.h"

#include <gtest/gtest.h>

namespace concordix {
namespace {

// Opinions are left to the caller. An unwritten matrix stays at 0, which
// AllZeroOpinionsAreAccepted relies on.
NegotiationState TwoLobbies(int weight1, int weight2) {
    NegotiationState state;
    state.LobbyCount = 2;
    state.ProposalCount = 1;
    state.Weight[1] = static_cast<std::int8_t>(weight1);
    state.Weight[2] = static_cast<std::int8_t>(weight2);
    return state;
}

TEST(BuildResultTableTest, ThreeLobbyExampleBefore) {
    // Opinions (8, -1), (-1, 8), (-2, -2) with weights 2, 2, 3: votes 2-2-3 = -3 on both.
    // Satisfactions: lobby 1 -8 + 1 = -7, lobby 2 1 - 8 = -7, lobby 3 2 + 2 = 4; total -10.
    NegotiationState state;
    state.LobbyCount = 3;
    state.ProposalCount = 2;
    // The literal rows count from 0 and the state from 1: lobby 3's opinion on proposal 2 is
    // rows[2][1].
    const int rows[3][2] = {{8, -1}, {-1, 8}, {-2, -2}};
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 2; ++j)
            state.InitialOpinion[i][j] = static_cast<std::int16_t>(rows[i - 1][j - 1]);
    }
    state.Weight[1] = 2;
    state.Weight[2] = 2;
    state.Weight[3] = 3;
    TextGrid grid;
    const NegotiationState before = state;
    const ResultSummary summary = BuildResultTable(state, grid, state.InitialOpinion,
                                                   BeforeLastColumnWidth, BeforeAcceptedLabel);

    const std::vector<std::vector<std::string>> expected = {
        {"", "Proj 1", "Proj 2", "Satisfaction"},
        {"Lobby 1", "8", "-1", "-7"},
        {"Lobby 2", "-1", "8", "-7"},
        {"Lobby 3", "-2", "-2", "4"},
        {"Accepted", "NO", "NO", "Tot = -10"},
    };
    // The size is asserted first, so the loop below compares cells only in a grid of the expected
    // shape.
    ASSERT_EQ(grid.rowCount(), 5);
    ASSERT_EQ(grid.columnCount(), 4);
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 4; ++column) {
            // The grid takes the column first, while the expected table is indexed by row first.
            EXPECT_EQ(grid.cell(column, row), expected[row][column])
                << "cell (" << column << ", " << row << ")";
        }
    }
    EXPECT_EQ(grid.columnWidth(0), 60);
    EXPECT_EQ(grid.columnWidth(3), 70);
    EXPECT_EQ(summary.vote[1], -3);
    EXPECT_EQ(summary.vote[2], -3);
    // Showing a result leaves the run as it was: the engine's Tally included.
    EXPECT_EQ(state.Tally, before.Tally);
}

TEST(BuildResultTableTest, ZeroOpinionDoesNotVote) {
    // Weights 3 and 2 with opinions 0 and -1: the vote is -2 (the engine's tally would be -5).
    NegotiationState state = TwoLobbies(3, 2);
    state.BestOpinion[2][1] = -1;
    TextGrid grid;
    const ResultSummary summary =
        BuildResultTable(state, grid, state.BestOpinion, AfterLastColumnWidth, AfterAcceptedLabel);
    // Lobby 1 abstains, so 0 - 2 = -2. A negative vote puts NO in row 3, below the header and two
    // lobbies.
    EXPECT_EQ(summary.vote[1], -2);
    EXPECT_EQ(grid.cell(1, 3), "NO");
    EXPECT_EQ(grid.cell(0, 3), "Accepted ");
    EXPECT_EQ(grid.columnWidth(2), 65);
}

// A vote of exactly 0 passes: with nobody voting, the decision is still YES.
TEST(BuildResultTableTest, AllZeroOpinionsAreAccepted) {
    NegotiationState state = TwoLobbies(3, 2);
    TextGrid grid;
    BuildResultTable(state, grid, state.BestOpinion, AfterLastColumnWidth, AfterAcceptedLabel);
    EXPECT_EQ(grid.cell(1, 3), "YES");
    EXPECT_EQ(grid.cell(2, 1), "0");
    EXPECT_EQ(grid.cell(2, 3), "Tot = 0");
}

TEST(BuildResultTableTest, WeightlessLobbyIsStillMeasured) {
    // Lobby 2 weighs 0: the vote is lobby 1's +3 alone, and lobby 2's -4 is opposed to it.
    NegotiationState state = TwoLobbies(3, 0);
    state.BestOpinion[1][1] = 2;
    state.BestOpinion[2][1] = -4;
    TextGrid grid;
    const ResultSummary summary =
        BuildResultTable(state, grid, state.BestOpinion, AfterLastColumnWidth, AfterAcceptedLabel);
    // A weight of 0 only removes the lobby from the vote. Its opinion still counts in the total: 2
    // - 4 = -2, where leaving it out would give 2.
    EXPECT_EQ(summary.vote[1], 3);
    EXPECT_EQ(grid.cell(2, 2), "-4");
    EXPECT_EQ(grid.cell(2, 3), "Tot = -2");
}

TEST(BuildResultTableTest, WithoutProposalsOnlyTheSatisfactionColumnIsWritten) {
    NegotiationState state = TwoLobbies(1, 1);
    state.ProposalCount = 0;
    TextGrid grid;
    // Marks a cell that a lobby header would overwrite.
    grid.setCell(0, 1, "old");
    BuildResultTable(state, grid, state.BestOpinion, AfterLastColumnWidth, AfterAcceptedLabel);
    EXPECT_EQ(grid.rowCount(), 4);
    // One column for the labels and one for the satisfaction, with none between them.
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.cell(1, 0), "Satisfaction");
    EXPECT_EQ(grid.cell(1, 1), "0");
    EXPECT_EQ(grid.cell(1, 2), "0");
    EXPECT_EQ(grid.cell(1, 3), "Tot = 0");
    EXPECT_EQ(grid.cell(0, 1), "old") << "no lobby header is written without proposals";
    EXPECT_EQ(grid.cell(0, 3), "");
}

TEST(TextGridTest, CellsSurviveShrinkingAndGrowing) {
    TextGrid grid;
    grid.setColumnCount(5);
    grid.setRowCount(5);
    grid.setCell(4, 4, "kept");
    // Shrinking hides row 4 without erasing it, so the text is back once the row count covers it
    // again.
    grid.setRowCount(2);
    grid.setRowCount(5);
    EXPECT_EQ(grid.cell(4, 4), "kept");
    EXPECT_THROW(grid.setCell(TextGrid::Capacity, 0, "x"), std::out_of_range);
    EXPECT_THROW(grid.setRowCount(-1), std::out_of_range);
}

} // namespace
} // namespace concordix
