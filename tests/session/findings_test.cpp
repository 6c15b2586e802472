#include "session/findings.h"

#include "analysis/run_analysis.h"

#include <gtest/gtest.h>

namespace concordix {
namespace {

TEST(FindingsTest, ListsReadAsWords) {
    EXPECT_EQ(InWords({}), "");
    EXPECT_EQ(InWords({"Greens"}), "Greens");
    EXPECT_EQ(InWords({"Greens", "Shops"}), "Greens and Shops");
    EXPECT_EQ(InWords({"Greens", "Shops", "Drivers"}), "Greens, Shops and Drivers");
}

// The runner's lines and the window's sentences say a spread and a share in
// the same words and digits: 14.25 is exactly between two tenths and is
// rounded as printf rounds it, to the even one.
TEST(FindingsTest, TheRunnerAndTheWindowsGiveAStudyTheSameNumbers) {
    RobustnessSummary summary;
    summary.samples = 4;
    summary.noise = 1;
    summary.seed = 1;
    summary.acceptedShare = {0.5};
    summary.total = {.mean = 14.25, .sd = 0.0, .min = 14, .max = 15};
    summary.tradingHurtShare = 0.25;
    const std::vector<std::string> lines = RobustnessLines({}, summary);
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[2], "  After total: mean 14.2, standard deviation 0.0, from 14 to 15");
    EXPECT_EQ(lines[3], "  Trading lowered the true total in 25.0% of the samples");
    EXPECT_EQ(RobustnessFindings(summary, false),
              (std::vector<std::string>{"After total over 4 samples so far: mean 14.2, standard "
                                        "deviation 0.0, from 14 to 15.",
                                        "Trading lowered the true total in 25.0 % of the "
                                        "samples."}));
}

} // namespace
} // namespace concordix

namespace concordix {
namespace {

// A = 5 and B = -5, weights 1 and 1: the vote is tied and accepted. The table
// counts B as not opposed (+5 each, "Tot = 10"); the true total judges B by
// its -5 (5 - 5 = 0).
TEST(TiedVotesFindingTest, SaysWhyTheTablesTotalDiffersFromTheTrueTotal) {
    DataTable table;
    table.lobbyCount = 2;
    table.proposalCount = 1;
    table.opinion[1][1] = 5;
    table.opinion[2][1] = -5;
    table.weight[1] = 1;
    table.weight[2] = 1;
    const NegotiationState run = RunOnCopy(table);
    const WelfareAnalysis welfare = AnalyzeWelfare(run, run.Log);
    EXPECT_EQ(TiedVotesFinding(run, welfare),
              "1 vote is tied Before: the tables accept a tied proposal and count no lobby as "
              "opposed to it, so their total Before is 10, while the true total, which judges "
              "every lobby by its first opinion, is 0.");
    table.weight[2] = 2;
    const NegotiationState untied = RunOnCopy(table);
    EXPECT_EQ(TiedVotesFinding(untied, AnalyzeWelfare(untied, untied.Log)), "");
}

} // namespace
} // namespace concordix
