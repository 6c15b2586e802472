/*
 * Exercises the negotiation's rules one at a time: when two values oppose, how votes, satisfaction
 * flags, partner thresholds and scores are computed, and when the best state is replaced.
 * StateWith builds the small states that most tests start from. A score depends on the tallies
 * already in the state, so a test fills Tally, through ComputeTally or by hand, before it builds a
 * ScoreTracker. Many cases sit at the edges of the narrow types, where sums and negations wrap.
 */
#include "engine/fixed_width.h"
#include "engine/rules.h"
#include "tests/engine/recording_reporter.h"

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
    // Each case lists one order of the pair, and this covers the other.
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

// Compares the sign test with the arithmetic it stands for. For 7 and -5 the rule gives 12 - 2 =
// 10, so they oppose; for 7 and 1 it gives 8 - 8 = 0, so they do not.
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

// Fills the slots from 1 up, one row per lobby. The rows must be equally long, because the last
// one decides ProposalCount. HalfWeight is taken as given and not worked out from the weights, and
// Tally is left for the test to fill.
NegotiationState StateWith(const std::vector<std::vector<int>>& opinions,
                           const std::vector<int>& weights, int halfWeight = 0) {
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
    // Weights are kept in 8 bits, so 200 is stored as 200 - 256 = -56.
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

// With no weight the tally is 0, and 0 opposes nothing, so the flags are 1 whatever the opinion's
// sign.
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
    // A partner's weight must be strictly above the other lobby's threshold. Lobby 3 (9 > 2) can
    // partner lobby 1 and lobby 1 (5 > 0) can partner lobby 3, but lobby 1 (5 against 6) cannot
    // partner lobby 2.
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
    // The tallies are set by hand, since ComputeTally would give 1 and -1 here and both opinions
    // would agree with them.
    state.Tally[1] = -1;
    state.Tally[2] = -3;
    state.BestScore = InitialBestScore;
    RecordingReporter reporter;
    ComputeScore(state, ScoreTracker(state), reporter);
    EXPECT_EQ(state.Score, -2.0);
    EXPECT_EQ(reporter.scores, std::vector<std::string>{"-2"});
}

TEST(ComputeScoreTest, ShowsLowSixteenBitsOfTheScore) {
    // Two lobbies of satisfaction 30000 each: Score 60000, shown as 60000 - 65536 = -5536.
    NegotiationState state = StateWith({{30000}, {30000}}, {1, 1});
    ComputeTally(state);
    RecordingReporter reporter;
    ComputeScore(state, ScoreTracker(state), reporter);
    EXPECT_EQ(state.Score, 60000.0);
    EXPECT_EQ(reporter.scores.back(), "-5536");
}

TEST(ComputeScoreTest, LobbySatisfactionIsSummedAtSixteenBits) {
    // One lobby, 30000 + 30000 = 60000 wraps to -5536 before it reaches Score.
    NegotiationState state = StateWith({{30000, 30000}}, {1});
    // Both lobbies vote for, so the tally is 2 and nothing is opposed: the whole magnitudes add
    // up.
    ComputeTally(state);
    RecordingReporter reporter;
    ComputeScore(state, ScoreTracker(state), reporter);
    EXPECT_EQ(state.Score, -5536.0);
}

struct TrackerCase {
    const char* name;
    std::vector<std::vector<int>> opinions;
    std::vector<int> weights;

    // Makes a failing case print its name instead of the raw bytes or contents of its tables.
    friend void PrintTo(const TrackerCase& c, std::ostream* os) { *os << c.name; }
};

class ScoreTrackerTest : public ::testing::TestWithParam<TrackerCase> {};

// What ComputeTally and the lobbies' 16-bit satisfactions give from scratch.
std::int32_t ScoreFromScratch(NegotiationState& state) {
    // Overwrites the state's Tally as well as returning the score. The test below relies on this
    // to compare the tallies too.
    ComputeTally(state);
    std::int32_t score = 0;
    for (int i = 1; i <= state.LobbyCount; ++i) {
        // Each lobby's satisfaction wraps at 16 bits on its own, while the sum over the lobbies is
        // kept at 32.
        score += LobbySatisfaction(state.Opinion, state.Tally, i, state.ProposalCount);
    }
    return score;
}

// Moves two states in step: the tracker updates one after each reversal, and the other is counted
// again from nothing. In EverydayOpinions the tallies start at 5, 3, -5 and the score at 2 + 4 +
// 17 = 23. Reversing lobby 1 on proposal 1 takes the first tally to -3 - 2 + 4 = -1, and the score
// to 2 + 8 + 9 = 19.
TEST_P(ScoreTrackerTest, EveryReversalGivesWhatCountingAgainGives) {
    NegotiationState state = StateWith(GetParam().opinions, GetParam().weights);
    ComputeTally(state);
    ScoreTracker tracker(state);
    // The copy keeps the scratch count from touching the state that the tracker follows.
    NegotiationState scratch = state;
    ASSERT_EQ(tracker.score(), ScoreFromScratch(scratch));
    // Every cell once, then every cell again: each decision moves and moves back.
    for (int round = 0; round < 2; ++round) {
        for (int i = 1; i <= state.LobbyCount; ++i) {
            for (int j = 1; j <= state.ProposalCount; ++j) {
                tracker.reverseOpinion(state, i, j);
                // Negated at 32 bits and then narrowed, so -32768 becomes 32768 and wraps back to
                // -32768 instead of overflowing.
                scratch.Opinion[i][j] = Low16(-std::int32_t{scratch.Opinion[i][j]});
                const std::int32_t expected = ScoreFromScratch(scratch);
                ASSERT_EQ(state.Opinion, scratch.Opinion);
                ASSERT_EQ(state.Tally, scratch.Tally) << "after reversing " << i << ", " << j;
                ASSERT_EQ(tracker.score(), expected) << "after reversing " << i << ", " << j;
            }
        }
    }
}

// The cases differ in whether a lobby's sum of magnitudes can leave the 16-bit range, and in the
// sign of the weights. In NegativeWeights, 200 is stored as -56.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreTrackerTest,
    ::testing::Values(
        TrackerCase{"EverydayOpinions", {{5, -3, 0}, {-2, 7, 1}, {4, 4, -9}}, {3, 2, 4}},
        // Lobby 1's magnitudes add up to 32767: its satisfaction can reach 32767, no further.
        TrackerCase{"JustBelowWrap", {{16383, 16384}, {-1, -1}}, {1, 2}},
        // 32768: when lobby 1 agrees with both decisions its satisfaction wraps to -32768.
        TrackerCase{"ReachesWrap", {{16384, 16384}, {-1, -1}}, {2, 1}},
        // -32768 negates to itself; its magnitude alone reaches 2^15.
        TrackerCase{"MinimumOpinion", {{INT16_MIN, 3}, {2, -5}}, {1, 1}},
        // A zero tally opposes nobody: every lobby counts its magnitude.
        TrackerCase{"TiedVotes", {{4, -6}, {-4, 6}}, {5, 5}},
        // Negative and narrowed weights move the tally the other way.
        TrackerCase{"NegativeWeights", {{3, -2}, {-1, 8}, {6, 6}}, {-4, 200, -128}}),
    [](const auto& info) { return std::string(info.param.name); });

// Score is set by hand, so only the comparison is tested. BestOpinion shows which state was kept:
// 1 is the first one, 7 the later one.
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
