#include "run_analysis.h"

#include <gtest/gtest.h>

#include <stop_token>
#include <vector>

namespace concordix {
namespace {

// The three-lobby example.
DataTable ThreeLobbies() {
    DataTable table;
    table.lobbyCount = 3;
    table.proposalCount = 2;
    const int rows[3][3] = {{8, -1, 2}, {-1, 8, 2}, {-2, -2, 3}};
    for (int i = 1; i <= 3; ++i) {
        table.opinion[i][1] = rows[i - 1][0];
        table.opinion[i][2] = rows[i - 1][1];
        table.weight[i] = rows[i - 1][2];
    }
    return table;
}

TEST(RobustnessInStepsTest, StepsGrowFromTheFirstSampleAndEndAsOneStudy) {
    const DataTable table = ThreeLobbies();
    const RobustnessSettings settings{7, 3};
    std::vector<RobustnessPart> steps;
    ASSERT_TRUE(ComputeRobustnessInSteps(
        table, settings, 5000, 2, {}, [&](const RobustnessPart& part) { steps.push_back(part); }));
    // Steps of 1000, then 2000, then what is left.
    ASSERT_EQ(steps.size(), 3U);
    EXPECT_EQ(steps[0].range, (SampleRange{0, 1000}));
    EXPECT_EQ(steps[1].range, (SampleRange{0, 3000}));
    EXPECT_EQ(steps[2].range, (SampleRange{0, 5000}));
    EXPECT_EQ(steps[2], ComputeRobustness(table, settings, {0, 5000}, 1));
    EXPECT_EQ(steps[0], ComputeRobustness(table, settings, {0, 1000}, 1));
}

TEST(RobustnessInStepsTest, StoppedFirstShowsNothing) {
    std::stop_source stop;
    stop.request_stop();
    int steps = 0;
    EXPECT_FALSE(ComputeRobustnessInSteps(ThreeLobbies(), {}, 5000, 1, stop.get_token(),
                                          [&](const RobustnessPart&) { ++steps; }));
    EXPECT_EQ(steps, 0);
}

TEST(RunOnCopyTest, RunsAsComputeDoesWithItsLog) {
    // The worked example: ten exchanges, the first one's state kept as After.
    const NegotiationState run = RunOnCopy(ThreeLobbies());
    EXPECT_EQ(run.ExchangeCount, 10);
    EXPECT_EQ(run.Log.count(), 10);
    EXPECT_EQ(run.BestScore, 14.0);
    EXPECT_EQ(run.BestOpinion[1][2], 1);
    EXPECT_EQ(run.InitialOpinion[1][2], -1);
}

} // namespace
} // namespace concordix
