/*
 * Runs the command line program through RunCli and compares its exit code, standard output and
 * error text with expected strings, mostly worked out by hand. The first tests cover the analysis
 * of one run: power, welfare, sensitivity and robustness, as JSON and as text. The later ones
 * split the robustness samples into part files and merge them again. There a part is the standard
 * output of one run, saved to a file whose path a second run receives after --merge, and the
 * merged result must equal the study done in one go. Hand-written parts then check which inputs
 * are refused and with which message.
 */
#include "analysis/robustness.h"
#include "cli/part_file.h"
#include "tests/cli/cli_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace concordix {
namespace {

using testing::Between;
using testing::CliTest;
using testing::ExpectEveryLineNamesTheProgram;
using testing::Outcome;
using testing::RunCli;
using testing::ThreeLobbyFile;
using testing::TownCouncilCsv;

// The leading comma belongs to the key because the analysis follows other members of the same
// object. Its length is also used to step from the position found to the start of the value.
const std::string AnalysisKey = ", \"analysis\": ";

// The "analysis" object of a JSON run, which comes last.
std::string AnalysisOf(const Outcome& run) {
    // EXPECT and not ASSERT: an ASSERT leaves the function with a bare return, which does not
    // compile in one that returns a string. A failed run is recorded here and the search below
    // still takes place.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::size_t at = run.out.find(AnalysisKey);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no analysis in: " << run.out;
        // The failure is already recorded, so the empty string just lets the caller carry on
        // without reading past the end of the output.
        return {};
    }
    const std::size_t start = at + AnalysisKey.size();
    // The output ends with "}}\n": the first brace closes the analysis and stays, the second
    // closes the whole object and is cut off with the newline.
    return run.out.substr(start, run.out.size() - start - 2); // without "}\n"
}

