#include "analysis/decision_rule.h"
#include "analysis/power.h"
#include "tests/support/table_fixture.h"

#include <gtest/gtest.h>

#include <variant>

namespace concordix {
namespace {

using testing::TableOf;

constexpr DecisionRule Majority{};

constexpr DecisionRule Quota(std::int64_t n, std::int64_t d) {
    return {DecisionKind::Quota, Share{}, Share{n, d}};
}

constexpr DecisionRule Double(Share lobbies, Share weight, std::int64_t block = 0) {
    return {DecisionKind::Double, lobbies, weight, block};
}

// The Council of the EU's rule: 55 % of the members, 65 % of the weight, and
// a blocking minority of 4.
constexpr DecisionRule Eu = Double({55, 100}, {65, 100}, 4);

struct AcceptCase {
    const char* name;
    DecisionRule rule;
    VoteCount votes; // lobbies for, lobbies voting, weight for, weight voting
    bool accepted;
};

void PrintTo(const AcceptCase& row, std::ostream* out) { *out << row.name; }

class AcceptsTest : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(AcceptsTest, DecidesAsTheRuleSays) {
    EXPECT_EQ(Accepts(GetParam().rule, GetParam().votes), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptsTest,
    ::testing::Values(
        // 3 for against 3 against: a tie passes, as in the result tables.
        AcceptCase{"MajorityTie", Majority, {1, 2, 3, 6}, true},
        AcceptCase{"MajorityOneShort", Majority, {1, 2, 2, 5}, false},
        // Nobody votes, or only lobbies of weight 0: 0 >= 0.
        AcceptCase{"MajorityNobodyVotes", Majority, {0, 0, 0, 0}, true},
        AcceptCase{"MajorityOnlyWeightZeroAgainst", Majority, {0, 2, 0, 0}, true},
        // 3 x 4 = 12 >= 2 x 6 = 12: exactly two thirds passes.
        AcceptCase{"QuotaTwoThirdsExactly", Quota(2, 3), {2, 3, 4, 6}, true},
        // 3 x 5 = 15 < 2 x 8 = 16.
        AcceptCase{"QuotaTwoThirdsJustBelow", Quota(2, 3), {2, 3, 5, 8}, false},
        // Written 4/6, decided as 2/3: 6 x 4 = 24 >= 4 x 6.
        AcceptCase{"QuotaAsWritten", Quota(4, 6), {2, 3, 4, 6}, true},
        // 1/2 decides as majority, the tie included.
        AcceptCase{"QuotaOneHalfTie", Quota(1, 2), {1, 2, 3, 6}, true},
        // Abstentions do not count against: 4 of the 4 voting.
        AcceptCase{"UnanimityWithAbstentions", Quota(1, 1), {2, 2, 4, 4}, true},
        AcceptCase{"UnanimityOneAgainst", Quota(1, 1), {2, 3, 4, 5}, false},
        AcceptCase{"QuotaNobodyVotes", Quota(3, 4), {0, 0, 0, 0}, true},
        AcceptCase{"QuotaOnlyWeightZeroAgainst", Quota(3, 4), {0, 2, 0, 0}, true},
        // Near 2/3 from above: 3 x 6148914691236517205 = 2^64 - 1 > 2 x
        // (2^63 - 1) = 2^64 - 2, so 2 of 3 falls short by one part in 2^64,
        // which a double would not see.
        AcceptCase{"QuotaExactBeyondDoubles",
                   Quota(6148914691236517205, 9223372036854775807),
                   {2, 3, 2, 3},
                   false},
        // 3 x 2 >= 2 x 3 lobbies and 2 x 3 >= 1 x 6 weight: both at the boundary.
        AcceptCase{"DoubleBothAtTheirBoundary", Double({2, 3}, {1, 2}), {2, 3, 3, 6}, true},
        // Weight 10 of 11, but 1 of 2 lobbies: 3 x 1 < 2 x 2.
        AcceptCase{"DoubleLobbiesShort", Double({2, 3}, {1, 2}), {1, 2, 10, 11}, false},
        // 3 of 4 lobbies, but weight 2 of 9: 2 x 2 < 1 x 9.
        AcceptCase{"DoubleWeightShort", Double({2, 3}, {1, 2}), {3, 4, 2, 9}, false},
        AcceptCase{"DoubleNobodyVotes", Double({2, 3}, {1, 2}), {0, 0, 0, 0}, true},
        // Lobbies of weight 0 count among the lobbies: 0 of 2 is no share.
        AcceptCase{"DoubleOnlyWeightZeroAgainst", Double({2, 3}, {1, 2}), {0, 2, 0, 0}, false},
        AcceptCase{"DoubleWeightZeroFor", Double({1, 2}, {1, 2}), {2, 2, 0, 0}, true},
        // 24 of 27 for with 10 % of the weight: the double majority fails,
        // but 3 against are fewer than 4.
        AcceptCase{"BlockingMinorityNotReached", Eu, {24, 27, 10, 100}, true},
        AcceptCase{"BlockingMinorityReached", Eu, {23, 27, 10, 100}, false},
        // 2 for and 2 against, 23 abstaining: 2 of 4 voting is short of 55 %,
        // and abstainers are not counted against: it passes.
        AcceptCase{"AbstainersDoNotBlock", Eu, {2, 4, 50, 100}, true},
        // Nobody for: no blocking minority passes it (0 of 4 voting).
        AcceptCase{"BlockingMinorityNeedsAMemberFor", Eu, {0, 3, 0, 100}, false},
        // The double majority alone still passes what it passes.
        AcceptCase{"DoubleMajorityWithItsBlock", Eu, {15, 27, 65, 100}, true}),
    [](const ::testing::TestParamInfo<AcceptCase>& info) { return std::string(info.param.name); });

struct ParseCase {
    const char* name;
    std::string text;
    std::variant<DecisionRule, std::string> expected; // the rule or the message
};

void PrintTo(const ParseCase& row, std::ostream* out) { *out << row.name; }

class ParseDecisionRuleTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDecisionRuleTest, GivesTheRuleOrSaysWhatIsWrong) {
    EXPECT_EQ(ParseDecisionRule(GetParam().text), GetParam().expected);
}

const std::string NotARule = "a rule is majority, quota:N/D or double:N1/D1:N2/D2, not ";
const std::string NotAShare = "a share is written N/D in digits, D above 0 (such as 2/3), not ";

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDecisionRuleTest,
    ::testing::Values(
        ParseCase{"Majority", "majority", Majority}, ParseCase{"Quota", "quota:2/3", Quota(2, 3)},
        ParseCase{"QuotaKeptAsWritten", "quota:4/6", Quota(4, 6)},
        ParseCase{"QuotaLowestShare", "quota:1/2", Quota(1, 2)},
        ParseCase{"QuotaHighestShare", "quota:7/7", Quota(7, 7)},
        ParseCase{"Double", "double:2/3:1/2", Double({2, 3}, {1, 2})},
        ParseCase{"DoubleWithBlockingMinority", "double:55/100:65/100:block:4", Eu},
        ParseCase{"BlockingMinorityOfZero", "double:1/2:1/2:block:0",
                  "a blocking minority is written block:K, K a whole number from 1 to "
                  "9223372036854775807, not \"block:0\""},
        ParseCase{"BlockingMinorityNotADigit", "double:1/2:1/2:block:x",
                  "a blocking minority is written block:K, K a whole number from 1 to "
                  "9223372036854775807, not \"block:x\""},
        ParseCase{"BlockingMinorityAfterAQuota", "quota:1/2:block:4",
                  NotAShare + "\"1/2:block:4\""},
        ParseCase{"ShareBelowOneHalf", "quota:49/99", "the share 49/99 is not from 1/2 to 1"},
        ParseCase{"ShareAboveOne", "quota:4/3", "the share 4/3 is not from 1/2 to 1"},
        ParseCase{"DoubleWeightShareOutOfRange", "double:2/3:1/3",
                  "the share 1/3 is not from 1/2 to 1"},
        ParseCase{"ZeroDenominator", "quota:0/0", NotAShare + "\"0/0\""},
        ParseCase{"SignedTerm", "quota:+2/3", NotAShare + "\"+2/3\""},
        ParseCase{"NegativeTerm", "quota:-2/3", NotAShare + "\"-2/3\""},
        ParseCase{"Blank", "quota: 2/3", NotAShare + "\" 2/3\""},
        ParseCase{"Decimal", "quota:0.7", NotAShare + "\"0.7\""},
        ParseCase{"NoSlash", "quota:2", NotAShare + "\"2\""},
        ParseCase{"TrailingText", "quota:2/3x", NotAShare + "\"2/3x\""},
        ParseCase{"TermBeyond63Bits", "quota:9223372036854775808/9223372036854775809",
                  "a share's terms must be at most 9223372036854775807, not "
                  "\"9223372036854775808/9223372036854775809\""},
        ParseCase{"DoubleWithOneShare", "double:2/3", NotARule + "\"double:2/3\""},
        ParseCase{"DoubleWithThreeShares", "double:2/3:1/2:1/2", NotAShare + "\"1/2:1/2\""},
        ParseCase{"QuotaWithoutShare", "quota", NotARule + "\"quota\""},
        ParseCase{"MajorityWithShare", "majority:1/2", NotARule + "\"majority:1/2\""},
        ParseCase{"CapitalLetter", "Majority", NotARule + "\"Majority\""},
        ParseCase{"Empty", "", NotARule + "\"\""}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(DecisionRuleTest, TheTextOfARuleReadsBackAsTheRule) {
    for (const char* text :
         {"majority", "quota:4/6", "double:2/3:1/2", "double:55/100:65/100:block:4"}) {
        EXPECT_EQ(DecisionRuleText(std::get<DecisionRule>(ParseDecisionRule(text))), text);
    }
}

TEST(DecisionRuleTest, ProblemsOfRulesMadeInCode) {
    EXPECT_EQ(DecisionRuleProblem(Majority), "");
    EXPECT_EQ(DecisionRuleProblem(Double({2, 3}, {1, 1})), "");
    EXPECT_EQ(DecisionRuleProblem(Double({1, 0}, {1, 2})),
              "a share needs a numerator of 0 or more and a denominator above 0, not 1/0");
    EXPECT_EQ(DecisionRuleProblem(Quota(1, 3)), "the share 1/3 is not from 1/2 to 1");
}

// Power under a rule, every lobby voting: a set passes when, voting for
// against all the others, the rule accepts it.
struct RulePowerCase {
    const char* name;
    std::vector<std::int32_t> weights;
    DecisionRule rule;
    std::vector<std::int64_t> swings;
    std::vector<double> shapleyShubik;
};

void PrintTo(const RulePowerCase& row, std::ostream* out) { *out << row.name; }

class RulePowerTest : public ::testing::TestWithParam<RulePowerCase> {};

TEST_P(RulePowerTest, MatchesTheEnumerationByHand) {
    const RulePowerCase& row = GetParam();
    std::vector<std::vector<std::int32_t>> rows;
    for (const std::int32_t weight : row.weights) rows.push_back({weight});
    const PowerAnalysis analysis = AnalyzePower(TableOf(rows), row.rule);
    ASSERT_TRUE(analysis.indices.has_value());
    EXPECT_EQ(analysis.indices->banzhafSwings, row.swings);
    ASSERT_EQ(analysis.indices->shapleyShubik.size(), row.shapleyShubik.size());
    for (std::size_t k = 0; k < row.shapleyShubik.size(); ++k) {
        EXPECT_DOUBLE_EQ(analysis.indices->shapleyShubik[k], row.shapleyShubik[k]) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RulePowerTest,
                         ::testing::Values(
                             // Weights 4, 3, 2, 1 of 10 under majority: a set passes with 5.
                             // Passing sets and their critical lobbies: {1,2} 1 2, {1,3} 1 3,
                             // {1,4} 1 4, {2,3} 2 3, {1,2,4} 1, {1,3,4} 1, {2,3,4} 2 3, and
                             // {1,2,3} and all four none: swings 5, 3, 3, 1. A pair makes its
                             // critical lobbies pivots in 1! x 2! = 2 orders, a triple in 2! x 1!
                             // = 2: lobby 1 in 10 orders, 2 and 3 in 6, 4 in 2.
                             RulePowerCase{"MajorityOfFourThreeTwoOne",
                                           {4, 3, 2, 1},
                                           Majority,
                                           {5, 3, 3, 1},
                                           {10.0 / 24, 6.0 / 24, 6.0 / 24, 2.0 / 24}},
                             // Quota 3/4: 4w >= 30, so w >= 8. Passing: {1,2,4} (8), {1,2,3} (9),
                             // {1,2,3,4}. Lobbies 1 and 2 are critical in all three; 3 only in
                             // {1,2,3}, 4 only in {1,2,4}. Pivots of the 24 orders: lobby 3 when
                             // {1,2} came first (2! x 1! = 2 orders), lobby 4 the same; lobbies 1
                             // and 2 the other 20, 10 each by symmetry of their roles.
                             RulePowerCase{"QuotaThreeQuarters",
                                           {4, 3, 2, 1},
                                           Quota(3, 4),
                                           {3, 3, 1, 1},
                                           {10.0 / 24, 10.0 / 24, 2.0 / 24, 2.0 / 24}},
                             // Double, 1/2 of the lobbies and 2/3 of the weight: two lobbies or
                             // more, and 3w >= 20, so w >= 7. Passing: {1,2} (7), {1,2,3},
                             // {1,2,4}, {1,3,4} (7), {1,2,3,4}. Critical: lobby 1 in all five,
                             // 2 in {1,2}, {1,2,3}, {1,2,4}; 3 and 4 in {1,3,4} only. Pivots:
                             // lobby 3 with {1,4} first (2 orders), 4 with {1,3} (2); lobby 2 with
                             // {1} first (1! x 2! = 2), {1,3} (2) or {1,4} (2): 6; lobby 1 the 14
                             // others.
                             RulePowerCase{"DoubleHalfTheLobbiesTwoThirdsTheWeight",
                                           {4, 3, 2, 1},
                                           Double({1, 2}, {2, 3}),
                                           {5, 3, 1, 1},
                                           {14.0 / 24, 6.0 / 24, 2.0 / 24, 2.0 / 24}},
                             // Two thirds of the lobbies and half the weight: any three of the
                             // four pass, whatever their weight, and no pair does; each lobby is
                             // critical in the three triples it is in, and the pivot of every
                             // order is the third to arrive.
                             RulePowerCase{"DoubleWhereTheCountDecides",
                                           {4, 3, 2, 1},
                                           Double({2, 3}, {1, 2}),
                                           {3, 3, 3, 3},
                                           {0.25, 0.25, 0.25, 0.25}},
                             // A lobby of weight 0 counts among the lobbies: with lobbies 1/1, no
                             // set passes without it, so it swings as much as the others.
                             RulePowerCase{"DoubleWeightZeroLobbyCounts",
                                           {2, 0, 1},
                                           Double({1, 1}, {1, 2}),
                                           {1, 1, 1},
                                           {1.0 / 3, 1.0 / 3, 1.0 / 3}}),
                         [](const ::testing::TestParamInfo<RulePowerCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(RulePowerTest, QuotaOneHalfIsMajority) {
    const PowerAnalysis majority = AnalyzePower(testing::TownCouncil());
    const PowerAnalysis half = AnalyzePower(testing::TownCouncil(), Quota(1, 2));
    ASSERT_TRUE(majority.indices && half.indices);
    EXPECT_EQ(half.indices->banzhafSwings, majority.indices->banzhafSwings);
    EXPECT_EQ(half.indices->shapleyShubik, majority.indices->shapleyShubik);
}

} // namespace
} // namespace concordix
