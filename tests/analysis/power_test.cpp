#include "analysis/power.h"
#include "tests/support/table_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace concordix {
namespace {

using testing::TableOf;

// A table with no proposals: only the weights matter here.
DataTable WithWeights(const std::vector<std::int32_t>& weights) {
    std::vector<std::vector<std::int32_t>> rows;
    for (const std::int32_t weight : weights) rows.push_back({weight});
    return TableOf(rows);
}

PowerIndices IndicesOf(const PowerAnalysis& analysis) {
    EXPECT_TRUE(analysis.indices.has_value());
    return analysis.indices.value_or(PowerIndices{});
}

TEST(PowerTest, ThreeLobbiesOfTwoTwoAndThree) {
    // Total 7: a set passes with 4 or more. Each lobby is critical in the two
    // pairs it belongs to ({1,2} and {1,3} for lobby 1) and not in {1,2,3}.
    const PowerAnalysis analysis = AnalyzePower(testing::ThreeLobbies());
    const PowerIndices power = IndicesOf(analysis);
    ASSERT_TRUE(power.weightShare.has_value());
    EXPECT_EQ(*power.weightShare, (std::vector<double>{2.0 / 7, 2.0 / 7, 3.0 / 7}));
    EXPECT_EQ(power.banzhafSwings, (std::vector<std::int64_t>{2, 2, 2}));
    EXPECT_EQ(power.banzhaf, (std::vector<double>{1.0 / 3, 1.0 / 3, 1.0 / 3}));
    EXPECT_EQ(power.shapleyShubik, (std::vector<double>{1.0 / 3, 1.0 / 3, 1.0 / 3}));
    EXPECT_TRUE(power.powerless.empty());
    EXPECT_FALSE(power.decidesAlone.has_value());
    EXPECT_TRUE(analysis.narrowed.empty());
}

TEST(PowerTest, TownCouncilSwings) {
    const PowerIndices power = IndicesOf(AnalyzePower(testing::TownCouncil()));
    // Weights 10, 10, 2, 2, 2, 3, 6, 4: the lobby of 3 swings as often as those of 2.
    EXPECT_EQ(power.banzhafSwings, (std::vector<std::int64_t>{64, 64, 12, 12, 12, 12, 44, 20}));
    // 240 swings in all.
    EXPECT_DOUBLE_EQ(power.banzhaf[0], 64.0 / 240);
    EXPECT_DOUBLE_EQ(std::accumulate(power.shapleyShubik.begin(), power.shapleyShubik.end(), 0.0),
                     1.0);
}

// Shapley-Shubik by its definition: every order of arrival, one by one.
std::vector<double> ShapleyShubikByOrders(const std::vector<std::int32_t>& weights) {
    const std::int64_t total = std::accumulate(weights.begin(), weights.end(), std::int64_t{0});
    std::vector<int> order(weights.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<double> pivots(weights.size(), 0.0);
    double orders = 0;
    do {
        ++orders;
        std::int64_t arrived = 0;
        // The empty set passing means nobody is pivotal.
        if (2 * arrived >= total) continue;
        for (const int lobby : order) {
            arrived += weights[static_cast<std::size_t>(lobby)];
            if (2 * arrived >= total) {
                ++pivots[static_cast<std::size_t>(lobby)];
                break;
            }
        }
    } while (std::next_permutation(order.begin(), order.end()));
    for (double& share : pivots) share /= orders;
    return pivots;
}

TEST(PowerTest, ShapleyShubikCountsEveryOrderOfArrival) {
    const std::vector<std::vector<std::int32_t>> cases = {
        {5, 3, 2}, {7, 1, 1, 1, 1, 1}, {4, 0, 4, 3}, {1, 2, 3, 4, 5, 6, 7}, {127, 1, 126}};
    for (const auto& weights : cases) {
        const std::vector<double> expected = ShapleyShubikByOrders(weights);
        const PowerIndices power = IndicesOf(AnalyzePower(WithWeights(weights)));
        ASSERT_EQ(power.shapleyShubik.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_DOUBLE_EQ(power.shapleyShubik[k], expected[k])
                << "lobby " << k + 1 << " of " << ::testing::PrintToString(weights);
        }
    }
}

struct PowerCase {
    const char* name = "";
    std::vector<std::int32_t> weights{};
    // Expected; no swings when the indices are not defined.
    std::optional<std::vector<std::int64_t>> swings{};
    bool shareDefined = true;
    std::vector<int> powerless{};
    std::optional<int> decidesAlone{};
    std::vector<int> negative{};
    std::vector<NarrowedWeight> narrowed{};

    friend void PrintTo(const PowerCase& c, std::ostream* os) { *os << c.name; }
};

class PowerEdgeTest : public ::testing::TestWithParam<PowerCase> {};

TEST_P(PowerEdgeTest, GivesWhatTheDefinitionsGive) {
    const PowerCase& c = GetParam();
    const PowerAnalysis analysis = AnalyzePower(WithWeights(c.weights));
    EXPECT_EQ(analysis.negativeWeights, c.negative);
    EXPECT_EQ(analysis.narrowed, c.narrowed);
    ASSERT_EQ(analysis.indices.has_value(), c.swings.has_value());
    if (!c.swings) return;
    const PowerIndices& power = *analysis.indices;
    EXPECT_EQ(power.banzhafSwings, *c.swings);
    EXPECT_EQ(power.weightShare.has_value(), c.shareDefined);
    EXPECT_EQ(power.powerless, c.powerless);
    EXPECT_EQ(power.decidesAlone, c.decidesAlone);
    const double banzhafSum = std::accumulate(power.banzhaf.begin(), power.banzhaf.end(), 0.0);
    const double shapleySum =
        std::accumulate(power.shapleyShubik.begin(), power.shapleyShubik.end(), 0.0);
    const bool anyoneSwings = c.powerless.size() < c.weights.size();
    EXPECT_DOUBLE_EQ(banzhafSum, anyoneSwings ? 1.0 : 0.0);
    EXPECT_DOUBLE_EQ(shapleySum, anyoneSwings ? 1.0 : 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PowerEdgeTest,
    ::testing::Values(
        // 51 against 49: lobby 1 passes alone and blocks alone; it swings in {1} and {1, 2}.
        PowerCase{.name = "MajorityDecidesAlone",
                  .weights = {51, 49},
                  .swings = {{2, 0}},
                  .powerless = {2},
                  .decidesAlone = 1},
        // Total 7, a set passes with 4: any two of lobbies 1, 3 and 4. The zero
        // weight changes no set's outcome: no swing, no power.
        PowerCase{.name = "ZeroWeight",
                  .weights = {3, 0, 2, 2},
                  .swings = {{4, 0, 4, 4}},
                  .powerless = {2}},
        // Every set passes, the empty one too: nobody is ever needed.
        PowerCase{.name = "AllWeightsZero",
                  .weights = {0, 0, 0},
                  .swings = {{0, 0, 0}},
                  .shareDefined = false,
                  .powerless = {1, 2, 3}},
        PowerCase{.name = "SingleLobby", .weights = {4}, .swings = {{1}}, .decidesAlone = 1},
        PowerCase{.name = "SingleWeightlessLobby",
                  .weights = {0},
                  .swings = {{0}},
                  .shareDefined = false,
                  .powerless = {1}},
        PowerCase{.name = "NoLobbies", .weights = {}, .swings = {{}}, .shareDefined = false},
        // 2 against 2 passes: each lobby is critical in the three pairs it is in.
        PowerCase{.name = "TieWithEvenTotal", .weights = {1, 1, 1, 1}, .swings = {{3, 3, 3, 3}}},
        PowerCase{.name = "NegativeWeight", .weights = {5, -1, 2}, .negative = {2}},
        // 200 is stored as 200 - 256 = -56: negative, so power is not defined either.
        PowerCase{.name = "NarrowedToNegative",
                  .weights = {200, 3},
                  .negative = {1},
                  .narrowed = {{1, 200, -56}}},
        // 300 is stored as 300 - 256 = 44, which 50 outweighs alone.
        PowerCase{.name = "NarrowedWeightCountsAsStored",
                  .weights = {300, 50},
                  .swings = {{0, 2}},
                  .powerless = {1},
                  .decidesAlone = 2,
                  .narrowed = {{1, 300, 44}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace concordix
