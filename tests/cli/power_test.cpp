/*
 * Runs the command line through RunCli and checks what it prints about voting power and about
 * councils too large for the negotiation. The tests match stretches of the output: exact counts as
 * JSON and as a table, sampled power split into parts and merged again, and the messages that turn
 * a request down. Exit status 1 goes with input that cannot be counted, merged or negotiated, and
 * 2 with options that do not fit each other or the file. Tests that need files of their own use
 * the CliTest fixture, whose Write returns the path to pass on.
 */
#include "tests/cli/cli_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace concordix {
namespace {

using testing::Between;
using testing::CliTest;
using testing::ExpectEveryLineNamesTheProgram;
using testing::Outcome;
using testing::RunCli;

const std::string EuCsv = CONCORDIX_EXAMPLES_DIR "/eu-council-2026.csv";
const std::string UnCsv = CONCORDIX_EXAMPLES_DIR "/un-security-council.csv";
// A proposal passes with 55/100 of the lobbies and 65/100 of the weight together; block:4 also
// passes one that fewer than 4 lobbies oppose, even where the weight in favour falls short.
const std::string EuRule = "double:55/100:65/100:block:4";

TEST(PowerRunner, TheSecurityCouncilHasItsPublishedIndices) {
    // A permanent member swings when the other four and at least 4 of the ten others are in
    // favour: 210 + 252 + 210 + 120 + 45 + 10 + 1 = 848 coalitions. One of the ten swings when the
    // five and exactly 3 of the other nine are in favour: 9 x 8 x 7 / 6 = 84.
    const Outcome run = RunCli({"--power", "--json", "--decision", "quota:39/45", UnCsv});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // 5 x 848 + 10 x 84 = 5080 swings: 848/5080 and 84/5080.
    EXPECT_EQ(
        Between(run.out, "\"banzhaf_swings\"", ", \"banzhaf\""),
        "\"banzhaf_swings\": [848, 848, 848, 848, 848, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84]");
    // The fractions add up to one: 5 x 421 + 10 x 4 = 2145.
    EXPECT_NE(run.out.find("\"shapley_shubik_exact\": [\"421/2145\", \"421/2145\", \"421/2145\", "
                           "\"421/2145\", \"421/2145\", \"4/2145\""),
              std::string::npos);
    EXPECT_NE(run.out.find("\"method\": \"exact\"}}\n"), std::string::npos);
    // rfind from position 0 can match only at the very start, so a result of 0 means that the
    // output begins with this text.
    EXPECT_EQ(
        run.out.rfind("{\"members\": 15, \"proposals\": 0, \"member_names\": [\"China\", ", 0), 0u);
    // The share stays 39/45 as it was given and is not reduced to 13/15.
    EXPECT_NE(run.out.find("\"decision\": {\"rule\": \"quota\", \"share\": [39, 45]}, \"power\": "),
              std::string::npos);
}

TEST(PowerRunner, TheCouncilOfTheEuropeanUnionInWords) {
    const Outcome run = RunCli({"--power", "--decision", EuRule, EuCsv});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(
        run.out.rfind("Council of 27 members and 0 proposals, deciding by a double majority of "
                      "55/100 of the lobbies and 65/100 of the weight, or with a lobby for "
                      "and fewer than 4 against\nPower, counted exactly:\n",
                      0),
        0u)
        << run.out;
    // Germany's normalised Banzhaf index is 0.1203, Malta's 0.0174.
    EXPECT_NE(run.out.find("\nGermany      83502300         18.5%        14053501    12.0%"),
              std::string::npos)
        << run.out;
    // Malta has 0.1% of the weight but 1.7% of the power, because the rule also counts lobbies,
    // where it weighs as much as Germany. The newline in front ties the match to the start of a
    // row.
    EXPECT_NE(run.out.find("\nMalta          574250          0.1%         2027009     1.7%"),
              std::string::npos)
        << run.out;
}

// A range is written start:count, so 600:400 runs samples 600 to 999 and 0:600 runs 0 to 599,
// together the 1000 of the whole run. The result may depend only on the seed and the samples
// covered: the whole run uses two threads while the parts name no thread count, and the merge must
// still give the same bytes.
TEST_F(CliTest, PartsOfSampledPowerMergeToOneRunByteForByte) {
    const std::string council =
        Write("c.csv", "lobby,weight\r\nA,5\r\nB,4\r\nC,3\r\nD,2\r\nE,1\r\n");
    const Outcome whole = RunCli({"--power", "--json", "--power-samples", "1000", "--seed", "9",
                                  "--threads", "2", "--decision", "quota:2/3", council});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_NE(whole.out.find("\"method\": \"sampled\", \"samples\": 1000, \"seed\": 9}"),
              std::string::npos);
    std::vector<std::string> parts;
    // The later range comes first on purpose of the check: the merge has to cope with parts that
    // are not in the order of their samples.
    for (const char* range : {"600:400", "0:600"}) {
        const Outcome part = RunCli({"--power", "--sample-range", range, "--seed", "9",
                                     "--decision", "quota:2/3", council});
        ASSERT_EQ(part.exitCode, 0) << part.err;
        EXPECT_EQ(part.out.rfind("{\"power_part\": {\"version\": 1, \"seed\": 9, \"decision\": "
                                 "\"quota:2/3\", \"weights\": [5, 4, 3, 2, 1], ",
                                 0),
                  0u);
        // The first character of the range keeps the names apart, part-6.json and part-0.json. Two
        // ranges starting with the same digit would write to one file.
        parts.push_back(Write(std::string("part-") + range[0] + ".json", part.out));
    }
    const Outcome merged = RunCli({"--merge", parts[0], parts[1]});
    ASSERT_EQ(merged.exitCode, 0) << merged.err;
    // Between keeps its start marker, so the slice opens with the "power" key. Power comes last in
    // the whole run, so the slice also carries the closing brace of the document, and one opening
    // brace in front makes it the merged output.
    const std::string power = Between(whole.out, "\"power\": ", "");
    ASSERT_FALSE(power.empty());
    EXPECT_EQ(merged.out, "{" + power);

    // A part of power does not merge with a robustness part.
    const Outcome robustness =
        RunCli({"--analysis", "--sample-range", "0:5", testing::TownCouncilCsv});
    const std::string other = Write("robustness.json", robustness.out);
    // Each file alone is a part the program wrote, so the refusal comes from their combination.
    // The message names the second file first.
    const Outcome mixed = RunCli({"--merge", parts[0], other});
    EXPECT_EQ(mixed.exitCode, 1);
    EXPECT_NE(mixed.err.find("\"" + other + "\" is a robustness part, \"" + parts[0] +
                             "\" a part of power"),
              std::string::npos)
        << mixed.err;
}

TEST_F(CliTest, AnExactCountBeyondItsBoundsStopsAndPointsToSampling) {
    // 60 members with weights up to about 10^12: neither way of counting fits.
    std::string council = "lobby,weight\r\n";
    std::uint64_t weight = 1;
    for (int k = 0; k < 60; ++k) {
        // The unsigned product wraps modulo 2^64, which the language defines, so the council is
        // the same on each platform. The shift by 24 leaves 40 bits: a weight stays below 2^40,
        // about 1.1 x 10^12, and the sum of 60 below 6.6 x 10^13.
        weight = weight * 6364136223846793005ULL + 1442695040888963407ULL;
        council += "M" + std::to_string(k) + "," + std::to_string(weight >> 24) + "\r\n";
    }
    const Outcome run = RunCli({"--power", Write("big.csv", council)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // The highest coalition weight follows here and is left out of the match, as is the memory it
    // would need.
    EXPECT_NE(run.err.find("concordix-run: Counting the power of a council of 60 members, counted "
                           "over coalition weights 0 to "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(", more than the bound of 2.0 GiB. Sampling gives the indices, with an "
                           "interval, at any size: --power-samples N.\n"),
              std::string::npos)
        << run.err;
}

TEST(PowerRunner, TheNegotiationRefusesACouncilAndSaysWhereItCanGo) {
    // The council is well formed and only too large for this use, hence status 1. Comparing the
    // whole of standard error also shows that no usage text follows.
    const Outcome run = RunCli({EuCsv});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "concordix-run: \"" + EuCsv +
                           "\" holds 27 lobbies: the negotiation takes at most 8. Its power and "
                           "the rules laboratory take any size: concordix-run --power or --rules, "
                           "or power() and rules() in the Python module.\n");
}

// The usage errors of power, each exiting 2 with the usage.
struct PowerUsageCase {
    // It becomes the end of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    std::vector<std::string> args; // FILE comes last
    std::string mention;
};

void PrintTo(const PowerUsageCase& row, std::ostream* out) { *out << row.name; }

class PowerUsageTest : public ::testing::TestWithParam<PowerUsageCase> {};

TEST_P(PowerUsageTest, IsRefused) {
    std::vector<std::string> args = GetParam().args;
    // This council works in the tests above, so a refusal here comes from the options and not from
    // the file.
    args.push_back(UnCsv);
    const Outcome run = RunCli(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    // With the program's name in front and the newline behind, the mention has to be a whole line,
    // not just a part of one.
    EXPECT_NE(run.err.find("concordix-run: " + GetParam().mention + "\n"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("concordix-run: usage: concordix-run"), std::string::npos);
    ExpectEveryLineNamesTheProgram(run.err);
}

// Numeric options are tried just below their lowest value, 0 where 1 is the least. In
// BlockingMinorityWithAQuota the message quotes "1/2:block:2", since a quota takes what follows
// "quota:" as one share; only the double rule reads block:K.
INSTANTIATE_TEST_SUITE_P(
    Cases, PowerUsageTest,
    ::testing::Values(
        PowerUsageCase{"WithAnalysis",
                       {"--power", "--analysis"},
                       "--analysis cannot be given with --power, which prints a council's power "
                       "instead of the negotiation"},
        PowerUsageCase{"WithCsv",
                       {"--power", "--csv", "out"},
                       "--csv cannot be given with --power, which prints a council's power "
                       "instead of the negotiation"},
        PowerUsageCase{"SamplesAndRange",
                       {"--power", "--power-samples", "10", "--sample-range", "0:10"},
                       "--power-samples and --sample-range cannot be given together: the range "
                       "says which samples to run"},
        PowerUsageCase{"RangeWithRules",
                       {"--power", "--rules", "--sample-range", "0:10"},
                       "--rules cannot be given with --sample-range, which prints only a part"},
        PowerUsageCase{"NoTime",
                       {"--power", "--power-limit", "0"},
                       "--power-limit needs a whole number from 1 to 31536000, not \"0\""},
        PowerUsageCase{"NoSamples",
                       {"--power", "--power-samples", "0"},
                       "--power-samples needs a whole number from 1 to 4294967296, not \"0\""},
        PowerUsageCase{"LimitWithoutPower",
                       {"--power-limit", "5"},
                       "--power-limit works only with --power or --rules"},
        PowerUsageCase{"SamplesWithoutPower",
                       {"--power-samples", "5"},
                       "--power-samples works only with --power or --rules"},
        PowerUsageCase{
            "NoiseWithPower", {"--power", "--noise", "2"}, "--noise works only with --analysis"},
        PowerUsageCase{
            "BlockingMinorityOfZero",
            {"--power", "--decision", "double:1/2:1/2:block:0"},
            "--decision: a blocking minority is written block:K, K a whole number from 1 "
            "to 9223372036854775807, not \"block:0\""},
        PowerUsageCase{"BlockingMinorityWithAQuota",
                       {"--power", "--decision", "quota:1/2:block:2"},
                       "--decision: a share is written N/D in digits, D above 0 (such as 2/3), not "
                       "\"1/2:block:2\""}),
    [](const ::testing::TestParamInfo<PowerUsageCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
} // namespace concordix

namespace concordix {
namespace {

using testing::CliTest;
using testing::Outcome;
using testing::RunCli;

// Nine lobbies, beyond the negotiation's eight: the paradox's three lobbies
// three times over, their weights 1. Sincere voting decides as on the
// paradox (129 = 3 x 43), but no single vote turns a decision now: no trade.
std::string NineLobbies() {
    // An accepted proposal adds a lobby's opinion and a refused one subtracts it. With only Market
    // hall accepted the first row gives 6 + 7 + 5 + 4 + 6 - 8 = 20, the others 14 and 9, so 43 for
    // each copy.
    const std::string rows[] = {"-6,-7,-5,4,-6,8", "-9,9,-9,-2,-1,-6", "-7,-7,9,2,7,-9"};
    std::string file =
        "lobby,Ring road,Night bus,Swimming pool,Market hall,Wind farm,Library,weight\r\n";
    for (int copy = 0; copy < 3; ++copy) {
        // Lobbies three apart share a row: L1, L4 and L7 have the first. A proposal thus gets 0, 3
        // or 6 votes of 9, and one changed vote leaves 4 or 5, on the same side of the majority.
        for (int k = 0; k < 3; ++k)
            file += "L" + std::to_string(3 * copy + k + 1) + "," + rows[k] + ",1\r\n";
    }
    return file;
}

TEST_F(CliTest, TheLaboratoryTakesACouncilBeyondTheNegotiation) {
    const std::string council = Write("nine.csv", NineLobbies());
    const Outcome run = RunCli({"--rules", "--json", "--orders", "10", council});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind("{\"members\": 9, \"proposals\": 6, ", 0), 0u) << run.out;
    // The program's own trading has limits that the laboratory does not share, so its outcome is
    // null here, the other outcomes are still given, and the reason stands at the end.
    EXPECT_NE(run.out.find("\"program\": null, \"pairwise\": "), std::string::npos);
    EXPECT_NE(run.out.find("\"program_not_applicable\": \"the program's own trading takes at most "
                           "8 lobbies and 10 proposals\"}}\n"),
              std::string::npos)
        << run.out;
    // The same from standard input, in words.
    const Outcome text = RunCli({"--rules", "--orders", "0", "-"}, NineLobbies());
    // The file name "-" makes the program read the table from standard input, which RunCli takes
    // as its second argument.
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("\nProgram   "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("takes at most 8 x 10\n"), std::string::npos) << text.out;
    EXPECT_NE(
        text.out.find("\nSincere           NO         NO             NO          YES         NO"
                      "       NO         129 "),
        std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("\nPairwise trading finds no trade that helps both traders: the votes "
                            "stay as cast.\n"),
              std::string::npos)
        << text.out;
}

TEST_F(CliTest, ACouncilWithoutProposalsHasNothingToTrade) {
    const Outcome run = RunCli({"--rules", CONCORDIX_EXAMPLES_DIR "/eu-council-2026.csv"});
    // Status 2, unlike the oversized council above: here the option --rules does not suit a file
    // without proposals, and the message names the option that does.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("concordix-run: \"" CONCORDIX_EXAMPLES_DIR
                           "/eu-council-2026.csv\" holds "
                           "no proposal, so there is nothing to trade: --power gives its members' "
                           "power\n"),
              std::string::npos)
        << run.err;
}

} // namespace
} // namespace concordix

namespace concordix {
namespace {

using testing::CliTest;
using testing::Outcome;
using testing::RunCli;
using testing::ThreeLobbyFile;

// A classic table is the council of the weights the negotiation stores.
TEST_F(CliTest, AClassicTableIsTheCouncilOfItsStoredWeights) {
    // Weights 2, 2 and 3: each lobby swings the two pairs it is in.
    const Outcome three = RunCli({"--power", "--json", "--lobbies", "3", "--proposals", "2",
                                  Write("three.txt", ThreeLobbyFile)});
    ASSERT_EQ(three.exitCode, 0) << three.err;
    // The weights sum to 7, so a majority needs more than 3.5: the 3 alone falls short and 2 + 2 =
    // 4 passes. Unequal weights therefore act like equal ones.
    EXPECT_NE(three.out.find("\"banzhaf_swings\": [2, 2, 2], "), std::string::npos) << three.out;
    EXPECT_NE(three.out.find("\"shapley_shubik_exact\": [\"1/3\", \"1/3\", \"1/3\"]"),
              std::string::npos);
    // 200 counts as -56: power is not defined, and the warning says why.
    const Outcome narrowed = RunCli({"--power", "--json", "--lobbies", "2", "--proposals", "1",
                                     Write("narrowed.txt", "  5  200\r\n  -5  1\r\n")});
    // Undefined power is an answer and not a failure: the run succeeds, warns on standard error
    // and writes null.
    ASSERT_EQ(narrowed.exitCode, 0) << narrowed.err;
    EXPECT_EQ(narrowed.err,
              "concordix-run: warning: the weight of lobby 1 is 200 and counts as -56\n");
    // The stored weight is shown, 200 - 256 = -56 in eight signed bits, and not the number in the
    // file.
    EXPECT_NE(narrowed.out.find("\"weights\": [-56, 1], "), std::string::npos) << narrowed.out;
    EXPECT_NE(narrowed.out.find("\"power\": null}\n"), std::string::npos) << narrowed.out;
}

} // namespace
} // namespace concordix
