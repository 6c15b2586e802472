/*
 * Checks the rules laboratory, which compares the outcomes of sincere voting, of the program's own
 * trading, of pairwise trades and of the efficient decisions on one table of opinions. Most checks
 * on the JSON output go through RulesOf, which cuts the "rules" value out of a run, while the
 * checks on words match the printed report. The vote-trading paradox serves as the worked case,
 * and small tables written through CliTest cover a negative weight and competing trades. Two
 * parameterised suites cover how decision rules are written back and which command lines are
 * refused.
 */
#include "tests/cli/cli_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace concordix {
namespace {

using testing::CliTest;
using testing::ExpectEveryLineNamesTheProgram;
using testing::Outcome;
using testing::RunCli;

const std::string ParadoxCsv = CONCORDIX_EXAMPLES_DIR "/vote-trading-paradox.csv";
// The comma belongs to the key because "rules" follows other members of the object. The same
// constant finds the value and checks what stands right before it.
const std::string RulesKey = ", \"rules\": ";

// The "rules" value of a JSON run, which comes last.
std::string RulesOf(const Outcome& run) {
    // The function returns a value, so it cannot use ASSERT. A bad exit status is recorded and the
    // search goes on; a missing key is recorded too and gives an empty string.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::size_t at = run.out.rfind(RulesKey);
    // Without this check npos plus the key's length would wrap round to a small number, and some
    // unrelated piece of the output would be compared.
    if (at == std::string::npos) {
        ADD_FAILURE() << "no rules in: " << run.out;
        return {};
    }
    // For the output {"x": 1, "rules": null} with its newline, 24 characters, the key is found at
    // 7 and is 11 long, so the value starts at 18 and 24 - 18 - 2 = 4 characters remain: null.
    const std::size_t start = at + RulesKey.size();
    return run.out.substr(start, run.out.size() - start - 2); // without "}\n"
}

// The worked case of the paradox, weights 1: sincere voting accepts only
// proposal 4 (true 20, 14, 9); the efficient decisions also proposal 5 (its
// opinions sum to 0: 8, 12, 23); three trades, each helping both traders,
// accept 2, 3 and 6 (4, 6, -9). Any two of the three lobbies pass a
// proposal: each swings in two pairs and is the pivot of 2 of the 6 orders.
// The program's own run ends with proposals 2, 4 and 6: 22, 20, -23.
TEST(RulesRunner, TheWorkedCaseInJson) {
    // In a trade the proposal p is decided as lobby a wants and q as lobby b wants: the first
    // accepts 6 for lobby 1 and 2 for lobby 2. The lists of worse-off lobbies compare with sincere
    // voting, so the program's outcome names only lobby 3, down from 9 to -23. A share of 1 means
    // that the 20 orders tried all ended at one outcome. The seed 1 was not asked for and is the
    // default.
    EXPECT_EQ(
        RulesOf(RunCli({"--json", "--rules", "--orders", "20", ParadoxCsv})),
        "{\"decision\": {\"rule\": \"majority\"}, "
        "\"power\": {\"weight_share\": [0.3333333333333333, 0.3333333333333333, "
        "0.3333333333333333], \"banzhaf_swings\": [2, 2, 2], "
        "\"banzhaf\": [0.3333333333333333, 0.3333333333333333, 0.3333333333333333], "
        "\"shapley_shubik\": [0.3333333333333333, 0.3333333333333333, "
        "0.3333333333333333], \"shapley_shubik_exact\": [\"1/3\", \"1/3\", \"1/3\"], "
        "\"method\": \"exact\"}, "
        "\"outcomes\": {"
        "\"sincere\": {\"accepted\": [false, false, false, true, false, false], "
        "\"true_satisfaction\": [20, 14, 9], \"total\": 43, \"worse_off\": []}, "
        "\"program\": {\"accepted\": [false, true, false, true, false, true], "
        "\"true_satisfaction\": [22, 20, -23], \"total\": 19, \"worse_off\": [3]}, "
        "\"pairwise\": {\"accepted\": [false, true, true, false, false, true], "
        "\"true_satisfaction\": [4, 6, -9], \"total\": 1, \"worse_off\": [1, 2, 3], "
        "\"trades\": [{\"a\": 1, \"p\": 6, \"b\": 2, \"q\": 2}, "
        "{\"a\": 2, \"p\": 4, \"b\": 3, \"q\": 5}, {\"a\": 1, \"p\": 5, \"b\": 3, \"q\": 3}]}, "
        "\"efficient\": {\"accepted\": [false, false, false, true, true, false], "
        "\"true_satisfaction\": [8, 12, 23], \"total\": 43, \"worse_off\": [1, 2]}}, "
        "\"orders\": {\"orders\": 20, \"seed\": 1, "
        "\"outcomes\": [{\"accepted\": [false, true, true, false, false, true], "
        "\"share\": 1, \"total\": 1, \"worse_off\": [1, 2, 3]}], "
        "\"mean_total\": 1, \"first_order_share\": 1}, "
        "\"paradox\": {\"worse_off\": [1, 2, 3], \"every_lobby\": true}}");
}

TEST(RulesRunner, ComesLastAndChangesNothingElse) {
    const Outcome analysis = RunCli({"--json", "--analysis", "--samples", "20", ParadoxCsv});
    // The same analysis runs with and without --rules, so a difference before the rules can only
    // come from that option.
    const Outcome both =
        RunCli({"--json", "--rules", "--analysis", "--samples", "20", "--orders", "0", ParadoxCsv});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    // Drops the closing brace and the newline, the place where the rules are inserted when both
    // are asked for.
    const std::string withoutEnd = analysis.out.substr(0, analysis.out.size() - 2);
    EXPECT_EQ(both.out.substr(0, withoutEnd.size() + RulesKey.size()), withoutEnd + RulesKey);
    // With --orders 0 no orders are tried and the value is null, not an empty result.
    EXPECT_NE(RulesOf(both).find("\"orders\": null, \"paradox\""), std::string::npos);

    const Outcome text = RunCli({"--rules", "--orders", "0", ParadoxCsv});
    const Outcome plain = RunCli({ParadoxCsv});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The report on the rules comes after the usual one and leaves it unchanged byte for byte; the
    // check below takes the rest.
    EXPECT_EQ(text.out.substr(0, plain.out.size()), plain.out);
    // A turned decision moves a lobby by twice its opinion. Trade 1 accepts Library and Night bus:
    // Shopkeepers' union gains 2 x 8 - 2 x 7 = 2, Residents' association 2 x 9 - 2 x 6 = 6, and
    // Farmers' league loses 2 x 9 + 2 x 7 = 32. Added up over the three trades, 20 + 2 - 20 + 2 =
    // 4, 14 + 6 + 2 - 16 = 6 and 9 - 32 + 10 + 4 = -9, the Pairwise column. Trade 3 turns Wind
    // farm back, which trade 2 had accepted.
    EXPECT_EQ(text.out.substr(plain.out.size()),
              "\nRules laboratory, deciding by majority\n"
              "           Ring road  Night bus  Swimming pool  Market hall  Wind farm  Library  "
              "True total                                      Worse off  Trades\n"
              "Sincere           NO         NO             NO          YES         NO       NO  "
              "        43                                           none       -\n"
              "Program           NO        YES             NO          YES         NO      YES  "
              "        19                                Farmers' league       -\n"
              "Pairwise          NO        YES            YES           NO         NO      YES  "
              "         1                                    every lobby       3\n"
              "Efficient         NO         NO             NO          YES        YES       NO  "
              "        43  Shopkeepers' union and Residents' association       -\n"
              "True satisfaction per lobby, and power by majority:\n"
              "                        Sincere  Program  Pairwise  Efficient  Banzhaf  "
              "Shapley-Shubik\n"
              "Shopkeepers' union           20       22         4          8    33.3%           "
              "33.3%\n"
              "Residents' association       14       20         6         12    33.3%           "
              "33.3%\n"
              "Farmers' league               9      -23        -9         23    33.3%           "
              "33.3%\n"
              "Pairwise trades, in order:\n"
              "  1. Residents' association votes with Shopkeepers' union on Library, and "
              "Shopkeepers' union with Residents' association on Night bus\n"
              "  2. Farmers' league votes with Residents' association on Market hall, and "
              "Residents' association with Farmers' league on Wind farm\n"
              "  3. Farmers' league votes with Shopkeepers' union on Wind farm, and Shopkeepers' "
              "union with Farmers' league on Swimming pool\n"
              "Who gained and who paid, by first opinions:\n"
              "  Trade 1: Shopkeepers' union +2 and Residents' association +6; Farmers' league "
              "-32.\n"
              "  Trade 2: Residents' association +2 and Farmers' league +10; Shopkeepers' union "
              "-20; Farmers' league votes against its own Market hall.\n"
              "  Trade 3: Shopkeepers' union +2 and Farmers' league +4; Residents' association "
              "-16; Farmers' league votes against its own Wind farm.\n"
              "The paradox of vote trading: every trade helped both its traders, yet every lobby "
              "ends worse off than under sincere voting.\n");
}

// Trading that raises the true total is told plainly, not as the paradox,
// with who gained and who paid by its one trade.
TEST(RulesRunner, TellsTheTownCouncilsTradingPlainly) {
    const Outcome text =
        RunCli({"--rules", "--orders", "0", CONCORDIX_EXAMPLES_DIR "/town-council.csv"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The total rises by 158 - 146 = 12 while the two traders gain 8 + 6 = 14, so the other
    // lobbies lose 2 on balance. Some lobbies pay, yet the sum is higher, and the closing words
    // must differ from those of the paradox.
    EXPECT_NE(text.out.find("\nTrading helped the lobbies that traded and cost 3 others (Cyclists' "
                            "club, Parents' association and Property developers); the true total "
                            "rose from 146 to 158.\n"),
              std::string::npos)
        << text.out;
    // The word must be missing from the whole output, not just from its last line.
    EXPECT_EQ(text.out.find("paradox"), std::string::npos);
    EXPECT_NE(text.out.find("  Trade 1: Shopkeepers' union +8 and Residents' association +6; "),
              std::string::npos);
}

// Each decision rule as the JSON names it, its shares as written.
struct DecisionCase {
    // Used as the end of the test's name, so it has to be unique among the rows.
    const char* name;
    std::vector<std::string> args;
    std::string decision;
};

void PrintTo(const DecisionCase& row, std::ostream* out) { *out << row.name; }

class RulesDecisionTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(RulesDecisionTest, IsWrittenAsGiven) {
    std::vector<std::string> args = {"--json", "--rules", "--orders", "0"};
    // The row's options go in before the file, which stays last. The row Default adds none and
    // shows which rule applies when --decision is missing.
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    args.push_back(ParadoxCsv);
    const std::string rules = RulesOf(RunCli(args));
    // Cuts the value off where the power begins, so that just the decision is compared. For
    // quota:2/3 the piece left is {"decision": {"rule": "quota", "share": [2, 3]}, with the outer
    // brace still open.
    EXPECT_EQ(rules.substr(0, rules.find(", \"power\"")), "{\"decision\": " + GetParam().decision);
    // Only majority is the program's rule.
    EXPECT_EQ(rules.find("\"program\": null") != std::string::npos,
              GetParam().decision != "{\"rule\": \"majority\"}");
}

// QuotaAsWritten gives 4/6, equal in value to the 2/3 of the row before, and expects [4, 6]: the
// output repeats the numbers given and does not reduce them.
INSTANTIATE_TEST_SUITE_P(
    Cases, RulesDecisionTest,
    ::testing::Values(
        DecisionCase{"Default", {}, "{\"rule\": \"majority\"}"},
        DecisionCase{"Majority", {"--decision", "majority"}, "{\"rule\": \"majority\"}"},
        DecisionCase{
            "Quota", {"--decision", "quota:2/3"}, "{\"rule\": \"quota\", \"share\": [2, 3]}"},
        DecisionCase{"QuotaAsWritten",
                     {"--decision", "quota:4/6"},
                     "{\"rule\": \"quota\", \"share\": [4, 6]}"},
        DecisionCase{"Double",
                     {"--decision", "double:2/3:1/2"},
                     "{\"rule\": \"double\", \"lobbies\": [2, 3], \"weight\": [1, 2]}"}),
    [](const ::testing::TestParamInfo<DecisionCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(CliTest, RulesAreNotDefinedForANegativeStoredWeight) {
    // 200 is stored as -56.
    const std::string file = Write("data.txt", "  1  2  200\r\n  -1  2  2\r\n");
    // A table without a header needs its size from the options: two lobbies, two proposals, and
    // the weight as the last column. The same arguments serve both runs, with --json put in front
    // for the first.
    const std::vector<std::string> args = {"--lobbies", "2", "--proposals", "2", "--rules", file};
    std::vector<std::string> json = args;
    json.insert(json.begin(), "--json");
    EXPECT_EQ(RulesOf(RunCli(json)), "null");
    const Outcome text = RunCli(args);
    // A laboratory that is not defined does not fail the run: the words give the reason, the JSON
    // a plain null. The lobby is called by its number, as the table holds no names.
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("\nRules laboratory, deciding by majority\nThe laboratory is not "
                            "defined, since the weight of Lobby 1 is negative.\n"),
              std::string::npos)
        << text.out;
}

// The thread count may change how the work is divided but not the result. A table with two
// possible ends is needed for that: with one outcome the shares would be 1 on any number of
// threads, and a wrong count between them would not show.
TEST_F(CliTest, OrdersAreTheSameOnOneThreadAndOnTwo) {
    // Two exchanges compete for one vote: the orders end at two outcomes.
    const std::string file = Write("two-ends.txt", "  -4  -1  2  1\r\n  5  -4  -5  1\r\n"
                                                   "  -1  5  4  1\r\n");
    const auto run = [&](const std::string& threads) {
        return RunCli({"--lobbies", "3", "--proposals", "3", "--json", "--rules", "--orders",
                       "3000", "--seed", "5", "--threads", threads, file});
    };
    const std::string one = RulesOf(run("1"));
    // Comparing the whole value includes the share of each outcome and the mean total, so a lost
    // or doubled order would show as well as a different end.
    EXPECT_EQ(RulesOf(run("2")), one);
    // Sincere voting accepts only proposal 3. Here lobby 2 votes for proposal 2 and lobby 3 for
    // proposal 1: lobby 2 gains 2 x 5 - 2 x 4 = 2 and lobby 3 gains 2 x 5 - 2 x 1 = 8.
    EXPECT_NE(one.find("{\"accepted\": [true, true, true], \"share\": "), std::string::npos);
    // The other exchange also uses lobby 2's vote for proposal 2, but lobby 3 pays with its vote
    // on proposal 3, which then fails. Each gains 2 x 5 - 2 x 4 = 2. Whichever exchange comes
    // first has used the vote the other needs.
    EXPECT_NE(one.find("{\"accepted\": [false, true, false], \"share\": "), std::string::npos);
}

// Usage errors: exit status 2, the usage, nothing on standard output.
struct RulesUsageCase {
    // Used as the end of the test's name, so it has to be unique among the rows.
    const char* name;
    std::vector<std::string> args; // "@file" for the file, else it comes last
    std::string mention;
};

void PrintTo(const RulesUsageCase& row, std::ostream* out) { *out << row.name; }

class RulesUsageTest : public ::testing::TestWithParam<RulesUsageCase> {};

TEST_P(RulesUsageTest, IsRefused) {
    std::vector<std::string> args = GetParam().args;
    // The placeholder is for a row whose option must come last, such as --decision without its
    // value: a file added at the end would be taken for that value. A row with --merge names its
    // own part file and gets no table.
    const auto file = std::find(args.begin(), args.end(), "@file");
    if (file != args.end()) {
        *file = ParadoxCsv;
    } else if (args.front() != "--merge") {
        args.push_back(ParadoxCsv);
    }
    const Outcome run = RunCli(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    // The program's name in front and the newline behind make the mention a complete line, so a
    // longer or cut message does not pass.
    EXPECT_NE(run.err.find("concordix-run: " + GetParam().mention + "\n"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("concordix-run: usage: concordix-run"), std::string::npos);
    // Covers the lines not matched above, the usage text among them.
    ExpectEveryLineNamesTheProgram(run.err);
}

// The start shared by the rows below, which add the refused share in quotes. It is what the
// program quotes back, without the "quota:" in front.
const std::string NotAShare = "--decision: a share is written N/D in digits, D above 0 (such as "
                              "2/3), not ";

// A share is refused in two steps. First its form: 1/0, 0.6 and -2/3 are not N/D in digits with D
// above 0. Then its range: 1/3 and 3/2 are well formed but lie outside 1/2 to 1. For --orders the
// bounds are tried from just outside, -1 below 0 and 4294967297 above 2^32; zero itself is
// allowed, unlike for --power-samples.
INSTANTIATE_TEST_SUITE_P(
    Cases, RulesUsageTest,
    ::testing::Values(
        RulesUsageCase{"DecisionWithoutRules",
                       {"--decision", "quota:2/3"},
                       "--decision works only with --rules or --power"},
        RulesUsageCase{"OrdersWithoutRules",
                       {"--analysis", "--orders", "10"},
                       "--orders works only with --rules"},
        RulesUsageCase{"SeedWithNeither",
                       {"--seed", "3"},
                       "--seed works only with --analysis, --rules or --power"},
        RulesUsageCase{"ThreadsWithNeither",
                       {"--json", "--threads", "2"},
                       "--threads works only with --analysis, --rules or --power"},
        RulesUsageCase{"SampleRangeWithRulesOnly",
                       {"--rules", "--sample-range", "0:10"},
                       "--sample-range works only with --analysis"},
        RulesUsageCase{"RulesWithAPart",
                       {"--rules", "--analysis", "--sample-range", "0:10"},
                       "--rules cannot be given with --sample-range, which prints only a part"},
        RulesUsageCase{"UnknownRule",
                       {"--rules", "--decision", "unanimity"},
                       "--decision: a rule is majority, quota:N/D or double:N1/D1:N2/D2, not "
                       "\"unanimity\""},
        // The value is one word, so that it never swallows FILE.
        RulesUsageCase{"QuotaWithoutShare",
                       {"--rules", "--decision", "quota"},
                       "--decision: a rule is majority, quota:N/D or double:N1/D1:N2/D2, not "
                       "\"quota\""},
        RulesUsageCase{
            "ZeroDenominator", {"--rules", "--decision", "quota:1/0"}, NotAShare + "\"1/0\""},
        RulesUsageCase{
            "DecimalShare", {"--rules", "--decision", "quota:0.6"}, NotAShare + "\"0.6\""},
        RulesUsageCase{
            "SignedShare", {"--rules", "--decision", "quota:-2/3"}, NotAShare + "\"-2/3\""},
        RulesUsageCase{"ShareBelowOneHalf",
                       {"--rules", "--decision", "quota:1/3"},
                       "--decision: the share 1/3 is not from 1/2 to 1"},
        RulesUsageCase{"ShareAboveOne",
                       {"--rules", "--decision", "double:3/2:1/2"},
                       "--decision: the share 3/2 is not from 1/2 to 1"},
        RulesUsageCase{
            "DecisionWithoutValue", {"--rules", "@file", "--decision"}, "--decision needs a rule"},
        RulesUsageCase{"DecisionTwice",
                       {"--rules", "--decision", "majority", "--decision", "quota:2/3"},
                       "--decision is given twice"},
        RulesUsageCase{"NegativeOrders",
                       {"--rules", "--orders", "-1"},
                       "--orders needs a whole number from 0 to 4294967296, not \"-1\""},
        RulesUsageCase{"TooManyOrders",
                       {"--rules", "--orders", "4294967297"},
                       "--orders needs a whole number from 0 to 4294967296, not \"4294967297\""},
        RulesUsageCase{"RulesWithMerge",
                       {"--merge", "--rules", "part.json"},
                       "--rules cannot be given with --merge, which reads only part files"}),
    [](const ::testing::TestParamInfo<RulesUsageCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
} // namespace concordix
