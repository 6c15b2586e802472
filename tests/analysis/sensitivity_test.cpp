#include "analysis/sensitivity.h"

#include "engine/result_table.h"
#include "tests/support/table_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace concordix {
namespace {

using testing::CompletedRun;
using testing::TableOf;

// The After decisions of a table, from a fresh state committed as "Compute"
// commits it: nothing can leak from one trial into the next.
std::vector<bool> AfterDecisions(const DataTable& table) {
    const CompletedRun run(table);
    const ResultSummary after = SummarizeResult(run.core, run.core.BestOpinion);
    std::vector<bool> accepted;
    for (int j = 1; j <= table.proposalCount; ++j) accepted.push_back(after.accepted(j));
    return accepted;
}

// One input of a table: an opinion or a weight.
using Cell = std::function<std::int32_t&(DataTable&)>;

// Tries every value from low to high but the current one, each in a fresh run.
InputSensitivity ByFreshRuns(const DataTable& table, const Cell& cell, std::int32_t low,
                             std::int32_t high) {
    const std::vector<bool> unchanged = AfterDecisions(table);
    DataTable trial = table;
    InputSensitivity expected;
    expected.current = cell(trial);
    std::vector<std::int32_t> flipping;
    for (std::int32_t value = low; value <= high; ++value) {
        if (value == expected.current) continue;
        ++expected.tried;
        cell(trial) = value;
        if (AfterDecisions(trial) != unchanged) flipping.push_back(value);
    }
    expected.flips = static_cast<int>(flipping.size());
    // Closest first; among equally close, the lower.
    const std::int64_t current = expected.current;
    std::sort(flipping.begin(), flipping.end(), [current](std::int32_t x, std::int32_t y) {
        const std::int64_t dx = std::abs(x - current);
        const std::int64_t dy = std::abs(y - current);
        return dx != dy ? dx < dy : x < y;
    });
    if (!flipping.empty()) expected.nearest = flipping.front();
    return expected;
}

TEST(SensitivityTest, EveryInputAsFreshRunsOfTheChangedTableGiveIt) {
    // Two lobbies trade in this table, and lobby 2's weight of 200 is stored as
    // -56 while its whole value enters TotalWeight: a trial weight replaces the
    // whole value, not the stored one.
    const DataTable table = TableOf({{8, -1, 3, 4}, {-1, 8, -2, 200}, {-2, -2, 5, 3}});
    const SensitivityMap map = AnalyzeSensitivity(table);
    ASSERT_EQ(map.opinions.size(), 3u);
    ASSERT_EQ(map.weights.size(), 3u);
    int flipping = 0;
    for (int i = 1; i <= 3; ++i) {
        const auto& row = map.opinions[static_cast<std::size_t>(i - 1)];
        ASSERT_EQ(row.size(), 3u);
        for (int j = 1; j <= 3; ++j) {
            const Cell opinion = [i, j](DataTable& t) -> std::int32_t& { return t.opinion[i][j]; };
            const InputSensitivity expected = ByFreshRuns(table, opinion, -10, 10);
            EXPECT_EQ(row[static_cast<std::size_t>(j - 1)], expected)
                << "opinion of lobby " << i << " on proposal " << j;
            flipping += expected.flips > 0 ? 1 : 0;
        }
        const Cell weight = [i](DataTable& t) -> std::int32_t& { return t.weight[i]; };
        const InputSensitivity expected = ByFreshRuns(table, weight, 0, 127);
        EXPECT_EQ(map.weights[static_cast<std::size_t>(i - 1)], expected)
            << "weight of lobby " << i;
        flipping += expected.flips > 0 ? 1 : 0;
    }
    EXPECT_GT(flipping, 3) << "the table must make several inputs decisive";
}

TEST(SensitivityTest, ANearestFlipOnBothSidesIsTheLower) {
    // Found by search: lobby 1's 5 on proposal 1 flips the outcome at 0 and at
    // 10, and at nothing closer.
    const DataTable table = TableOf({{5, 10, 4}, {-10, 2, 5}, {3, -9, 4}});
    DataTable atTen = table;
    atTen.opinion[1][1] = 10;
    ASSERT_NE(AfterDecisions(atTen), AfterDecisions(table));
    const InputSensitivity input = AnalyzeSensitivity(table).opinions[0][0];
    EXPECT_EQ(input.nearest, 0);
    const Cell opinion = [](DataTable& t) -> std::int32_t& { return t.opinion[1][1]; };
    EXPECT_EQ(input, ByFreshRuns(table, opinion, -10, 10));
}

TEST(SensitivityTest, SkipsOnlyTheValueTheGridShows) {
    // Opinion 70000 is stored as 4464 and weight 200 as -56: neither is a
    // tried value, so every value is tried.
    const SensitivityMap map = AnalyzeSensitivity(TableOf({{70000, 5, 200}, {-3, 2, 4}}));
    EXPECT_EQ(map.opinions[0][0].current, 70000);
    EXPECT_EQ(map.opinions[0][0].tried, 21);
    EXPECT_EQ(map.opinions[0][1].tried, 20);
    EXPECT_EQ(map.weights[0].current, 200);
    EXPECT_EQ(map.weights[0].tried, 128);
    EXPECT_EQ(map.weights[1].tried, 127);
}

TEST(SensitivityTest, ThreeLobbiesHingeOnTheTradersOpinions) {
    // After accepts both proposals only because lobbies 1 and 2 trade: lobby
    // 1's 8 on proposal 1 must beat lobby 2's |-1| there, and lobby 1 must be
    // for it to be opposed to its rejection. At 1 or below no trade qualifies
    // and both proposals stay rejected.
    const SensitivityMap map = AnalyzeSensitivity(testing::ThreeLobbies());
    // From 2 to 10 the trade goes on: -10 to 1 are the 12 values that flip.
    const InputSensitivity& lobby1OnP1 = map.opinions[0][0];
    EXPECT_EQ(lobby1OnP1.flips, 12);
    ASSERT_TRUE(lobby1OnP1.nearest.has_value());
    EXPECT_EQ(*lobby1OnP1.nearest, 1);
}

TEST(SensitivityTest, RanksTheNearestFlipsFirstThenTheMostFlips) {
    const SensitivityMap map = AnalyzeSensitivity(testing::TownCouncil());
    std::vector<DecisiveInput> flipping;
    for (int i = 1; i <= 8; ++i) {
        for (int j = 1; j <= 10; ++j) {
            const InputSensitivity& input =
                map.opinions[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
            if (input.flips > 0) flipping.push_back({DecisiveInput::Kind::Opinion, i, j, input});
        }
    }
    for (int i = 1; i <= 8; ++i) {
        const InputSensitivity& input = map.weights[static_cast<std::size_t>(i - 1)];
        if (input.flips > 0) flipping.push_back({DecisiveInput::Kind::Weight, i, 0, input});
    }
    ASSERT_GT(flipping.size(), 10u) << "the ranking must have to choose";
    ASSERT_EQ(map.mostDecisive.size(), 10u);

    const auto distance = [](const DecisiveInput& input) {
        return std::abs(std::int64_t{*input.sensitivity.nearest} - input.sensitivity.current);
    };
    for (std::size_t k = 1; k < map.mostDecisive.size(); ++k) {
        const DecisiveInput& x = map.mostDecisive[k - 1];
        const DecisiveInput& y = map.mostDecisive[k];
        EXPECT_TRUE(distance(x) < distance(y) ||
                    (distance(x) == distance(y) && x.sensitivity.flips >= y.sensitivity.flips))
            << "rank " << k;
    }
    // Nothing left out ranks above the last one kept.
    const DecisiveInput& last = map.mostDecisive.back();
    for (const DecisiveInput& input : flipping) {
        if (std::find(map.mostDecisive.begin(), map.mostDecisive.end(), input) !=
            map.mostDecisive.end()) {
            continue;
        }
        EXPECT_TRUE(distance(input) > distance(last) ||
                    (distance(input) == distance(last) &&
                     input.sensitivity.flips <= last.sensitivity.flips));
    }
}

TEST(SensitivityTest, NoLobbiesGiveAnEmptyMap) {
    const SensitivityMap map = AnalyzeSensitivity(DataTable{});
    EXPECT_TRUE(map.opinions.empty());
    EXPECT_TRUE(map.weights.empty());
    EXPECT_TRUE(map.mostDecisive.empty());
}

} // namespace
} // namespace concordix
