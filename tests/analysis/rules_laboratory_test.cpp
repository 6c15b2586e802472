#include "analysis/rules_laboratory.h"

#include "analysis/decisions.h"
#include "analysis/run_analysis.h"
#include "analysis/welfare.h"
#include "tests/support/table_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace concordix {
namespace {

using testing::TableOf;

// The vote-trading paradox, examples/vote-trading-paradox.csv: weights 1.
DataTable Paradox() {
    return TableOf(
        {{-6, -7, -5, 4, -6, 8, 1}, {-9, 9, -9, -2, -1, -6, 1}, {-7, -7, 9, 2, 7, -9, 1}});
}

// bench/long-trading.txt: 18 trades in first order, and many ends over random orders.
DataTable LongTrading() {
    return TableOf({{-10, -2, -2, 7, -5, 4, 0, 0, -7, -5, 7},
                    {-9, -4, 2, -9, 7, 5, -7, -3, 6, 4, 7},
                    {-3, -8, -3, 10, 4, 1, 9, -4, -6, -5, 6},
                    {-2, 10, 1, 9, -6, 1, -2, 7, 7, 8, 9},
                    {-1, -9, -10, 6, 6, -2, 5, 2, -6, -8, 9},
                    {4, -2, 0, -4, 5, 3, -4, -1, 7, 1, 3},
                    {1, 2, -2, -6, -3, 10, -3, -9, 2, 5, 10},
                    {10, 0, 10, 3, -6, -4, 8, -8, 6, 7, 9}});
}

// Two exchanges compete for lobby 2's vote on proposal 2; see TwoOrdersEndDifferently.
DataTable TwoEnds() { return TableOf({{-4, -1, 2, 1}, {5, -4, -5, 1}, {-1, 5, 4, 1}}); }

RulesSettings Settings(std::int64_t orders, const DecisionRule& rule = {}) {
    return {.decision = rule, .orders = orders, .seed = 1};
}

const RulesLaboratory& Lab(const RulesAnalysis& analysis) {
    EXPECT_TRUE(analysis.laboratory.has_value());
    static const RulesLaboratory none;
    return analysis.laboratory ? *analysis.laboratory : none;
}

std::vector<bool> Accepting(std::initializer_list<int> proposals, int count) {
    std::vector<bool> accepted(static_cast<std::size_t>(count), false);
    for (const int j : proposals) accepted[static_cast<std::size_t>(j - 1)] = true;
    return accepted;
}

TEST(RulesLaboratoryTest, TheParadoxWorkedByHand) {
    const RulesAnalysis analysis = AnalyzeRules(Paradox(), Settings(200), 1);
    const RulesLaboratory& lab = Lab(analysis);
    // Sincere votes, 2 against 1 on every proposal but 4 (for 1 and 3):
    // only proposal 4 passes. Lobby 1 gets 6 + 7 + 5 + 4 + 6 - 8 = 20,
    // lobby 2 9 - 9 + 9 - 2 + 1 + 6 = 14, lobby 3 7 + 7 - 9 + 2 - 7 + 9 = 9.
    EXPECT_EQ(lab.sincere.accepted, Accepting({4}, 6));
    EXPECT_EQ(lab.sincere.trueSatisfaction, (std::vector<std::int64_t>{20, 14, 9}));
    EXPECT_EQ(lab.sincere.total, 43);
    EXPECT_TRUE(lab.sincere.worseOff.empty());

    // Sums -22, -5, -5, 4, 0, -7: proposals 4 and 5 (its sum 0 passes).
    // Accepting 5 costs lobby 1 12 and lobby 2 2 and gives lobby 3 14.
    EXPECT_EQ(lab.efficient.accepted, Accepting({4, 5}, 6));
    EXPECT_EQ(lab.efficient.trueSatisfaction, (std::vector<std::int64_t>{8, 12, 23}));
    EXPECT_EQ(lab.efficient.total, 43);
    EXPECT_EQ(lab.efficient.worseOff, (std::vector<int>{1, 2}));

    // 1 gets 2's vote on 6 (2 for against 1) and gives its own on 2 (8 > 7
    // for 1, 9 > 6 for 2); 2 gets 3's on 4 (now 1 against 2) for its own on
    // 5 (2 > 1, 7 > 2); 1 gets 3's on 5 (lobby 1 and now 3 against) for its
    // own on 3 (6 > 5, 9 > 7). Each trade turns two decisions; none is left.
    EXPECT_EQ(lab.pairwise.trades,
              (std::vector<VoteTrade>{{1, 6, 2, 2}, {2, 4, 3, 5}, {1, 5, 3, 3}}));
    EXPECT_EQ(lab.pairwise.accepted, Accepting({2, 3, 6}, 6));
    EXPECT_EQ(lab.pairwise.trueSatisfaction, (std::vector<std::int64_t>{4, 6, -9}));
    EXPECT_EQ(lab.pairwise.total, 1);
    EXPECT_EQ(lab.pairwise.worseOff, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(lab.paradox.worseOff, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(lab.paradox.everyLobby);

    // Under majority the program's own run is there, as its After table decides.
    ASSERT_TRUE(lab.program.has_value());
    const NegotiationState run = RunOnCopy(Paradox());
    const ProposalSet after = AcceptedProposals(run, run.BestOpinion);
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(lab.program->accepted[j - 1], Contains(after, j));
    EXPECT_EQ(lab.program->total, AnalyzeWelfare(run, run.Log).totalAfter);

    // Every order of this table ends where the first one does.
    ASSERT_TRUE(lab.orders.has_value());
    EXPECT_EQ(lab.orders->orders, 200);
    ASSERT_EQ(lab.orders->outcomes.size(), 1u);
    EXPECT_EQ(static_cast<const RuleOutcome&>(lab.orders->outcomes[0]),
              static_cast<const RuleOutcome&>(lab.pairwise));
    EXPECT_EQ(lab.orders->outcomes[0].share, 1.0);
    EXPECT_EQ(lab.orders->meanTotal, 1.0);
    EXPECT_EQ(lab.orders->firstOrderShare, 1.0);
}

TEST(RulesLaboratoryTest, AStableEndWithNoTrade) {
    // Weights 1 and 1, (5, -1) and (-1, 5): both votes tie and pass. Lobby 2
    // would turn proposal 2 for lobby 1, but lobby 1 would pay with its vote
    // on 1, which it cares about more; the same the other way.
    const RulesAnalysis analysis = AnalyzeRules(TableOf({{5, -1, 1}, {-1, 5, 1}}), Settings(5), 1);
    const RulesLaboratory& lab = Lab(analysis);
    EXPECT_TRUE(lab.pairwise.trades.empty());
    EXPECT_EQ(static_cast<const RuleOutcome&>(lab.pairwise), lab.sincere);
    EXPECT_EQ(lab.sincere.trueSatisfaction, (std::vector<std::int64_t>{4, 4}));
    EXPECT_TRUE(lab.paradox.worseOff.empty());
    EXPECT_FALSE(lab.paradox.everyLobby);
    ASSERT_TRUE(lab.orders.has_value());
    EXPECT_EQ(lab.orders->outcomes.size(), 1u);
    EXPECT_EQ(lab.orders->firstOrderShare, 1.0);
}

TEST(RulesLaboratoryTest, TwoOrdersEndDifferently) {
    // Weights 1: lobby 1 = (-4, -1, 2), 2 = (5, -4, -5), 3 = (-1, 5, 4).
    // Sincere: proposals 1 and 2 fail 1 to 2, 3 passes 2 to 1; satisfactions
    // 7, -6, 0. Lobby 2 can pay lobby 3 with its vote on 2 (5 > 4 for 3),
    // either for 3's vote on 1 (5 > 4 for 2) or for 3's vote on 3 (5 > 4
    // for 2, and 5 > 4 for 3): two exchanges for one vote, each listed as
    // (2, p, 3, 2) and (3, 2, 2, p). After the first, all three pass (lobby
    // 3 would give its vote on 3 for 2's on 1, but 2 gains 10 and loses 10);
    // after the second, only 2 does (each further trade costs lobby 2 as much
    // as it brings). First order: (2, 1, 3, 2).
    const RulesAnalysis analysis = AnalyzeRules(TwoEnds(), Settings(400), 2);
    const RulesLaboratory& lab = Lab(analysis);
    EXPECT_EQ(lab.pairwise.trades, (std::vector<VoteTrade>{{2, 1, 3, 2}}));
    EXPECT_EQ(lab.pairwise.accepted, Accepting({1, 2, 3}, 3));
    ASSERT_TRUE(lab.orders.has_value());
    const OrdersSummary& orders = *lab.orders;
    ASSERT_EQ(orders.outcomes.size(), 2u);
    // All pass: -3, -4, 8, total 1, lobby 1 worse off. Only 2: 1, -4, 2,
    // total -1, lobby 1 worse off.
    std::vector<OrdersOutcome> ends = orders.outcomes;
    std::sort(ends.begin(), ends.end(),
              [](const auto& x, const auto& y) { return x.total > y.total; });
    EXPECT_EQ(ends[0].accepted, Accepting({1, 2, 3}, 3));
    EXPECT_EQ(ends[0].trueSatisfaction, (std::vector<std::int64_t>{-3, -4, 8}));
    EXPECT_EQ(ends[0].worseOff, (std::vector<int>{1}));
    EXPECT_EQ(ends[1].accepted, Accepting({2}, 3));
    EXPECT_EQ(ends[1].trueSatisfaction, (std::vector<std::int64_t>{1, -4, 2}));
    EXPECT_EQ(ends[1].worseOff, (std::vector<int>{1}));

    // Each end takes about half the orders: the larger first.
    EXPECT_EQ(orders.outcomes[0].orders + orders.outcomes[1].orders, 400);
    EXPECT_GE(orders.outcomes[0].orders, orders.outcomes[1].orders);
    EXPECT_GT(orders.outcomes[1].orders, 100);
    EXPECT_EQ(orders.firstOrderCount, ends[0].orders);
    EXPECT_EQ(orders.firstOrderShare, ends[0].orders / 400.0);
    EXPECT_DOUBLE_EQ(orders.meanTotal, (1.0 * ends[0].orders - 1.0 * ends[1].orders) / 400);
}

TEST(RulesLaboratoryTest, EqualSharesGoByTheirDecisionsReadFromProposalOne) {
    // Two orders of TwoEnds end apart when the draws split them evenly; with
    // one order per end, the end accepting 1, 2 and 3 (binary 111) comes
    // before the one accepting only 2 (010). Searched for the first seed
    // whose two orders end apart.
    for (std::uint64_t seed = 1; seed < 100; ++seed) {
        const std::optional<OrdersSummary> orders = TradeInRandomOrders(TwoEnds(), {}, 2, seed, 1);
        ASSERT_TRUE(orders.has_value());
        if (orders->outcomes.size() < 2) continue;
        EXPECT_EQ(orders->outcomes[0].accepted, Accepting({1, 2, 3}, 3));
        EXPECT_EQ(orders->outcomes[1].accepted, Accepting({2}, 3));
        EXPECT_EQ(orders->outcomes[0].share, 0.5);
        return;
    }
    FAIL() << "no seed gave two orders that end apart";
}

TEST(RulesLaboratoryTest, OrdersAreTheSameOnOneThreadAndOnTwo) {
    for (const DecisionRule& rule : {DecisionRule{}, DecisionRule{DecisionKind::Quota, {}, {3, 5}},
                                     DecisionRule{DecisionKind::Double, {1, 2}, {1, 2}}}) {
        const std::optional<OrdersSummary> one =
            TradeInRandomOrders(LongTrading(), rule, 1000, 7, 1);
        const std::optional<OrdersSummary> two =
            TradeInRandomOrders(LongTrading(), rule, 1000, 7, 2);
        ASSERT_TRUE(one && two);
        EXPECT_EQ(*one, *two);
        // Orders that end at several places, so that a split between the threads would show.
        EXPECT_GT(one->outcomes.size(), 1u);
    }
}

TEST(RulesLaboratoryTest, OrdersStopWhenAskedAndTellTheirProgress) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(TradeInRandomOrders(Paradox(), {}, 5000, 1, 2, stop.get_token()).has_value());

    std::mutex seenMutex;
    std::vector<std::int64_t> seen;
    const auto progress = [&](std::int64_t done) {
        const std::scoped_lock lock(seenMutex);
        seen.push_back(done);
    };
    ASSERT_TRUE(TradeInRandomOrders(Paradox(), {}, 1000, 1, 2, {}, progress).has_value());
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 1000);
}

TEST(RulesLaboratoryTest, UnderAnotherRuleTheProgramIsNotThere) {
    // Quota 2/3 with weights 1: a proposal needs 2 of the 3 votes cast; the
    // sincere decisions are those of majority here, 2 against 1 everywhere.
    const RulesAnalysis analysis =
        AnalyzeRules(Paradox(), Settings(0, {DecisionKind::Quota, {}, {2, 3}}), 1);
    const RulesLaboratory& lab = Lab(analysis);
    EXPECT_FALSE(lab.program.has_value());
    EXPECT_FALSE(lab.orders.has_value());
    EXPECT_EQ(lab.sincere.accepted, Accepting({4}, 6));
    // Any two of the three lobbies pass, as under majority.
    EXPECT_EQ(lab.power.banzhafSwings, (std::vector<WholeNumber>{"2", "2", "2"}));
}

TEST(RulesLaboratoryTest, NotDefinedForANegativeStoredWeight) {
    // 200 is stored as -56.
    const RulesAnalysis analysis =
        AnalyzeRules(TableOf({{1, 2, 1}, {-1, 1, 200}, {3, 0, -2}}), {}, 1);
    EXPECT_FALSE(analysis.laboratory.has_value());
    EXPECT_EQ(analysis.negativeWeights, (std::vector<int>{2, 3}));
    EXPECT_THROW(TradeInRandomOrders(TableOf({{1, -1}}), {}, 10, 1, 1), std::invalid_argument);
}

TEST(RulesLaboratoryTest, UnsoundRequestsAreRefused) {
    EXPECT_THROW(AnalyzeRules(Paradox(), Settings(10, {DecisionKind::Quota, {}, {1, 3}}), 1),
                 std::invalid_argument);
    EXPECT_THROW(AnalyzeRules(Paradox(), Settings(-1), 1), std::invalid_argument);
    EXPECT_THROW(TradeInRandomOrders(Paradox(), {}, 0, 1, 1), std::invalid_argument);
}

} // namespace
} // namespace concordix
