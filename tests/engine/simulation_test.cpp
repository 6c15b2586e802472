#include "engine/data_table.h"
#include "engine/simulation.h"
#include "tests/engine/recording_reporter.h"

#include <gtest/gtest.h>

namespace concordix {
namespace {

using testing::RecordingReporter;

// Commits a table as a window's "Compute" would, so HalfWeight follows the weights.
NegotiationState Committed(std::initializer_list<std::initializer_list<int>> opinions,
                           std::initializer_list<int> weights) {
    DataTable table;
    table.lobbyCount = static_cast<int>(opinions.size());
    int i = 1;
    for (const auto& row : opinions) {
        int j = 1;
        for (int value : row) table.opinion[i][j++] = value;
        table.proposalCount = j - 1;
        ++i;
    }
    i = 1;
    for (int weight : weights) table.weight[i++] = weight;
    NegotiationState state;
    state.LobbyCount = table.lobbyCount;
    state.ProposalCount = table.proposalCount;
    CommitData(state, table);
    return state;
}

void ExpectOpinions(const OpinionMatrix& m,
                    std::initializer_list<std::initializer_list<int>> rows) {
    int i = 1;
    for (const auto& row : rows) {
        int j = 1;
        for (int value : row) {
            EXPECT_EQ(m[i][j], value) << "lobby " << i << ", proposal " << j;
            ++j;
        }
        ++i;
    }
}

TEST(RunNegotiationTest, ThreeLobbiesTradeBackAndForth) {
    // Weights 2, 2, 3: HalfWeight 3, thresholds 1, 1, 0. Both tallies -2-2-3+... = -3, so
    // lobby 1 is opposed on proposal 1 and lobby 2 on proposal 2. Each round makes the
    // exchange (1, 1, 2, 2), reaching score 14, then (2, 2, 1, 1), back to -10.
    NegotiationState state = Committed({{8, -1}, {-1, 8}, {-2, -2}}, {2, 2, 3});
    RecordingReporter reporter;
    RunNegotiation(state, reporter);

    EXPECT_EQ(state.ExchangeCount, 10);
    EXPECT_EQ(state.FailureCount, 0);
    EXPECT_TRUE(reporter.notices.empty());
    EXPECT_EQ(state.BestScore, 14.0);
    ExpectOpinions(state.BestOpinion, {{8, 1}, {1, 8}, {-2, -2}});
    ExpectOpinions(state.Opinion, {{8, -1}, {-1, 8}, {-2, -2}});
    ASSERT_EQ(reporter.scores.size(), 10u);
    EXPECT_EQ(reporter.scores.front(), "14");
    EXPECT_EQ(reporter.scores.back(), "-10");
    EXPECT_EQ(reporter.progress, (std::vector<int>{20, 40, 60, 80, 100}));
}

TEST(RunNegotiationTest, LogsEveryExchangeInOrderAndWhichOneWasKept) {
    // Same data: each round logs (1, 1, 2, 2) with score 14, then (2, 2, 1, 1) with -10.
    // The first exchange sets the best state and no later one beats it.
    NegotiationState state = Committed({{8, -1}, {-1, 8}, {-2, -2}}, {2, 2, 3});
    RecordingReporter reporter;
    RunNegotiation(state, reporter);

    ASSERT_EQ(state.Log.count(), 10);
    for (int k = 0; k < 10; ++k) {
        const ExchangeRecord& exchange = state.Log[k];
        const bool first = k % 2 == 0;
        EXPECT_EQ(exchange.round, k / 2 + 1) << "exchange " << k + 1;
        EXPECT_EQ(exchange.a, first ? 1 : 2) << "exchange " << k + 1;
        EXPECT_EQ(exchange.p, first ? 1 : 2) << "exchange " << k + 1;
        EXPECT_EQ(exchange.b, first ? 2 : 1) << "exchange " << k + 1;
        EXPECT_EQ(exchange.q, first ? 2 : 1) << "exchange " << k + 1;
        EXPECT_EQ(exchange.score, first ? 14 : -10) << "exchange " << k + 1;
    }
    EXPECT_EQ(state.Log.bestExchange, 1);

    // A following run without exchanges clears the log.
    state.Weight[1] = 0;
    state.Weight[2] = 0;
    state.Weight[3] = 0;
    RunNegotiation(state, reporter);
    EXPECT_EQ(state.Log.count(), 0);
    EXPECT_EQ(state.Log.bestExchange, 0);
}

TEST(RunNegotiationTest, RunningTwiceGivesTheSameResult) {
    NegotiationState state = Committed({{8, -1}, {-1, 8}, {-2, -2}}, {2, 2, 3});
    RecordingReporter first;
    RunNegotiation(state, first);
    const NegotiationState afterFirst = state;
    RecordingReporter second;
    RunNegotiation(state, second);
    EXPECT_EQ(state.BestOpinion, afterFirst.BestOpinion);
    EXPECT_EQ(state.ExchangeCount, afterFirst.ExchangeCount);
    EXPECT_EQ(second.scores, first.scores);
}

struct NoExchangeCase {
    const char* name;
    NegotiationState state;
};

class NoExchangeTest : public ::testing::TestWithParam<NoExchangeCase> {};

TEST_P(NoExchangeTest, EveryRoundRaisesTheNoticeAndAfterIsTheStart) {
    NegotiationState state = GetParam().state;
    // A previous run's best state must not survive into this run's After table.
    state.BestOpinion[1][1] = 99;
    const OpinionMatrix start = state.Opinion;
    RecordingReporter reporter;
    RunNegotiation(state, reporter);

    EXPECT_EQ(state.ExchangeCount, 0);
    EXPECT_EQ(state.FailureCount, 0);
    EXPECT_EQ(reporter.notices, std::vector<std::string>(5, std::string(NoExchangeNotice)));
    EXPECT_TRUE(reporter.scores.empty());
    EXPECT_EQ(state.BestOpinion, start);
    EXPECT_EQ(reporter.progress.back(), 100);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoExchangeTest,
    ::testing::Values(
        // Weights 1 and 1 cancel out: both tallies are 0 and nobody is opposed.
        NoExchangeCase{"TalliesOfZero", Committed({{5, -1}, {-1, 5}}, {1, 1})},
        // No partner B differs from A.
        NoExchangeCase{"SingleLobby", Committed({{5, -3}}, {4})},
        NoExchangeCase{"NoProposals", Committed({{}, {}}, {1, 1})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunNegotiationTest, StopsAtTheRoundBoundaryOnceRefusalsExceedTheLimit) {
    // Lobbies 1-4 say +1 everywhere with weight 1, lobbies 5-8 say -1 with weight 2: every
    // tally is -4 and lobbies 1-4 are opposed on all ten proposals. With HalfWeight 0 every
    // lobby is a partner, and equal magnitudes refuse every candidate:
    // 4 lobbies x 10 proposals x 3 partners x 10 proposals = 1200 refusals in round 1.
    NegotiationState state;
    state.LobbyCount = 8;
    state.ProposalCount = 10;
    for (int i = 1; i <= 8; ++i) {
        for (int j = 1; j <= 10; ++j) state.Opinion[i][j] = i <= 4 ? 1 : -1;
        state.Weight[i] = i <= 4 ? 1 : 2;
    }
    RecordingReporter reporter;
    RunNegotiation(state, reporter);
    EXPECT_EQ(state.FailureCount, 1200);
    EXPECT_EQ(reporter.progress, std::vector<int>{20});
    EXPECT_EQ(reporter.notices.size(), 1u);
}

TEST(ExchangePassTest, PartnerMustOutweighTheThreshold) {
    // The three-lobby example with lobby 2 too light to partner lobby 1 (threshold 1, weight 1),
    // and lobby 1 too light for lobby 2: only lobby 3 remains, and it is not opposed anywhere.
    NegotiationState state = Committed({{8, -1}, {-1, 8}, {-2, -2}}, {1, 1, 3});
    ResetRun(state);
    ComputeSatisfaction(state);
    ASSERT_EQ(state.Satisfied[1][1], 0);
    ASSERT_EQ(state.PartnerThreshold[1], 1);
    RecordingReporter reporter;
    ExchangePass(state, reporter, 1);
    EXPECT_EQ(state.ExchangeCount, 0);
    EXPECT_EQ(state.FailureCount, 0) << "a partner skipped for its weight is not a refusal";
    EXPECT_EQ(reporter.notices.size(), 1u);
}

} // namespace
} // namespace concordix