// Runs the program with and without --analysis on the same file and requires the plain output to
// be an unchanged prefix of the longer one, first as JSON and then as text.
TEST_F(CliTest, AnalysisComesLastAndChangesNothingElse) {
    const std::string file = Write("three.txt", ThreeLobbyFile);
    const std::vector<std::string> counts = {"--lobbies", "3", "--proposals", "2"};
    // Takes its arguments by value, so the counts put in front and the file put at the end stay
    // within one call. The four runs thus differ in nothing but the options passed here.
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), counts.begin(), counts.end());
        args.push_back(file);
        return RunCli(args);
    };
    const Outcome plainJson = run({"--json"});
    const Outcome json = run({"--json", "--analysis", "--samples", "50"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.err, "");
    // Drops the closing "}\n" of the plain JSON, since with an analysis the object goes on with a
    // comma at that point. What is left must open the longer output, directly followed by
    // AnalysisKey.
    const std::string withoutEnd = plainJson.out.substr(0, plainJson.out.size() - 2);
    EXPECT_EQ(json.out.substr(0, withoutEnd.size() + AnalysisKey.size()), withoutEnd + AnalysisKey);
    // The first brace ends the analysis and the second the whole object, which proves that no
    // further member comes after it.
    EXPECT_EQ(json.out.substr(json.out.size() - 3), "}}\n");

    const Outcome plainText = run({});
    const Outcome text = run({"--analysis", "--samples", "50"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // 10 is the length of "\nAnalysis\n", the blank line and heading that must directly follow the
    // plain text. A change of the heading has to change this number too.
    EXPECT_EQ(text.out.substr(0, plainText.out.size() + 10), plainText.out + "\nAnalysis\n");
}

// A satisfaction counts an opinion as it stands if the proposal passes and with its sign turned if
// it fails. Lobby 3 therefore drops from 4 to -4 and is the one in worse_off, while the totals go
// from -7 - 7 + 4 = -10 to 7 + 7 - 4 = 10.
TEST_F(CliTest, ThreeLobbyPowerAndWelfare) {
    const std::string file = Write("three.txt", ThreeLobbyFile);
    // The noise is left at its default and just 20 samples are taken, because nothing compared
    // below depends on the robustness part. Between returns the text from its first marker,
    // included, up to its second, left out, so the expected strings begin with the marker.
    const std::string analysis = AnalysisOf(RunCli(
        {"--lobbies", "3", "--proposals", "2", "--json", "--analysis", "--samples", "20", file}));
    // Weights 2, 2, 3 of 7: a set passes with 4 or more, so each lobby swings
    // in the two pairs it belongs to; every order of arrival has its pivot in
    // second place, each lobby in 2 of the 6. Shares as the shortest text of
    // the double: 2/7 = 0.2857142857142857.
    // True satisfactions: Before both fail (votes -3): lobby 1 gets -8 + 1 =
    // -7, lobby 3 gets 2 + 2 = 4; After both pass and the signs turn. Opinion
    // sums 8 - 1 - 2 = 5 on each: accepting both gives 10. Each round trades
    // there (10) and back (-10).
    EXPECT_EQ(Between(analysis, "{\"power\"", ", \"sensitivity\""),
              "{\"power\": {\"weight_share\": [0.2857142857142857, 0.2857142857142857, "
              "0.42857142857142855], \"banzhaf_swings\": [2, 2, 2], \"banzhaf\": "
              "[0.3333333333333333, 0.3333333333333333, 0.3333333333333333], "
              "\"shapley_shubik\": [0.3333333333333333, 0.3333333333333333, "
              "0.3333333333333333], \"shapley_shubik_exact\": [\"1/3\", \"1/3\", \"1/3\"], "
              "\"method\": \"exact\"}, "
              "\"welfare\": {\"before\": [-7, -7, 4], \"after\": [7, 7, -4], "
              "\"total_before\": -10, \"total_after\": 10, \"worse_off\": [3], "
              "\"efficient\": {\"accepted\": [true, true], \"total\": 10}, "
              "\"per_exchange\": [10, -10, 10, -10, 10, -10, 10, -10, 10, -10]}");
    // Lobby 1's 8 on proposal 1 carries the trade down to 2: the 12 values
    // from -10 to 1 undo it, 1 the nearest.
    EXPECT_EQ(Between(analysis, "\"sensitivity\": {\"opinions\": [[", "}, "),
              "\"sensitivity\": {\"opinions\": [[{\"flips\": 12, \"nearest\": 1");
}

// A plain TEST, as the data file exists already and no fixture has to write one. The lobby and
// proposal counts are not passed either, unlike for the small files written by the other tests.
TEST(TownCouncilAnalysis, SwingsAndWelfare) {
    const std::string analysis =
        AnalysisOf(RunCli({"--json", "--analysis", "--samples", "20", TownCouncilCsv}));
    // The end marker has the closing quote right after banzhaf, so it cannot match the start of
    // "banzhaf_swings" itself.
    EXPECT_EQ(Between(analysis, "\"banzhaf_swings\"", ", \"banzhaf\""),
              "\"banzhaf_swings\": [64, 64, 12, 12, 12, 12, 44, 20]");
    // Trading reaches the efficient total, at the expense of lobbies 3, 7 and 8.
    EXPECT_EQ(Between(analysis, "\"total_before\"", ", \"efficient\""),
              "\"total_before\": 146, \"total_after\": 158, \"worse_off\": [3, 7, 8]");
    // The brace after the number ties the match to the "efficient" object, where the total comes
    // last. The "total" of the robustness part is followed by an object, not a number. 158 equals
    // total_after above, so trading reached the best possible sum.
    EXPECT_NE(analysis.find("\"total\": 158}"), std::string::npos) << analysis;
}

// One lobby of weight 1 with opinions +5 and -3: no exchange is possible, so
// After is Before; proposal 1 passes (vote +1) and 2 fails (-1).
// Sensitivity: proposal 1 fails for the 10 opinions -10 to -1 (0 does not
// vote, and a vote of 0 passes); proposal 2 passes for the 11 from 0 to 10;
// a weight of 0 makes both votes 0, so both pass.
// Ranked by the distance of the nearest flip: the weight (1), proposal 2 (3),
// proposal 1 (6).
TEST_F(CliTest, EveryAnalysisOfALoneLobbyAsDerivedByHand) {
    const std::string file = Write("alone.txt", "  5  -3  1\r\n");
    // With noise 0 the 4 samples repeat the run itself, which is what makes the robustness figures
    // derivable by hand: mean, min and max are 8 and the deviation is 0. No seed is given, so the
    // expected 1 also pins the default.
    const std::vector<std::string> args = {"--lobbies", "1", "--proposals", "2", "--analysis",
                                           "--noise",   "0", "--samples",   "4", file};
    // A copy, so that the text run further down uses the same arguments without --json and both
    // forms are checked against one calculation.
    std::vector<std::string> jsonArgs = args;
    jsonArgs.insert(jsonArgs.begin(), "--json");
    // The total of 8 is 5 for the accepted proposal 1 plus 3 for the rejected proposal 2, whose
    // opinion of -3 counts with its sign turned. Accepting just the first is also the efficient
    // choice, so before, after and best agree, and per_exchange is empty because nothing is
    // traded.
    EXPECT_EQ(
        AnalysisOf(RunCli(jsonArgs)),
        "{\"power\": {\"weight_share\": [1], \"banzhaf_swings\": [1], \"banzhaf\": [1], "
        "\"shapley_shubik\": [1], \"shapley_shubik_exact\": [\"1/1\"], \"method\": \"exact\"}, "
        "\"welfare\": {\"before\": [8], \"after\": [8], \"total_before\": 8, "
        "\"total_after\": 8, \"worse_off\": [], "
        "\"efficient\": {\"accepted\": [true, false], \"total\": 8}, \"per_exchange\": []}, "
        "\"sensitivity\": {\"opinions\": [[{\"flips\": 10, \"nearest\": -1}, "
        "{\"flips\": 11, \"nearest\": 0}]], \"weights\": [{\"flips\": 1, \"nearest\": 0}]}, "
        "\"robustness\": {\"samples\": 4, \"noise\": 0, \"seed\": 1, "
        "\"accepted_share\": [1, 0], \"total\": {\"mean\": 8, \"sd\": 0, \"min\": 8, "
        "\"max\": 8}, \"trading_hurt_share\": 0}}");

    // The same findings in words. An opinion has 20 other values to try, the 21 from -10 to 10
    // less its present one, and the "nearest" of the JSON appears here as the value after the
    // arrow.
    const Outcome text = RunCli(args);
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(Between(text.out, "\nAnalysis\n", ""),
              "\nAnalysis\n"
              "         Weight share  Banzhaf  Shapley-Shubik  True Before  True After\n"
              "Lobby 1        100.0%   100.0%          100.0%            8           8\n"
              "Power: Lobby 1 decides every vote alone.\n"
              "Judged by the first opinions, the true total goes from 8 to 8 (8 at best).\n"
              "Trading left no lobby worse off.\n"
              "The inputs that decide the outcome, nearest change first:\n"
              "  Weight of Lobby 1: 1 -> 0 changes the outcome (1 of 127 values tried do)\n"
              "  Opinion of Lobby 1 on Proj 2: -3 -> 0 changes the outcome (11 of 20 values "
              "tried do)\n"
              "  Opinion of Lobby 1 on Proj 1: 5 -> -1 changes the outcome (10 of 20 values "
              "tried do)\n"
              "With noise 0 on every opinion (4 samples, seed 1):\n"
              "  Proj 1 passes in 100.0% of the samples\n"
              "  Proj 2 passes in 0.0% of the samples\n"
              "  After total: mean 8.0, standard deviation 0.0, from 8 to 8\n"
              "  Trading lowered the true total in 0.0% of the samples\n");
}

// One data file with its expected power, in the JSON and in words.
struct PowerCase {
    // Also becomes the name of the test instance, so it has to be unique among the rows and made
    // of characters GoogleTest accepts in a test name.
    const char* name;
    std::string data; // classic, one proposal per lobby unless counts say otherwise
    // Placed before the other arguments; the rows use it to give --lobbies and --proposals, which
    // must fit the lines and columns of data.
    std::vector<std::string> counts;
    std::string power;     // the "power" value in the JSON
    std::string powerLine; // the line of the text that starts "Power: "
};

// GoogleTest finds this overload through the namespace of PowerCase and prints the name when a row
// fails. Without it the report would show the raw bytes of the struct.
void PrintTo(const PowerCase& row, std::ostream* out) { *out << row.name; }

// Adds the parameter to the existing fixture through WithParamInterface, since CliTest already
// brings the test base class and TestWithParam would bring it a second time. The leading colons
// name GoogleTest's own namespace, even if a nested testing namespace hides it.
class PowerEdgeTest : public CliTest, public ::testing::WithParamInterface<PowerCase> {};

// Checks one row twice, first in the text and then in the JSON, so the sentence and the numbers
// cannot drift apart. The text run has to come first because --json is added to the same argument
// list afterwards.
TEST_P(PowerEdgeTest, PrintsWhatTheWeightsGive) {
    const PowerCase& row = GetParam();
    const std::string file = Write("data.txt", row.data);
    std::vector<std::string> args = row.counts;
    args.insert(args.end(), {"--analysis", "--samples", "3", file});
    const Outcome text = RunCli(args);
    EXPECT_EQ(text.exitCode, 0) << text.err;
    // The end marker is the line break, so powerLine in a row is written without one but does
    // include the leading "Power: ".
    EXPECT_EQ(Between(text.out, "Power: ", "\n"), row.powerLine);
    args.insert(args.begin(), "--json");
    // The opening marker is part of what Between returns and is put back in front of row.power,
    // which lets a row hold just the bare value, or null where power is not defined.
    EXPECT_EQ(Between(AnalysisOf(RunCli(args)), "{\"power\": ", ", \"welfare\""),
              "{\"power\": " + row.power);
}

// In the data the weight is the last column, after one opinion per proposal. A set passes when it
// holds at least half of the total weight, a tie included: 1 of 2, or 4 of 7. In ZeroWeight the
// lobbies 1 and 2 are each pivotal in 3 of the 6 orders, which the exact form prints in lowest
// terms as 1/2, and a share of nothing as 0/1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PowerEdgeTest,
    ::testing::Values(
        // Total 2: a set passes with 1 or more. Lobby 3 never tips one; lobby
        // 1 tips {1} and {1, 3}, and is the pivot whenever it comes before 2.
        PowerCase{"ZeroWeight",
                  "  5  1\r\n  -5  1\r\n  3  0\r\n",
                  {"--lobbies", "3", "--proposals", "1"},
                  "{\"weight_share\": [0.5, 0.5, 0], \"banzhaf_swings\": [2, 2, 0], "
                  "\"banzhaf\": [0.5, 0.5, 0], \"shapley_shubik\": [0.5, 0.5, 0], "
                  "\"shapley_shubik_exact\": [\"1/2\", \"1/2\", \"0/1\"], \"method\": \"exact\"}",
                  "Power: Lobby 3 never swings a vote: no power at all."},
        // Every set passes 0 >= 0: nobody swings, nobody is pivotal, and the
        // shares of a weight of 0 are not defined.
        PowerCase{"AllWeightsZero",
                  "  5  0\r\n  -5  0\r\n",
                  {"--lobbies", "2", "--proposals", "1"},
                  "{\"weight_share\": null, \"banzhaf_swings\": [0, 0], \"banzhaf\": [0, 0], "
                  "\"shapley_shubik\": [0, 0], \"shapley_shubik_exact\": [\"0/1\", \"0/1\"], "
                  "\"method\": \"exact\"}",
                  "Power: Lobby 1 and Lobby 2 never swing a vote: no power at all."},
        PowerCase{"NegativeWeight",
                  "  5  2\r\n  -5  -3\r\n",
                  {"--lobbies", "2", "--proposals", "1"},
                  "null",
                  "Power: not defined, since the weight of Lobby 2 is negative."},
        // 200 is stored as -56.
        PowerCase{"NarrowedWeightsAreNegative",
                  "  5  200\r\n  -5  -1\r\n  1  1\r\n",
                  {"--lobbies", "3", "--proposals", "1"},
                  "null",
                  "Power: not defined, since the weights of Lobby 1 and Lobby 2 are negative."},
        // Weights 1 and 1 without proposals: each tips the vote alone.
        PowerCase{"NoProposals",
                  "  1\r\n  1\r\n",
                  {"--lobbies", "2", "--proposals", "0"},
                  "{\"weight_share\": [0.5, 0.5], \"banzhaf_swings\": [1, 1], \"banzhaf\": "
                  "[0.5, 0.5], \"shapley_shubik\": [0.5, 0.5], "
                  "\"shapley_shubik_exact\": [\"1/2\", \"1/2\"], \"method\": \"exact\"}",
                  "Power: every lobby can swing a vote."},
        PowerCase{"NoLobbies",
                  "",
                  {"--lobbies", "0", "--proposals", "2"},
                  "{\"weight_share\": null, \"banzhaf_swings\": [], \"banzhaf\": [], "
                  "\"shapley_shubik\": [], \"shapley_shubik_exact\": [], \"method\": \"exact\"}",
                  "Power: there is no lobby to hold any."}),
    [](const ::testing::TestParamInfo<PowerCase>& info) { return std::string(info.param.name); });

// Without proposals the lists still keep their shape: one empty row of opinions per lobby, and one
// entry per weight whose nearest is null because no change can alter an outcome that does not
// exist. Noise and seed are not passed, so the 1 printed for both is the default.
TEST_F(CliTest, NoProposalsGiveEmptyListsEverywhere) {
    const std::string file = Write("weights.txt", "  1\r\n  1\r\n");
    const std::string analysis = AnalysisOf(RunCli(
        {"--json", "--lobbies", "2", "--proposals", "0", "--analysis", "--samples", "3", file}));
    EXPECT_EQ(Between(analysis, "\"welfare\"", ""),
              "\"welfare\": {\"before\": [0, 0], \"after\": [0, 0], \"total_before\": 0, "
              "\"total_after\": 0, \"worse_off\": [], \"efficient\": {\"accepted\": [], "
              "\"total\": 0}, \"per_exchange\": []}, "
              "\"sensitivity\": {\"opinions\": [[], []], \"weights\": "
              "[{\"flips\": 0, \"nearest\": null}, {\"flips\": 0, \"nearest\": null}]}, "
              "\"robustness\": {\"samples\": 3, \"noise\": 1, \"seed\": 1, \"accepted_share\": [], "
              "\"total\": {\"mean\": 0, \"sd\": 0, \"min\": 0, \"max\": 0}, "
              "\"trading_hurt_share\": 0}}");
}

// The part of the JSON from "robustness" on.
std::string RobustnessOf(const Outcome& run) {
    // An empty end marker takes everything to the end, so the result ends with two braces: one
    // closes the robustness object and one the analysis around it. Callers that compare the whole
    // text must allow for the second.
    return Between(AnalysisOf(run), "\"robustness\": ", "");
}

// With noise 0 the seed can have no effect beyond being printed, so 77 must show up in the output
// while the figures stay those of the run. The total here is the After total of 178, not the true
// total of 158, and trading_hurt_share is 0 because 158 is above 146.
TEST(RobustnessThroughTheRunner, WithoutNoiseEverySampleDecidesAsAfter) {
    // Town council After (see the runner's tables): every proposal but the
    // fifth passes, total 178; the true total rises from 146 to 158.
    const Outcome town = RunCli({"--json", "--analysis", "--noise", "0", "--samples", "300",
                                 "--seed", "77", TownCouncilCsv});
    EXPECT_EQ(RobustnessOf(town),
              "\"robustness\": {\"samples\": 300, \"noise\": 0, \"seed\": 77, "
              "\"accepted_share\": [1, 1, 1, 1, 0, 1, 1, 1, 1, 1], \"total\": {\"mean\": 178, "
              "\"sd\": 0, \"min\": 178, \"max\": 178}, \"trading_hurt_share\": 0}}");
}

// Compares the complete output byte for byte, which holds only if neither the numbers drawn for a
// sample nor the way the sums are combined depend on how the samples are divided among threads.
TEST(RobustnessThroughTheRunner, EveryThreadCountPrintsTheSameBytes) {
    const auto run = [](const std::string& threads) {
        const Outcome outcome = RunCli({"--json", "--analysis", "--samples", "3000", "--noise", "3",
                                        "--threads", threads, TownCouncilCsv});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        return outcome.out;
    };
    // The run with one thread is the reference. The check after it makes sure that the noise
    // really changes something, because outputs that ignored the noise would agree for a trivial
    // reason. The Outcome there is put together by hand so that RobustnessOf can read the saved
    // text.
    const std::string one = run("1");
    // Noise 3 moves some decisions: the shares are not all 0 or 1.
    EXPECT_EQ(RobustnessOf({0, one, ""}).find("\"accepted_share\": [1, 1, 1, 1, 0, 1"),
              std::string::npos);
    // The thread count is streamed into the message, as a bare mismatch would not tell which of
    // the runs differed.
    for (const char* threads : {"2", "3", "8"}) EXPECT_EQ(run(threads), one) << threads;
}

// Produces parts by running the program itself, so the merge tests read what a user's run would
// have written.
class MergeTest : public CliTest {
  protected:
    // Writes the part of samples range (FIRST:COUNT) of file into name, with
    // noise 2 unless more gives another.
    std::string Part(const std::string& name, const std::string& range,
                     const std::vector<std::string>& more = {},
                     const std::string& file = TownCouncilCsv) {
        std::vector<std::string> args = {"--analysis", "--sample-range", range};
        args.insert(args.end(), more.begin(), more.end());
        // Adds the default noise only if more does not hold the option, so --noise is not passed
        // twice. The option and its value must be separate elements of more for this comparison to
        // find it.
        if (std::find(more.begin(), more.end(), "--noise") == more.end()) {
            args.insert(args.end(), {"--noise", "2"});
        }
        args.push_back(file);
        const Outcome run = RunCli(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // What goes to the file is the standard output of the run, and what comes back is the
        // path, ready to be used as an argument after --merge.
        return Write(name, run.out);
    }
};

TEST_F(MergeTest, PartsMergeIntoTheSingleStudy) {
    // Takes noise 2 as Part does and leaves the seed at its default on both sides, since parts
    // with another seed or noise are refused.
    const Outcome single =
        RunCli({"--json", "--analysis", "--samples", "3000", "--noise", "2", TownCouncilCsv});
    // Ranges that split the threads' blocks of samples, given out of order;
    // a part without samples takes no room.
    const std::string last = Part("last.json", "1300:1700", {"--threads", "3"});
    const std::string first = Part("first.json", "0:1300");
    const std::string none = Part("none.json", "3000:0");
    const Outcome merged = RunCli({"--merge", last, none, first});
    EXPECT_EQ(merged.exitCode, 0) << merged.err;
    EXPECT_EQ(merged.err, "");
    // RobustnessOf leaves the closing brace of the analysis at the end, and the "{" added here
    // gives it a partner. The merged output is thus the robustness object alone in an object of
    // its own, with the same bytes as in the single study.
    EXPECT_EQ(merged.out, "{" + RobustnessOf(single) + "\n");
}

// The sums follow from 3 equal samples of 14: the total is 3 * 14 = 42, the squares are 3 * 196 =
// 588, and total_counts holds the one pair [14, 3]. The fingerprint is a literal, so a change to
// ThreeLobbyFile or to the way it is computed shows up here.
TEST_F(MergeTest, APartHoldsItsSumsAsPlainIntegers) {
    // Three lobbies without noise: each sample is the run itself, After total
    // 14, both proposals accepted; the true total rises from -10 to 10.
    const std::string data = Write("three.txt", ThreeLobbyFile);
    // The seed is the largest unsigned 64-bit number, which a double cannot hold exactly. It comes
    // through unchanged only if it is kept as an integer when printed and when read back.
    const Outcome run = RunCli({"--lobbies", "3", "--proposals", "2", "--analysis", "--noise", "0",
                                "--sample-range", "5:3", "--seed", "18446744073709551615", data});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "{\"robustness_part\": {\"version\": 1, \"seed\": 18446744073709551615, "
                       "\"noise\": 0, \"data_fingerprint\": \"49fb438ebaed9667\", "
                       "\"range\": {\"first\": 5, \"count\": 3}, \"sums\": {\"samples\": 3, "
                       "\"accept_counts\": [3, 3], \"total_sum\": 42, \"total_squares\": 588, "
                       "\"total_min\": 14, \"total_max\": 14, \"hurt_count\": 0, "
                       "\"total_counts\": [[14, 3]]}}}\n");
    // The part reads back as it was written, a sample more or less being a
    // different part.
    const std::variant<RobustnessPart, std::string> parsed = ParsePart(run.out);
    // Must be an ASSERT, because std::get below throws if the variant holds the error text. The
    // message is evaluated only on failure, when the string is the alternative that is present.
    ASSERT_TRUE(std::holds_alternative<RobustnessPart>(parsed)) << std::get<std::string>(parsed);
    const RobustnessPart& part = std::get<RobustnessPart>(parsed);
    EXPECT_EQ(part.seed, UINT64_MAX);
    EXPECT_EQ(part.range, (SampleRange{5, 3}));
    EXPECT_EQ(part.sums.totalCounts, (std::vector<TotalCount>{{14, 3}}));
    EXPECT_EQ(PartProblem(part), "");
}

// 4294967295 is 2^32 - 1, the highest sample index. The merge also shows that the parts need not
// begin at sample 0: they have to join without a gap, wherever the first one starts.
TEST_F(MergeTest, TheLastSampleOfAStudyMakesAPartThatMerges) {
    const std::string last = Part("last.json", "4294967295:1");
    // Part returns just the path, so the file is read back to see the range as it was written.
    // Binary mode keeps the bytes from being translated.
    std::ifstream in(last, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find("\"range\": {\"first\": 4294967295, \"count\": 1}"), std::string::npos)
        << text;
    const Outcome merged = RunCli({"--merge", last});
    EXPECT_EQ(merged.exitCode, 0) << merged.err;
    // The comma after the 1 keeps a count such as 10 or 1000 from matching.
    EXPECT_NE(merged.out.find("\"samples\": 1,"), std::string::npos) << merged.out;
}

// In args, "@a" stands for the part of samples 0 to 999, "@b" for 1000 to
// 1999, "@data" for a file holding dataBytes, and "@FIRST:COUNT OPTION VALUE"
// for a part written with that option into the file "@other"; each message
// names the file.
struct MergeCase {
    const char* name;
    std::vector<std::string> args;
    // Pieces of text that must each occur in the error output. The marks described above are
    // replaced by real paths first, because the folder is known only when the test runs.
    std::vector<std::string> errMentions;
    // The empty defaults let rows that need no hand-written part stop after errMentions.
    std::string dataBytes{};
    std::string secondBytes{}; // for "@second"
};

void PrintTo(const MergeCase& row, std::ostream* out) { *out << row.name; }

class MergeErrorTest : public MergeTest, public ::testing::WithParamInterface<MergeCase> {};

// Writes the standard files for each row, used or not, so their paths are known before the marks
// are replaced. The path of other.json is taken in advance for the same reason, although the file
// appears only if a row asks for it.
TEST_P(MergeErrorTest, FailsNamingThePartAndWhatIsWrong) {
    const MergeCase& row = GetParam();
    const std::string a = Part("a.json", "0:1000");
    const std::string b = Part("b.json", "1000:1000");
    const std::string data = Write("data.json", row.dataBytes);
    const std::string second = Write("second.json", row.secondBytes);
    const std::string other = PathOf("other.json");
    std::vector<std::string> args = {"--merge"};
    // The fixed marks are compared first, as they begin with "@" too and would otherwise be taken
    // for a range. An argument without "@" goes through as it is, such as "nowhere.json" or "/".
    for (const std::string& arg : row.args) {
        if (arg == "@a") {
            args.push_back(a);
        } else if (arg == "@b") {
            args.push_back(b);
        } else if (arg == "@data") {
            args.push_back(data);
        } else if (arg == "@second") {
            args.push_back(second);
        } else if (arg.starts_with("@")) {
            // For "@900:200 --threads 1" the blank is at 8, which gives the range "900:200" and
            // the rest "--threads 1"; the second blank splits that into option and value. Both
            // blanks must be there. A row can have one such argument, since the file name is
            // fixed.
            const std::size_t blank = arg.find(' ');
            const std::string rest = arg.substr(blank + 1);
            const std::size_t second = rest.find(' ');
            args.push_back(Part("other.json", arg.substr(1, blank - 1),
                                {rest.substr(0, second), rest.substr(second + 1)}));
        } else {
            args.push_back(arg);
        }
    }
    const Outcome run = RunCli(args);
    EXPECT_EQ(run.exitCode, 1);
    // A refused merge prints no result, so a caller reading standard output cannot mistake half a
    // summary for a whole one.
    EXPECT_EQ(run.out, "");
    // Copied on purpose: the marks are replaced inside the string, and the row is const.
    for (std::string mention : row.errMentions) {
        const std::vector<std::pair<std::string, std::string>> marks = {
            {"@a", a}, {"@b", b}, {"@data", data}, {"@second", second}, {"@other", other}};
        for (const auto& [mark, path] : marks) {
            // Searches again from the start after each replacement, so a mark that occurs twice is
            // handled. The loop ends on condition that no path contains its own mark.
            for (std::size_t at = mention.find(mark); at != std::string::npos;
                 at = mention.find(mark)) {
                mention.replace(at, mark.size(), path);
            }
        }
        EXPECT_NE(run.err.find(mention), std::string::npos)
            << "expected \"" << mention << "\" in: " << run.err;
    }
    ExpectEveryLineNamesTheProgram(run.err);
}

// Consistent figures for a single sample of total 5 on one proposal: 25 is its square, and both
// limits are 5. They must fit a range with a count of 1, so rows with another count bring their
// own sums.
const std::string ValidSums =
    "\"sums\": {\"samples\": 1, \"accept_counts\": [1], \"total_sum\": 5, \"total_squares\": 25, "
    "\"total_min\": 5, \"total_max\": 5, \"hurt_count\": 0, \"total_counts\": [[5, 1]]}";

// Puts the version first and joins the pieces with commas, so fields must neither begin nor end
// with one. Rows that check a column depend on this exact spacing: the version number is at column
// 33 and the value of a seed that follows it at column 44.
std::string PartText(const std::string& fields, const std::string& sums = ValidSums) {
    return "{\"robustness_part\": {\"version\": 1, " + fields + ", " + sums + "}}";
}

// Its count of 1 agrees with ValidSums, so the two together form a part without a fault. A row
// then changes one thing, and the message can come only from that.
const std::string ValidFields = "\"seed\": 1, \"noise\": 2, \"data_fingerprint\": "
                                "\"0123456789abcdef\", \"range\": {\"first\": 0, \"count\": 1}";

// Ranges are first and count: 900:200 ends at 1099, and after 1000:1000 a part from 2500 leaves
// 2000 to 2499 open. In OtherData the range continues "@a" and there are ten accept counts, as for
// the ten proposals of the town council, so the fingerprint is left as the difference. Lines and
// columns count from 1, so the NUL byte is at the size of the first part plus 1; it is built with
// std::string(1, '\0') because a literal would end there.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeErrorTest,
    ::testing::Values(
        MergeCase{"Overlap",
                  {"@a", "@900:200 --threads 1"},
                  {"\"@other\" holds samples 900 to 1099, which overlap samples 0 to 999 of "
                   "\"@a\""}},
        MergeCase{"Gap",
                  {"@b", "@2500:10 --threads 1"},
                  {"no part holds samples 2000 to 2499, between \"@b\" and \"@other\""}},
        MergeCase{"SamePartTwice", {"@a", "@a"}, {"which overlap samples 0 to 999"}},
        MergeCase{
            "OtherSeed", {"@a", "@1000:10 --seed 2"}, {"\"@other\" has seed 2, \"@a\" has seed 1"}},
        MergeCase{"OtherNoise",
                  {"@a", "@1000:10 --noise 3"},
                  {"\"@other\" has noise 3, \"@a\" has noise 2"}},
        MergeCase{"OtherData",
                  {"@a", "@data"},
                  {"\"@data\" was computed from other data than \"@a\""},
                  PartText("\"seed\": 1, \"noise\": 2, \"data_fingerprint\": \"0123456789abcdef\", "
                           "\"range\": {\"first\": 1000, \"count\": 1}",
                           "\"sums\": {\"samples\": 1, \"accept_counts\": [1, 1, 1, 1, 1, 1, 1, 1, "
                           "1, 1], \"total_sum\": 5, \"total_squares\": 25, \"total_min\": 5, "
                           "\"total_max\": 5, \"hurt_count\": 0, \"total_counts\": [[5, 1]]}")},
        MergeCase{"MissingFile", {"@a", "nowhere.json"}, {"cannot read the part \"nowhere.json\""}},
        MergeCase{"Folder", {"/"}, {"cannot read the part \"/\": it is a folder"}},
        MergeCase{"NotAPart",
                  {"@data"},
                  {"\"@data\", line 1, column 1: this is not a robustness part"},
                  "{\"robustness\": {\"samples\": 1}}"},
        MergeCase{"BrokenJson",
                  {"@a", "@data"},
                  {"\"@data\", line 2, column 3: expected a value"},
                  "{\"robustness_part\":\n  }"},
        // A whole part after a NUL byte is not dropped unread.
        MergeCase{"PartAfterANulByte",
                  {"@data"},
                  {"\"@data\", line 1, column " + std::to_string(PartText(ValidFields).size() + 1) +
                   ": the value ends before the byte \\x00"},
                  PartText(ValidFields) + std::string(1, '\0') + PartText(ValidFields)},
        MergeCase{"OtherVersion",
                  {"@data"},
                  {"\"@data\", line 1, column 33: the part is of format 2"},
                  "{\"robustness_part\": {\"version\": 2, \"seed\": 1}}"},
        MergeCase{"MissingKey",
                  {"@data"},
                  {"\"@data\", line 1, column 21: \"robustness_part\" has no \"noise\""},
                  "{\"robustness_part\": {\"version\": 1, \"seed\": 1, \"data_fingerprint\": "
                  "\"0123456789abcdef\", \"range\": {\"first\": 0, \"count\": 1}, " +
                      ValidSums + "}}"},
        MergeCase{"UnknownKey",
                  {"@data"},
                  {"\"extra\" is not a key of \"range\""},
                  PartText("\"seed\": 1, \"noise\": 2, \"data_fingerprint\": "
                           "\"0123456789abcdef\", \"range\": {\"first\": 0, \"count\": 1, "
                           "\"extra\": 0}")},
        MergeCase{"FractionalNoise",
                  {"@data"},
                  {"\"noise\" must be a whole number, not 2.5"},
                  PartText("\"seed\": 1, \"noise\": 2.5, \"data_fingerprint\": "
                           "\"0123456789abcdef\", \"range\": {\"first\": 0, \"count\": 1}")},
        MergeCase{"SeedAsAString",
                  {"@data"},
                  {"line 1, column 44: \"seed\" must be a number, not a string"},
                  PartText("\"seed\": \"1\", \"noise\": 2, \"data_fingerprint\": "
                           "\"0123456789abcdef\", \"range\": {\"first\": 0, \"count\": 1}")},
        MergeCase{"SumBeyond64Bits",
                  {"@data"},
                  {"\"total_sum\" must be from -9223372036854775808 to "
                   "9223372036854775807, not 9223372036854775808"},
                  PartText(ValidFields,
                           "\"sums\": {\"samples\": 1, \"accept_counts\": [1], \"total_sum\": "
                           "9223372036854775808, \"total_squares\": 25, \"total_min\": 5, "
                           "\"total_max\": 5, \"hurt_count\": 0, \"total_counts\": [[5, 1]]}")},
        MergeCase{"ShortFingerprint",
                  {"@data"},
                  {"\"data_fingerprint\" must be a string of 16 hexadecimal digits"},
                  PartText("\"seed\": 1, \"noise\": 2, \"data_fingerprint\": \"abc\", "
                           "\"range\": {\"first\": 0, \"count\": 1}")},
        MergeCase{"CountNotAPair",
                  {"@data"},
                  {"item 1 of \"total_counts\" must be a pair [total, samples]"},
                  PartText(ValidFields,
                           "\"sums\": {\"samples\": 1, \"accept_counts\": [1], \"total_sum\": 5, "
                           "\"total_squares\": 25, \"total_min\": 5, \"total_max\": 5, "
                           "\"hurt_count\": 0, \"total_counts\": [[5, 1, 0]]}")},
        // Well formed, but sums that no sample can give.
        MergeCase{"MoreHurtThanSamples",
                  {"@data"},
                  {"\"@data\": its hurt count 2 is not from 0 to its 1 samples"},
                  PartText(ValidFields,
                           "\"sums\": {\"samples\": 1, \"accept_counts\": [1], \"total_sum\": 5, "
                           "\"total_squares\": 25, \"total_min\": 5, \"total_max\": 5, "
                           "\"hurt_count\": 2, \"total_counts\": [[5, 1]]}")},
        // Each part alone was sound, and together they held one sample too
        // many: the part that reaches past the last sample is named.
        MergeCase{"APartPastTheLastSample",
                  {"@data", "@second"},
                  {"\"@second\": the range reaches past sample 4294967295, the last of a study"},
                  PartText("\"seed\": 1, \"noise\": 2, \"data_fingerprint\": "
                           "\"0123456789abcdef\", \"range\": {\"first\": 0, \"count\": "
                           "4294967296}",
                           // 2^32 samples of total 5: sum 5 * 2^32, squares 25 * 2^32.
                           "\"sums\": {\"samples\": 4294967296, \"accept_counts\": [4294967296], "
                           "\"total_sum\": 21474836480, \"total_squares\": 107374182400, "
                           "\"total_min\": 5, \"total_max\": 5, \"hurt_count\": 0, "
                           "\"total_counts\": [[5, 4294967296]]}"),
                  PartText("\"seed\": 1, \"noise\": 2, \"data_fingerprint\": "
                           "\"0123456789abcdef\", \"range\": {\"first\": 4294967296, "
                           "\"count\": 1}")},
        MergeCase{"NoSampleAtAll",
                  {"@data"},
                  {"the parts hold no sample, so there is nothing to summarize"},
                  PartText("\"seed\": 1, \"noise\": 2, \"data_fingerprint\": "
                           "\"0123456789abcdef\", \"range\": {\"first\": 0, \"count\": 0}",
                           "\"sums\": {\"samples\": 0, \"accept_counts\": [0], \"total_sum\": 0, "
                           "\"total_squares\": 0, \"total_min\": 0, \"total_max\": 0, "
                           "\"hurt_count\": 0, \"total_counts\": []}")}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

// The size is one byte above the limit. The expected message spells out both numbers, so a new
// value of MaxPartFileBytes has to be followed by a change here.
TEST_F(MergeTest, APartFileLargerThanAnyPartIsNotRead) {
    const std::string huge = Write("huge.json", "");
    // Extends the empty file to the wanted size without building 16 MiB of text in memory. The
    // file must exist before it can be resized, hence the Write above.
    std::filesystem::resize_file(huge, MaxPartFileBytes + 1);
    const Outcome run = RunCli({"--merge", huge});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot read the part \"" + huge +
                           "\": it is 16777217 bytes, more "
                           "than the limit of 16777216 bytes"),
              std::string::npos)
        << run.err;
}

// "-" in the list of parts stands for standard input, which RunCli fills from its second argument.
// The merge of two files gives the output that the piped one must repeat.
TEST_F(MergeTest, APartOnStandardInput) {
    const std::string a = Part("a.json", "0:1000");
    const std::string b = Part("b.json", "1000:1000");
    const Outcome files = RunCli({"--merge", a, b});
    // Reads the second part back in binary, so that standard input receives the same bytes that
    // the first merge read from the file.
    std::ifstream in(b, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    const Outcome piped = RunCli({"--merge", a, "-"}, bytes);
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out, files.out);
    // Named as the data file on standard input is.
    const Outcome broken = RunCli({"--merge", a, "-"}, "[");
    // The lone "[" takes up column 1 and the input ends there, so the value that is missing is
    // reported at column 2, with "standard input" where a path would be.
    EXPECT_NE(broken.err.find("\"standard input\", line 1, column 2"), std::string::npos)
        << broken.err;
}

} // namespace
} // namespace concordix
