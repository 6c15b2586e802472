#include "fixed_width.h"
#include "recording_reporter.h"
#include "rules.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace concordix {
namespace {

using testing::RecordingReporter;

struct OppositionCase {
    const char* name;
    std::int16_t a;
    std::int16_t b;
    bool opposed;
};

class IsOpposedTest : public ::testing::TestWithParam<OppositionCase> {};

TEST_P(IsOpposedTest, TrueExactlyForNonZeroValuesOfOppositeSigns) {
    const auto& c = GetParam();
    EXPECT_EQ(IsOpposed(c.a, c.b), c.opposed);
    EXPECT_EQ(IsOpposed(c.b, c.a), c.opposed) << "must be symmetric";
}

INSTANTIATE_TEST_SUITE_P(Cases, IsOpposedTest,
                         ::testing::Values(OppositionCase{"PositiveAgainstNegative", 3, -1, true},
                                           OppositionCase{"ZeroOpposesNothing", 0, -5, false},
                                           OppositionCase{"BothPositive", 4, 9, false},
                                           OppositionCase{"BothNegative", -2, -2, false},
                                           OppositionCase{"ZeroAndZero", 0, 0, false},
                                           // |a| + |b| is 65535 and must not wrap at 16 bits.
                                           OppositionCase{"Extremes", INT16_MIN, INT16_MAX, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IsOpposedTest, AgreesWithTheMagnitudeRule) {
    // The defining rule: |a| + |b| - |a + b| >= 0.0001, the sum taken at 32 bits.
    const auto rule = [](int a, int b) {
        return static_cast<double>(std::abs(a) + std::abs(b)) - std::abs(a + b) >= 0.0001;
    };
    for (const int a :
         {INT16_MIN, INT16_MIN + 1, -300, -11, -10, -1, 0, 1, 2, 10, 299, INT16_MAX}) {
        for (const int b : {INT16_MIN, -10000, -5, -1, 0, 1, 7, 10000, INT16_MAX}) {
            EXPECT_EQ(IsOpposed(Low16(a), Low16(b)), rule(a, b)) << a << " and " << b;
        }
    }
}

NegotiationState StateWith(std::initializer_list<std::initializer_list<int>> opinions,
                           std::initializer_list<int> weights, int halfWeight = 0) {
    NegotiationState state;
    state.LobbyCount = static_cast<int>(opinions.size());
    int i = 1;
    for (const auto& row : opinions) {
        int j = 1;
        for (int value : row) state.Opinion[i][j++] = Low16(value);
        state.ProposalCount = j - 1;
        ++i;
    }
    i = 1;
    for (int weight : weights) state.Weight[i++] = Low8(weight);
    state.HalfWeight = halfWeight;
    return state;
}

TEST(ComputeTallyTest, ZeroOpinionCountsAgainst) {
    // Weights 3 and 2, opinions +1 and 0: 3 - 2 = 1.
    NegotiationState state = StateWith({{1}, {0}}, {3, 2});
    ComputeTally(state);
    EXPECT_EQ(state.Tally[1], 1);
}

TEST(ComputeSatisfactionTest, WeightlessLobbyLeavesEveryoneSatisfied) {
    NegotiationState state = StateWith({{5, -3, 0}}, {0});
    ComputeSatisfaction(state);
    for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(state.Tally[j], 0);
        EXPECT_EQ(state.Satisfied[1][j], 1) << "proposal " << j;
    }
}

TEST(ComputeSatisfactionTest, PartnerThresholds) {
    // HalfWeight 7: thresholds 7-5 = 2, 7-1 = 6, 7-9 = -2 -> 0.
    NegotiationState state = StateWith({{1}, {1}, {1}}, {5, 1, 9}, 7);
    ComputeSatisfaction(state);
    EXPECT_EQ(state.PartnerThreshold[1], 2);
    EXPECT_EQ(state.PartnerThreshold[2], 6);
    EXPECT_EQ(state.PartnerThreshold[3], 0);
    EXPECT_GT(state.Weight[3], state.PartnerThreshold[1]);
    EXPECT_GT(state.Weight[1], state.PartnerThreshold[3]);
    EXPECT_FALSE(state.Weight[1] > state.PartnerThreshold[2]);
}

TEST(ComputeSatisfactionTest, ThresholdUsesLowSixteenBitsOfHalfWeight) {
    // 65541 keeps 5 at 16 bits: 5 - 2 = 3.
    NegotiationState state = StateWith({{1}}, {2}, 65541);
    ComputeSatisfaction(state);
    EXPECT_EQ(state.PartnerThreshold[1], 3);
}

TEST(ComputeScoreTest, OpposedOpinionsCountNegative) {
    // Opinions +4 and -2 against tallies -1 and -3: -4 + 2 = -2.
    NegotiationState state = StateWith({{4, -2}}, {1});
    state.Tally[1] = -1;
    state.Tally[2] = -3;
    state.BestScore = InitialBestScore;
    RecordingReporter reporter;
    ComputeScore(state, reporter);
    EXPECT_EQ(state.Score, -2.0);
    EXPECT_EQ(reporter.scores, std::vector<std::string>{"-2"});
}

TEST(ComputeScoreTest, ShowsLowSixteenBitsOfTheScore) {
    // Two lobbies of satisfaction 30000 each: Score 60000, shown as 60000 - 65536 = -5536.
    NegotiationState state = StateWith({{30000}, {30000}}, {1, 1});
    ComputeTally(state);
    RecordingReporter reporter;
    ComputeScore(state, reporter);
    EXPECT_EQ(state.Score, 60000.0);
    EXPECT_EQ(reporter.scores.back(), "-5536");
}

TEST(ComputeScoreTest, LobbySatisfactionIsSummedAtSixteenBits) {
    // One lobby, 30000 + 30000 = 60000 wraps to -5536 before it reaches Score.
    NegotiationState state = StateWith({{30000, 30000}}, {1});
    ComputeTally(state);
    RecordingReporter reporter;
    ComputeScore(state, reporter);
    EXPECT_EQ(state.Score, -5536.0);
}

TEST(KeepBestTest, KeepsTheEarliestOfEqualScores) {
    NegotiationState state = StateWith({{1}}, {1});
    state.BestScore = InitialBestScore;
    state.Score = 5.0;
    KeepBest(state);
    EXPECT_EQ(state.BestOpinion[1][1], 1) << "the first score always replaces -60000";

    state.Opinion[1][1] = 7;
    KeepBest(state);
    EXPECT_EQ(state.BestOpinion[1][1], 1) << "an equal score must not replace the best state";

    state.Score = 6.0;
    KeepBest(state);
    EXPECT_EQ(state.BestOpinion[1][1], 7);
    EXPECT_EQ(state.BestScore, 6.0);
}

} // namespace
} // namespace concordix
