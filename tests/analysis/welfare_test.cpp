#include "analysis/welfare.h"
#include "tests/support/table_fixture.h"

#include <gtest/gtest.h>

namespace concordix {
namespace {

using testing::CompletedRun;
using testing::TableOf;

TEST(WelfareTest, ThreeLobbiesTradeAwayWhatTheyFirstWanted) {
    // Before both proposals fail (votes -3): lobby 1 loses its 8 and keeps its -1
    // rejected, -8 + 1 = -7; lobby 3 gets both rejections, 2 + 2 = 4. After both
    // pass: the signs turn, 7, 7 and -4. Each round trades there and back.
    const CompletedRun run(testing::ThreeLobbies());
    const WelfareAnalysis welfare = AnalyzeWelfare(run.core, run.log);

    EXPECT_EQ(welfare.before, (std::vector<std::int64_t>{-7, -7, 4}));
    EXPECT_EQ(welfare.after, (std::vector<std::int64_t>{7, 7, -4}));
    EXPECT_EQ(welfare.totalBefore, -10);
    EXPECT_EQ(welfare.totalAfter, 10);
    EXPECT_EQ(welfare.worseOff, std::vector<int>{3});
    // Opinion sums 8 - 1 - 2 = 5 on each proposal: accept both, 5 + 5 = 10.
    EXPECT_EQ(welfare.efficientAccepted, (std::vector<bool>{true, true}));
    EXPECT_EQ(welfare.efficientTotal, 10);
    const std::vector<std::int64_t> alternating{10, -10, 10, -10, 10, -10, 10, -10, 10, -10};
    EXPECT_EQ(welfare.perExchange, alternating);
    // The first exchange raises -10 (Before) to 10; every second one lowers it back.
    EXPECT_EQ(welfare.loweringExchanges, (std::vector<int>{2, 4, 6, 8, 10}));
}

TEST(WelfareTest, TownCouncilReachesTheEfficientTotalAtTheExpenseOfThree) {
    const CompletedRun run(testing::TownCouncil());
    const WelfareAnalysis welfare = AnalyzeWelfare(run.core, run.log);
    EXPECT_EQ(welfare.totalBefore, 146);
    EXPECT_EQ(welfare.totalAfter, 158);
    EXPECT_EQ(welfare.efficientTotal, 158);
    EXPECT_EQ(welfare.worseOff, (std::vector<int>{3, 7, 8}));
    ASSERT_EQ(welfare.perExchange.size(), static_cast<std::size_t>(run.log.count()));
    // The exchange whose state is After leaves the After total.
    EXPECT_EQ(welfare.perExchange[static_cast<std::size_t>(run.log.bestExchange - 1)], 158);
}

TEST(WelfareTest, ReplaysTheLogFromWhereTheRunStarted) {
    // A save of edited typed data writes Opinion but not InitialOpinion, so the
    // next run can start elsewhere: here lobby 3's -2 on proposal 1 became 0,
    // which does not vote. The run still trades there and back; when it is
    // back, proposal 1 passes on a vote of 2 - 2 = 0 and proposal 2 fails:
    // judged by the first opinions (sums 5 and 5), 5 - 5 = 0, not -10.
    CompletedRun run(testing::ThreeLobbies());
    run.core.Opinion[3][1] = 0;
    run.runAgain();
    const WelfareAnalysis welfare = AnalyzeWelfare(run.core, run.log);
    EXPECT_EQ(welfare.totalBefore, -10);
    EXPECT_EQ(welfare.perExchange, (std::vector<std::int64_t>{10, 0, 10, 0, 10, 0, 10, 0, 10, 0}));
    EXPECT_EQ(welfare.loweringExchanges, (std::vector<int>{2, 4, 6, 8, 10}));
}

struct WelfareCase {
    const char* name;
    DataTable table;
    std::vector<std::int64_t> before;
    std::vector<std::int64_t> after;
    std::vector<int> worseOff;
    std::vector<bool> efficientAccepted;
    std::int64_t efficientTotal;
    std::size_t exchanges;

    friend void PrintTo(const WelfareCase& c, std::ostream* os) { *os << c.name; }
};

class WelfareEdgeTest : public ::testing::TestWithParam<WelfareCase> {};

TEST_P(WelfareEdgeTest, GivesWhatTheDefinitionsGive) {
    const WelfareCase& c = GetParam();
    const CompletedRun run(c.table);
    const WelfareAnalysis welfare = AnalyzeWelfare(run.core, run.log);
    EXPECT_EQ(welfare.before, c.before);
    EXPECT_EQ(welfare.after, c.after);
    EXPECT_EQ(welfare.worseOff, c.worseOff);
    EXPECT_EQ(welfare.efficientAccepted, c.efficientAccepted);
    EXPECT_EQ(welfare.efficientTotal, c.efficientTotal);
    EXPECT_EQ(welfare.perExchange.size(), c.exchanges);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WelfareEdgeTest,
    ::testing::Values(
        // Lobby 1 weighs nothing: the votes are lobby 2's, -2 (NO) and +2 (YES).
        // It is still judged: 5 rejected and -3 accepted, -5 - 3 = -8. Only lobby
        // 1 is opposed, so nobody trades. Sums 1 and 3: accept both, 4.
        WelfareCase{"ZeroWeight",
                    TableOf({{5, -3, 0}, {-4, 6, 2}}),
                    {-8, 10},
                    {-8, 10},
                    {},
                    {true, true},
                    4,
                    0},
        // Every vote is 0 and a vote of 0 accepts: 3 - 2 = 1 and -1 + 4 = 3.
        // The engine's tallies of 0 oppose nobody: no exchange.
        WelfareCase{"AllWeightsZero",
                    TableOf({{3, -2, 0}, {-1, 4, 0}}),
                    {1, 3},
                    {1, 3},
                    {},
                    {true, true},
                    4,
                    0},
        // One lobby decides as it wishes: 4 + 7 + 0, the most there is.
        WelfareCase{
            "SingleLobby", TableOf({{4, -7, 0, 3}}), {11}, {11}, {}, {true, false, true}, 11, 0},
        // Lobby 1's weight -3 votes against what it wants: -3 - 1 = -4 and
        // -3 + 1 = -2, both rejected; 5 and 2 rejected give lobby 1 -7.
        WelfareCase{"NegativeWeight",
                    TableOf({{5, 2, -3}, {-4, 1, 1}}),
                    {-7, 3},
                    {-7, 3},
                    {},
                    {true, true},
                    4,
                    0},
        // Nothing to decide: every satisfaction is 0.
        WelfareCase{"NoProposals", TableOf({{2}, {3}}), {0, 0}, {0, 0}, {}, {}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace concordix
