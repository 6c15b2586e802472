/*
 * Checks ComputeExactPower against answers reached by other routes: an oracle that lists every
 * coalition, published indices, and councils whose figures follow from symmetry. Exact runs a
 * count and turns a refusal into a test failure, while ByEveryCoalition gives the expected swings
 * and shares as text, ready to compare. The oracle relies on Accepts, so a match vouches for the
 * counting and not for the rule itself. The last test calls ComputeExactPower directly, because
 * there a refusal is the expected outcome.
 */
#include "analysis/council_power.h"
#include "analysis/decision_rule.h"
#include "analysis/sample_random.h"

#include "tests/analysis/council_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace concordix {
namespace {

using testing::Rule;
using testing::WithWeights;

CouncilPower Exact(const Council& council, const DecisionRule& rule, ExactCount how) {
    PowerLimits limits;
    limits.how = how;
    auto outcome = ComputeExactPower(council, rule, limits);
    if (const auto* refusal = std::get_if<PowerRefusal>(&outcome)) {
        // ADD_FAILURE records the failure without leaving the function, so the return is needed:
        // std::get below would throw on a refusal.
        ADD_FAILURE() << refusal->message;
        return {};
    }
    return std::get<CouncilPower>(std::move(outcome));
}

// The oracle, from the definitions alone: every coalition of the others, and
// the rule asked through Accepts with everybody voting.
struct Expected {
    std::vector<std::string> swings;
    std::vector<std::string> shapleyShubik;
};

// Walks all 2^n sets once per member, so it suits small councils only. The factorials bound it
// too: 20! is the largest that fits in 64 signed bits.
Expected ByEveryCoalition(const std::vector<std::int64_t>& weights, const DecisionRule& rule) {
    const int n = static_cast<int>(weights.size());
    const std::int64_t total = std::accumulate(weights.begin(), weights.end(), std::int64_t{0});
    std::vector<std::int64_t> factorial(static_cast<std::size_t>(n) + 1, 1);
    for (int k = 1; k <= n; ++k)
        factorial[static_cast<std::size_t>(k)] = factorial[static_cast<std::size_t>(k - 1)] * k;
    // Everybody votes, so the number voting and the weight voting stay at n and total; only the
    // side in favour varies.
    const auto passes = [&](std::int64_t members, std::int64_t weight) {
        return Accepts(rule, {members, n, weight, total});
    };
    Expected expected;
    for (int i = 0; i < n; ++i) {
        std::int64_t swings = 0;
        std::int64_t orders = 0; // orders of arrival in which i is the pivot
        for (std::uint32_t set = 0; set < (1U << n); ++set) {
            // Sets that already hold i are skipped, which leaves the 2^(n-1) coalitions of the
            // others.
            if ((set >> i & 1U) != 0) continue;
            std::int64_t weight = 0;
            for (int k = 0; k < n; ++k) {
                if ((set >> k & 1U) != 0) weight += weights[static_cast<std::size_t>(k)];
            }
            const int size = std::popcount(set);
            // A swing needs the set to fail without i and pass with i. When even the empty set
            // passes, as with all weights 0 under majority, nobody swings.
            if (passes(size, weight) ||
                !passes(size + 1, weight + weights[static_cast<std::size_t>(i)])) {
                continue;
            }
            ++swings;
            // The members of the set arrive first in any of size! orders, then i, then the rest in
            // (n - 1 - size)! orders. For weights 1, 1, 1 under majority, i swings with each of
            // the two single others, 1! x 1! = 1 order each: 2 of 6, so 1/3.
            orders += factorial[static_cast<std::size_t>(size)] *
                      factorial[static_cast<std::size_t>(n - 1 - size)];
        }
        // Reduces the share to lowest terms. With no pivotal order, gcd(0, n!) is n!, and the
        // share reads 0/1 without a special case.
        const std::int64_t common = std::gcd(orders, factorial[static_cast<std::size_t>(n)]);
        expected.swings.push_back(std::to_string(swings));
        expected.shapleyShubik.push_back(
            std::to_string(orders / common) + "/" +
            std::to_string(factorial[static_cast<std::size_t>(n)] / common));
    }
    return expected;
}

std::vector<std::string> Texts(const std::vector<Fraction>& fractions) {
    std::vector<std::string> texts;
    for (const Fraction& fraction : fractions) texts.push_back(fraction.text());
    return texts;
}

// Councils of up to 16 members with random weights, small (with ties and
// zeros, counted over the weights) and large (up to 10^15), under every kind
// of rule, each counted both ways against the oracle.
struct CouncilCase {
    const char* name;
    int members;
    // Weights are drawn from 0 to this value, both included. Above 1000, the case is counted by
    // meeting in the middle alone.
    std::int64_t largestWeight;
    std::uint64_t seed;
};

// GoogleTest finds this by argument lookup and prints the case's name in its reports instead of
// the raw bytes of the struct.
void PrintTo(const CouncilCase& row, std::ostream* out) { *out << row.name; }

class ExactPowerTest : public ::testing::TestWithParam<CouncilCase> {};

TEST_P(ExactPowerTest, BothCountsAgreeWithEveryCoalitionUnderEveryRule) {
    const CouncilCase& row = GetParam();
    // The seed comes from the row, so a failing case draws the same weights when run again.
    SampleGenerator random(row.seed, 0);
    std::vector<std::int64_t> weights;
    for (int k = 0; k < row.members; ++k) {
        weights.push_back(static_cast<std::int64_t>(
            random.below(static_cast<std::uint64_t>(row.largestWeight) + 1)));
    }
    const Council council = WithWeights(weights);
    // The block values reach both extremes. With at most 16 members, block:99 can never be met, so
    // any coalition of one or more passes: each member swings only with the empty set and holds
    // 1/n of the orders.
    for (const char* rule :
         {"majority", "quota:1/2", "quota:2/3", "quota:7/7", "double:1/2:1/2", "double:2/3:3/5",
          "double:55/100:65/100:block:4", "double:1/2:9/10:block:1", "double:3/4:3/4:block:99"}) {
        SCOPED_TRACE(rule);
        const Expected expected = ByEveryCoalition(weights, Rule(rule));
        for (const ExactCount how : {ExactCount::MeetInTheMiddle, ExactCount::OverWeights}) {
            // Sums of weights near 10^15 are far too many to count over, so large cases skip this
            // method.
            if (how == ExactCount::OverWeights && row.largestWeight > 1000) continue;
            const CouncilPower power = Exact(council, Rule(rule), how);
            EXPECT_EQ(power.banzhafSwings, expected.swings);
            EXPECT_EQ(Texts(power.shapleyShubikExact), expected.shapleyShubik);
        }
    }
}

// The largest cases set the cost: 16 members mean 16 x 2^16, about a million, sets for the oracle
// under each of the nine rules.
INSTANTIATE_TEST_SUITE_P(
    Councils, ExactPowerTest,
    ::testing::Values(CouncilCase{"OneMember", 1, 5, 1}, CouncilCase{"TwoMembers", 2, 3, 2},
                      CouncilCase{"FiveSmallWeights", 5, 4, 3},
                      CouncilCase{"NineSmallWeights", 9, 20, 4},
                      CouncilCase{"ThirteenWeightsWithZeros", 13, 3, 5},
                      CouncilCase{"SixteenSmallWeights", 16, 60, 6},
                      CouncilCase{"ElevenLargeWeights", 11, 1'000'000'000'000'000, 7},
                      CouncilCase{"SixteenLargeWeights", 16, 1'000'000'000'000'000, 8}),
    [](const ::testing::TestParamInfo<CouncilCase>& info) { return std::string(info.param.name); });

TEST(ExactPowerTest, WeightsSummingJustBelowTwoToThe63AreDecidedExactly) {
    // 2^62 - 1 + 2^62 - 1 + 1 = 2^63 - 1. A quota of (2^62 - 1)/(2^63 - 1) is
    // passed by either large member alone, by exactly one unit; the products
    // of weights and shares pass 64 bits.
    const std::int64_t half = (std::int64_t{1} << 62) - 1;
    const std::vector<std::int64_t> weights{half, half, 1};
    // Under all three rules a weight of half falls short and half + 1 passes. Any two members
    // therefore pass and none does alone: each swings twice and holds 1/3 of the orders, the
    // member of weight 1 included.
    for (const std::string& rule :
         {std::string("majority"), "quota:" + std::to_string(half) + "/" + std::to_string(2 * half),
          "double:1/2:" + std::to_string(half + 1) + "/" + std::to_string(2 * half + 1)}) {
        SCOPED_TRACE(rule);
        const Expected expected = ByEveryCoalition(weights, Rule(rule));
        const CouncilPower power = Exact(WithWeights(weights), Rule(rule), ExactCount::Cheapest);
        EXPECT_EQ(power.banzhafSwings, expected.swings);
        EXPECT_EQ(Texts(power.shapleyShubikExact), expected.shapleyShubik);
    }
}

TEST(ExactPowerTest, UnitedNationsSecurityCouncilHasItsPublishedIndices) {
    for (const ExactCount how : {ExactCount::MeetInTheMiddle, ExactCount::OverWeights}) {
        const CouncilPower power = Exact(testing::SecurityCouncil(), Rule("quota:39/45"), how);
        // The quota of 39 needs all five permanent members (35) and four elected ones, as four
        // permanent and ten elected reach only 38. A permanent member swings with any 4 to 10 of
        // the elected: 1024 - 1 - 10 - 45 - 120 = 848.
        EXPECT_EQ(power.banzhafSwings.front(), "848");
        // An elected member swings with the five permanent and exactly three of the nine other
        // elected members: C(9, 3) = 84.
        EXPECT_EQ(power.banzhafSwings.back(), "84");
        EXPECT_EQ(power.shapleyShubikExact.front(), (Fraction{"421", "2145"}));
        // The shares add up to one: 5 x 421 + 10 x 4 = 2145.
        EXPECT_EQ(power.shapleyShubikExact.back(), (Fraction{"4", "2145"}));
        EXPECT_NEAR(power.shapleyShubik.front(), 0.1963, 0.00005);
    }
}

TEST(ExactPowerTest, CouncilOfTheEuropeanUnionIn2026) {
    const CouncilPower power =
        Exact(testing::EuCouncil2026(), Rule("double:55/100:65/100:block:4"), ExactCount::Cheapest);
    EXPECT_NEAR(power.banzhaf.front(), 0.1203, 0.00005);
    EXPECT_NEAR(power.banzhaf.back(), 0.0174, 0.00005);
    // Each order of arrival has exactly one pivot here, so the shares sum to 1 up to rounding in
    // the additions.
    EXPECT_NEAR(std::accumulate(power.shapleyShubik.begin(), power.shapleyShubik.end(), 0.0), 1.0,
                1e-12);
}

TEST(ExactPowerTest, SwingsBeyond64BitsAreCountedInFull) {
    // 100 members of weight 1, a majority of 51: a member swings in the
    // C(99, 50) coalitions of 50 others, 5.04 x 10^28, and is the pivot of
    // one order in 100.
    const Council council = WithWeights(std::vector<std::int64_t>(100, 1));
    const CouncilPower power = Exact(council, Rule("majority"), ExactCount::Cheapest);
    // C(99, 49) equals C(99, 50), so this figure is the same whether or not a tie of 50 against 50
    // passes.
    EXPECT_EQ(power.banzhafSwings.front(), "50445672272782096667406248628");
    EXPECT_EQ(power.shapleyShubikExact.back(), (Fraction{"1", "100"}));
    // Banzhaf power is a member's part of all members' swings, hence 1/100 among equals.
    EXPECT_DOUBLE_EQ(power.banzhaf.front(), 0.01);
}

TEST(ExactPowerTest, NoWinningOrEveryWinningCoalitionGivesNoPower) {
    // With every weight 0, the test 0 >= 0 lets even the empty coalition pass, so no member can
    // turn a defeat into a win.
    for (const auto& [weights, rule] :
         std::vector<std::pair<std::vector<std::int64_t>, const char*>>{
             {{0, 0, 0}, "majority"}, {std::vector<std::int64_t>(30, 0), "quota:2/3"}}) {
        const CouncilPower power = Exact(WithWeights(weights), Rule(rule), ExactCount::Cheapest);
        // A total weight of 0 leaves no share to compute, so the field stays empty instead of
        // holding a number.
        EXPECT_FALSE(power.weightShare.has_value());
        EXPECT_EQ(power.banzhafSwings, std::vector<std::string>(weights.size(), "0"));
        EXPECT_EQ(power.banzhaf, std::vector<double>(weights.size(), 0.0));
        EXPECT_EQ(power.shapleyShubikExact, std::vector<Fraction>(weights.size()));
    }
}

TEST(ExactPowerTest, TooLargeATimeOrAStopEndsTheCountWithItsReason) {
    // 60 members of weights up to 10^12: too many to meet in the middle, and
    // their coalitions' weights far too many to count over.
    SampleGenerator random(3, 0);
    std::vector<std::int64_t> weights;
    for (int k = 0; k < 60; ++k) {
        // Adding 1 keeps every weight above 0.
        weights.push_back(1 + static_cast<std::int64_t>(random.below(1'000'000'000'000)));
    }
    auto outcome = ComputeExactPower(WithWeights(weights), Rule("majority"));
    ASSERT_TRUE(std::holds_alternative<PowerRefusal>(outcome));
    const PowerRefusal& tooLarge = std::get<PowerRefusal>(outcome);
    EXPECT_EQ(tooLarge.kind, PowerRefusal::Kind::TooLarge);
    EXPECT_NE(tooLarge.message.find("a council of 60 members"), std::string::npos)
        << tooLarge.message;
    EXPECT_NE(tooLarge.message.find("more than the bound of 2.0 GiB"), std::string::npos)
        << tooLarge.message;
    EXPECT_NE(tooLarge.message.find("Sampling"), std::string::npos) << tooLarge.message;

    const Council council = WithWeights(std::vector<std::int64_t>(200, 3));
    PowerLimits past;
    // The deadline has passed before the call, so the outcome does not depend on how fast the
    // machine is.
    past.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    outcome = ComputeExactPower(council, Rule("majority"), past);
    ASSERT_TRUE(std::holds_alternative<PowerRefusal>(outcome));
    EXPECT_EQ(std::get<PowerRefusal>(outcome).kind, PowerRefusal::Kind::TimedOut);
    EXPECT_NE(std::get<PowerRefusal>(outcome).message.find("a council of 200 members"),
              std::string::npos);

    std::stop_source stopped;
    // The stop is requested before the count starts, which keeps this check free of threads and
    // timing.
    stopped.request_stop();
    outcome =
        ComputeExactPower(council, Rule("majority"), {}, PowerCount::Both, stopped.get_token());
    ASSERT_TRUE(std::holds_alternative<PowerRefusal>(outcome));
    EXPECT_EQ(std::get<PowerRefusal>(outcome).kind, PowerRefusal::Kind::Stopped);
}

} // namespace
} // namespace concordix
