#include "analysis/run_analysis.h"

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

// Ten million samples: the steps double up to MaxStepSamples and no further,
// so that the part done is shown as often at the end as in the middle.
TEST(RobustnessInStepsTest, AHugeStudyGoesInStepsThatStaySmall) {
    const std::vector<SampleRange> steps = StudySteps(10'000'000);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), (SampleRange{0, FirstStepSamples}));
    EXPECT_EQ(steps[1], (SampleRange{1000, 2000}));
    std::int64_t next = 0;
    for (const SampleRange& step : steps) {
        EXPECT_EQ(step.first, next);
        EXPECT_GE(step.count, 1);
        EXPECT_LE(step.count, MaxStepSamples);
        next = step.end();
    }
    EXPECT_EQ(next, 10'000'000);
    // 1000 + 2000 + ... + 16000 = 31000 in five steps, then 16384 at a time.
    EXPECT_EQ(steps.size(), 5U + (10'000'000 - 31'000 + MaxStepSamples - 1) / MaxStepSamples);
    EXPECT_EQ(StudySteps(0), (std::vector<SampleRange>{{0, 0}}));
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
