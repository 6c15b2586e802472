/*
 * Runs the command line from end to end and compares the exit status, standard output and standard
 * error with texts worked out by hand. Tests of options, readers and printed formats run inside
 * the test process through RunCli or RunCommandLine, while those about descriptors, pipes and
 * devices start the built program through popen or RunProgram. Two tables of failing cases,
 * ErrorCase and ProgramCase, each feed one parameterized test that fills in the paths of fresh
 * files before the run and then checks the message. Throughout, status 0 means success, 1 a file
 * or an output that failed, and 2 a mistake on the command line. Several tests share the JSON text
 * of the three-lobby example, so a change to that example or to the JSON layout shows in all of
 * them at once.
 */
#include "cli/runner.h"

#include "cli/options.h"
#include "datafile/data_file.h"
#include "engine/count_limits.h"
#include "engine/simulation.h"
#include "tests/cli/cli_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace concordix {
namespace {

namespace fs = std::filesystem;

using testing::CliTest;
using testing::ExpectEveryLineNamesTheProgram;
using testing::Outcome;
using testing::RunCli;
using testing::ThreeLobbyFile;

// Before: both votes are +2 - 2 - 3 = -3, so both proposals read NO; lobby 1
// loses 8 and keeps 1 (-7), lobby 2 likewise, lobby 3 keeps 2 + 2 (4).
// The run: each round lobby 1 gives way on proposal 2 and lobby 2 on proposal 1
// (score 14, the best), then the reverse exchange restores the start (score
// -10, the last one shown): 2 exchanges a round, 5 rounds, no refusal.
// After: (+8, +1), (+1, +8), (-2, -2); both votes +2 + 2 - 3 = 1, YES; the
// satisfactions are 9, 9 and -4.
constexpr std::string_view ThreeLobbyJson =
    "{\"lobbies\": 3, \"proposals\": 2, "
    "\"before\": {\"opinions\": [[8, -1], [-1, 8], [-2, -2]], \"accepted\": [false, false], "
    "\"satisfaction\": [-7, -7, 4], \"total\": -10}, "
    "\"after\": {\"opinions\": [[8, 1], [1, 8], [-2, -2]], \"accepted\": [true, true], "
    "\"satisfaction\": [9, 9, -4], \"total\": 14}, "
    "\"exchanges\": 10, \"failures\": 0, \"notices\": 0, \"progress\": 100, \"score\": -10, "
    "\"log\": ["
    "{\"round\": 1, \"a\": 1, \"p\": 1, \"b\": 2, \"q\": 2, \"score\": 14}, "
    "{\"round\": 1, \"a\": 2, \"p\": 2, \"b\": 1, \"q\": 1, \"score\": -10}, "
    "{\"round\": 2, \"a\": 1, \"p\": 1, \"b\": 2, \"q\": 2, \"score\": 14}, "
    "{\"round\": 2, \"a\": 2, \"p\": 2, \"b\": 1, \"q\": 1, \"score\": -10}, "
    "{\"round\": 3, \"a\": 1, \"p\": 1, \"b\": 2, \"q\": 2, \"score\": 14}, "
    "{\"round\": 3, \"a\": 2, \"p\": 2, \"b\": 1, \"q\": 1, \"score\": -10}, "
    "{\"round\": 4, \"a\": 1, \"p\": 1, \"b\": 2, \"q\": 2, \"score\": 14}, "
    "{\"round\": 4, \"a\": 2, \"p\": 2, \"b\": 1, \"q\": 1, \"score\": -10}, "
    "{\"round\": 5, \"a\": 1, \"p\": 1, \"b\": 2, \"q\": 2, \"score\": 14}, "
    "{\"round\": 5, \"a\": 2, \"p\": 2, \"b\": 1, \"q\": 1, \"score\": -10}], "
    "\"best_exchange\": 1, \"warnings\": [], \"lobby_names\": [\"Lobby 1\", \"Lobby 2\", \"Lobby "
    "3\"], "
    "\"proposal_names\": [\"Proj 1\", \"Proj 2\"]}\n";

// Compares the whole output, so the order of the JSON keys, the spaces and the final newline are
// part of what is checked. A new key in the output must be added to ThreeLobbyJson as well.
TEST_F(CliTest, ThreeLobbyExampleAsJson) {
    const std::string file = Write("three.txt", ThreeLobbyFile);
    const Outcome run = RunCli({"--lobbies", "3", "--proposals", "2", "--json", file});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, ThreeLobbyJson);
    EXPECT_EQ(run.err, "");
}

// FILE comes first here and the two counts are swapped, so the test also shows that options may
// follow FILE and come in either order.
TEST_F(CliTest, ThreeLobbyExampleAsText) {
    const std::string file = Write("three.txt", ThreeLobbyFile);
    const Outcome run = RunCli({file, "--proposals", "2", "--lobbies", "3"});
    // The total sits in the last row under the satisfactions and is their sum: -7 - 7 + 4 = -10
    // before the run, 9 + 9 - 4 = 14 after it.
    EXPECT_EQ(run.exitCode, 0);
    // The cells of the results window's two grids (values as derived for
    // ThreeLobbyJson), labels aligned left and values right, then the counters.
    EXPECT_EQ(run.out, "Before\n"
                       "          Proj 1  Proj 2  Satisfaction\n"
                       "Lobby 1        8      -1            -7\n"
                       "Lobby 2       -1       8            -7\n"
                       "Lobby 3       -2      -2             4\n"
                       "Accepted      NO      NO     Tot = -10\n"
                       "\n"
                       "After\n"
                       "           Proj 1  Proj 2  Satisfaction\n"
                       "Lobby 1         8       1             9\n"
                       "Lobby 2         1       8             9\n"
                       "Lobby 3        -2      -2            -4\n"
                       "Accepted      YES     YES      Tot = 14\n"
                       "\n"
                       "Exchanges: 10\n"
                       "Failures: 0\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, RunWithoutPossibleExchange) {
    // Weights 1 and 1, opinions (+5, -1) and (-1, +5): the engine's tallies are
    // 0, so nobody is opposed and each of the five rounds raises the notice.
    // In the tables the votes are 1 - 1 = 0 (accepted) and each lobby keeps
    // 5 + 1. No exchange means no score shown and After equal to Before.
    const std::string file = Write("calm.txt", "  5  -1  1\r\n  -1  5  1\r\n");
    // One text serves for both tables, because a run without exchanges leaves every opinion, vote
    // and satisfaction as it was. The total is 6 + 6 = 12.
    const std::string table = "{\"opinions\": [[5, -1], [-1, 5]], \"accepted\": [true, true], "
                              "\"satisfaction\": [6, 6], \"total\": 12}";

    // The JSON only counts the notices (5, one for each round), and gives null for the score and
    // the best exchange, so that a run without exchanges is not mistaken for one that scored 0.
    // The text output below spells the notices out.
    const Outcome json = RunCli({"--lobbies", "2", "--proposals", "2", "--json", file});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(json.out, "{\"lobbies\": 2, \"proposals\": 2, \"before\": " + table +
                            ", \"after\": " + table +
                            ", \"exchanges\": 0, \"failures\": 0, \"notices\": 5, "
                            "\"progress\": 100, \"score\": null, \"log\": [], "
                            "\"best_exchange\": null, \"warnings\": [], "
                            "\"lobby_names\": [\"Lobby 1\", \"Lobby 2\"], "
                            "\"proposal_names\": [\"Proj 1\", \"Proj 2\"]}\n");

    const Outcome text = RunCli({"--lobbies", "2", "--proposals", "2", file});
    EXPECT_EQ(text.exitCode, 0);
    // The notice is printed once per round and not merged, so the expected text repeats it five
    // times, each on its own line after the counters.
    std::string notices;
    for (int round = 1; round <= 5; ++round) notices += std::string(NoExchangeNotice) + "\n";
    const std::string tail = "Exchanges: 0\nFailures: 0\n" + notices;
    // Only the end of the text is compared. If the output were shorter than the tail, the
    // subtraction below would wrap round to a huge position and substr would throw, so the test
    // stops here instead.
    ASSERT_GE(text.out.size(), tail.size());
    EXPECT_EQ(text.out.substr(text.out.size() - tail.size()), tail);
}

// The files go into the fixture's own folder, which exists already. The status is asserted and not
// just expected, since after a failed run the file comparisons would only add noise.
TEST_F(CliTest, CsvFilesHoldTheTablesAndTheLog) {
    const std::string file = Write("three.txt", ThreeLobbyFile);
    const Outcome run = RunCli({"--lobbies", "3", "--proposals", "2", "--csv", PathOf(""), file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Binary mode keeps each carriage return, so the expected texts can insist on \r\n at the end
    // of every line. A file that cannot be opened reads as an empty string and fails the
    // comparison.
    const auto read = [this](const std::string& name) {
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The values as ThreeLobbyExampleAsText shows them; the totals as numbers.
    EXPECT_EQ(read("before.csv"), ",Proj 1,Proj 2,Satisfaction\r\n"
                                  "Lobby 1,8,-1,-7\r\n"
                                  "Lobby 2,-1,8,-7\r\n"
                                  "Lobby 3,-2,-2,4\r\n"
                                  "Accepted,NO,NO,-10\r\n");
    EXPECT_EQ(read("after.csv"), ",Proj 1,Proj 2,Satisfaction\r\n"
                                 "Lobby 1,8,1,9\r\n"
                                 "Lobby 2,1,8,9\r\n"
                                 "Lobby 3,-2,-2,-4\r\n"
                                 "Accepted,YES,YES,14\r\n");
    // Two exchanges a round, the first of the run kept as After: (a 1, p 1,
    // b 2, q 2) is lobby 1 giving way on proposal 2 and lobby 2 on proposal 1.
    // By the first opinions both YES give 7 + 7 - 4 = 10, both NO -10 again.
    std::string log = "exchange,round,first_lobby,first_gives_way_on,second_lobby,"
                      "second_gives_way_on,total_after,kept_as_after,true_total_after,"
                      "true_total_lowered\r\n";
    // Rebuilds the log from the pattern of the run. (k + 1) / 2 in whole numbers gives the round:
    // 1 and 2 give 1, 3 and 4 give 2, 10 gives 5. Odd exchanges are the giving way, with 14 by the
    // changed opinions and 10 by the first ones; even exchanges undo it, which takes the true
    // total from 10 down to -10, hence "yes" in the last column. Only exchange 1 is kept as After,
    // although later odd ones reach 14 too: an equal score does not replace the first.
    for (int k = 1; k <= 10; ++k) {
        log += std::to_string(k) + "," + std::to_string((k + 1) / 2) +
               (k % 2 == 1 ? ",Lobby 1,Proj 2,Lobby 2,Proj 1,14,"
                           : ",Lobby 2,Proj 1,Lobby 1,Proj 2,-10,") +
               (k == 1 ? "yes" : "no") + (k % 2 == 1 ? ",10,no" : ",-10,yes") + "\r\n";
    }
    EXPECT_EQ(read("log.csv"), log);
}

// Neither "missing" nor the folder inside it exists. Standard output must stay empty, which holds
// only if the CSV files are written before the tables are printed; a caller then never gets a
// result on the output together with files that could not be made.
TEST_F(CliTest, CsvIntoAMissingFolderFailsBeforeAnyOutput) {
    const std::string file = Write("three.txt", ThreeLobbyFile);
    const Outcome run =
        RunCli({"--lobbies", "3", "--proposals", "2", "--csv", PathOf("missing/folder"), file});
    // Status 1 and not 2: the command line is well formed, it is the folder that fails.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("before.csv"), std::string::npos) << run.err;
}

TEST_F(CliTest, CountsAboveTheLimitsAreRectified) {
    // A full-size file, 8 lobbies of 10 opinions and a weight, with a ninth
    // line that must not be read; every value tells its lobby and proposal.
    std::string bytes;
    std::string opinions;
    // Builds the file and the expected JSON rows side by side. Lobby 3's opinion on proposal 7 is
    // 307, so a shifted row or column would show at once. The largest value, 810, and the weight 1
    // are small enough not to be narrowed, which would add warnings of its own to the exact texts
    // below. The ninth line holds -1 throughout and goes into the file only.
    for (int i = 1; i <= 9; ++i) {
        std::string row;
        for (int j = 1; j <= 10; ++j) {
            const int value = i <= 8 ? i * 100 + j : -1;
            bytes += "  " + std::to_string(value);
            row += (j > 1 ? ", " : "") + std::to_string(value);
        }
        bytes += "  1\r\n";
        if (i <= 8) opinions += (i > 1 ? ", [" : "[") + row + "]";
    }
    const std::string file = Write("full.txt", bytes);

    // Both counts are over their limits, 9 against 8 lobbies and 12 against 10 proposals, yet the
    // status is 0: a count that is too high is cut and warned of, whereas a negative or unreadable
    // count is a usage error, as the cases of CliErrorTest show.
    const Outcome above = RunCli({"--lobbies", "9", "--proposals", "12", "--json", file});
    EXPECT_EQ(above.exitCode, 0);
    // The main window's order: proposals first. Each cut is a warning, on
    // standard error and in the JSON.
    EXPECT_EQ(above.err, "concordix-run: warning: " + std::string(TooManyProposalsMessage) +
                             "\nconcordix-run: warning: " + std::string(TooManyLobbiesMessage) +
                             "\n");
    // A prefix is enough to show that the cut counts are the ones used: it holds both numbers and
    // all 80 opinions read from the file, and ends before the votes, which this test does not work
    // out.
    const std::string expectedStart =
        "{\"lobbies\": 8, \"proposals\": 10, \"before\": {\"opinions\": [" + opinions + "],";
    EXPECT_EQ(above.out.substr(0, expectedStart.size()), expectedStart);
    const std::string warnings = "\"warnings\": [{\"message\": \"" +
                                 std::string(TooManyProposalsMessage) + "\"}, {\"message\": \"" +
                                 std::string(TooManyLobbiesMessage) + "\"}]";
    EXPECT_NE(above.out.find(warnings), std::string::npos) << above.out;

    // Without the cuts, the same run and no warning.
    const Outcome atLimits = RunCli({"--lobbies", "8", "--proposals", "10", "--json", file});
    EXPECT_EQ(atLimits.exitCode, 0);
    EXPECT_EQ(atLimits.err, "");
    // Takes the warnings out of the first output and expects the second run to match it to the
    // last byte. So the cut counts must take effect before the file is read and must leave no
    // other trace in the result.
    std::string sameRun = above.out;
    sameRun.replace(sameRun.find(warnings), warnings.size(), "\"warnings\": []");
    EXPECT_EQ(atLimits.out, sameRun);
}

// Help that was asked for is a result: it goes to standard output with status 0, so it can be
// piped or saved.
TEST_F(CliTest, HelpGoesToStandardOutput) {
    const Outcome run = RunCli({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, HelpText());
    EXPECT_EQ(run.err, "");
    // Beside a mistake in the rest, --help is a usage error like any other.
    const Outcome mistaken = RunCli({"--lobbies", "x", "--bogus", "--help"});
    EXPECT_EQ(mistaken.exitCode, 2);
    EXPECT_EQ(mistaken.out, "");
}

// Shared by the cases whose range goes too far. FIRST + COUNT is one past the last sample, so
// 4294967295:1, with the sum 4294967296, is within the stated limit, and 4294967295:2, with the
// sum 4294967297, is the smallest step beyond it.
constexpr std::string_view PastTheLastSample =
    "the range reaches past sample 4294967295, the last of a study (FIRST + COUNT must be at "
    "most 4294967296)";

// In args and in the expected texts, "@good" stands for a readable
// three-lobby file, "@data" for a file holding dataBytes and "@missing" for a
// file that does not exist.
struct ErrorCase {
    // Becomes part of the test's name, for which GoogleTest needs letters and digits only and no
    // two alike within the suite.
    std::string name;
    std::vector<std::string> args;
    int exitCode = 0;
    // Each text must occur somewhere in the error output; their order does not matter. The "@"
    // marks are replaced here in the same way as in args, so a message that quotes a path can be
    // checked in full.
    std::vector<std::string> errMentions;
    // A file is written from these bytes for every row, so a row that does not use "@data" simply
    // gets an empty file beside it.
    std::string dataBytes{};
    std::string dataName = "data.txt";
    // Set for a token the reader refuses. The first number of BadToken is 2 for the bad token on
    // the second line and 3 for the one on the third.
    std::optional<BadToken> badToken{}; // its description must appear too
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const ErrorCase& row, std::ostream* out) { *out << row.name; }

// CliTest brings the temporary files and WithParamInterface brings GetParam. The second base is
// needed because CliTest is a fixture for plain TEST_F tests and carries no parameter.
class CliErrorTest : public CliTest, public ::testing::WithParamInterface<ErrorCase> {};

// Replaces every occurrence of from and returns text unchanged if there is none. The search goes
// on behind the inserted text, so a path that happened to contain the mark would not be replaced
// again without end. from must not be empty, since an empty string is found at every position and
// the loop would not stop.
std::string Substitute(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST_P(CliErrorTest, FailsWithAMessageAndNothingOnStandardOutput) {
    // The row is only read. Paths are known only once the fixture has made its folder, which is
    // why the table holds marks and they are resolved here, at run time.
    const ErrorCase& row = GetParam();
    const std::string good = Write("good.txt", ThreeLobbyFile);
    const std::string data = Write(row.dataName, row.dataBytes);
    // A path inside the fixture's folder that is never written, so opening it fails for the plain
    // reason that nothing is there.
    const std::string missing = PathOf("missing.txt");
    // Takes its text by value and works on the copy. Arguments and expected messages go through
    // the same function, so a path in the message is compared with exactly the path the run was
    // given.
    const auto resolve = [&](std::string text) {
        text = Substitute(std::move(text), "@good", good);
        text = Substitute(std::move(text), "@data", data);
        return Substitute(std::move(text), "@missing", missing);
    };
    std::vector<std::string> args;
    for (const std::string& arg : row.args) args.push_back(resolve(arg));

    const Outcome run = RunCli(args);
    EXPECT_EQ(run.exitCode, row.exitCode);
    EXPECT_EQ(run.out, "");
    // These are expectations and not assertions, so one run reports every text that is absent,
    // together with the whole error output.
    for (const std::string& mention : row.errMentions) {
        EXPECT_NE(run.err.find(resolve(mention)), std::string::npos)
            << "expected \"" << resolve(mention) << "\" in: " << run.err;
    }
    // The description is made by the same function the product code offers for this failure, with
    // the path used in this run. The row therefore states which token is at fault, and its wording
    // may change without touching the table.
    if (row.badToken) {
        EXPECT_NE(run.err.find(DescribeReadFailure(data, *row.badToken)), std::string::npos)
            << run.err;
    }
    // Only a mistake on the command line must bring the usage line. For status 1 this test does
    // not ask for it, as the command itself was right.
    if (row.exitCode == 2) {
        EXPECT_NE(run.err.find("concordix-run: usage: concordix-run"), std::string::npos);
    }
    ExpectEveryLineNamesTheProgram(run.err);
}

// Some numbers sit on exact borders. 18446744073709551616 is 2^64, one more than the largest seed;
// 2147483648 is 2^31, one more than the largest signed 32-bit integer. 9223372036854775807 is 2^63
// - 1, so adding its count of 2 goes beyond a signed 64-bit integer, while 9223372036854774807 +
// 1000 gives exactly 2^63 - 1 and still fits: both must be refused, so the check cannot rely on an
// overflow. The function at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliErrorTest,
    ::testing::Values(
        ErrorCase{.name = "MissingLobbyCount",
                  .args = {"--proposals", "2", "@good"},
                  .exitCode = 2,
                  .errMentions = {"--lobbies is missing"}},
        ErrorCase{.name = "CountWithoutValue",
                  .args = {"--proposals", "2", "@good", "--lobbies"},
                  .exitCode = 2,
                  .errMentions = {"--lobbies needs a count"}},
        ErrorCase{.name = "NonIntegerCount",
                  .args = {"--lobbies", "three", "--proposals", "2", "@good"},
                  .exitCode = 2,
                  .errMentions = {"--lobbies needs an integer count, not \"three\""}},
        ErrorCase{.name = "NegativeCount",
                  .args = {"--lobbies", "3", "--proposals", "-1", "@good"},
                  .exitCode = 2,
                  .errMentions = {"--proposals needs a count of 0 or more, not -1"}},
        ErrorCase{.name = "CountGivenTwice",
                  .args = {"--lobbies", "3", "--lobbies", "2", "--proposals", "2", "@good"},
                  .exitCode = 2,
                  .errMentions = {"--lobbies is given twice"}},
        ErrorCase{.name = "MissingFile",
                  .args = {"--lobbies", "3", "--proposals", "2"},
                  .exitCode = 2,
                  .errMentions = {"FILE is missing"}},
        ErrorCase{.name = "EmptyFileName",
                  .args = {"--lobbies", "3", "--proposals", "2", ""},
                  .exitCode = 2,
                  .errMentions = {"FILE is empty"}},
        // An option's value is taken as it is: this count is not a request for help.
        ErrorCase{.name = "HelpAsACount",
                  .args = {"--lobbies", "--help", "--proposals", "2", "@good"},
                  .exitCode = 2,
                  .errMentions = {"--lobbies needs an integer count, not \"--help\""}},
        ErrorCase{.name = "CsvWithoutFolder",
                  .args = {"--lobbies", "3", "--proposals", "2", "@good", "--csv"},
                  .exitCode = 2,
                  .errMentions = {"--csv needs a folder"}},
        ErrorCase{.name = "CsvIntoAnEmptyName",
                  .args = {"--lobbies", "3", "--proposals", "2", "--csv", "", "@good"},
                  .exitCode = 2,
                  .errMentions = {"--csv needs a folder, not an empty name"}},
        // After --, "-x" is FILE; an option there is one FILE too many.
        ErrorCase{.name = "OptionAfterTheEndOfOptions",
                  .args = {"--lobbies", "3", "--proposals", "2", "--", "@good", "--json"},
                  .exitCode = 2,
                  .errMentions = {"unexpected argument \"--json\""}},
        ErrorCase{.name = "ClassicFileWithoutCounts",
                  .args = {"--proposals", "2", "@good"},
                  .exitCode = 2,
                  .errMentions = {"--lobbies is missing"}},
        ErrorCase{.name = "CountsThatDoNotMatchANamedFile",
                  .args = {"--lobbies", "2", "@data"},
                  .exitCode = 2,
                  .errMentions = {"--lobbies 2 does not match the file, which holds 1 lobbies"},
                  .dataBytes = "lobby,A,weight\r\nShops,1,2\r\n",
                  .dataName = "data.csv"},
        ErrorCase{.name = "ProposalsThatDoNotMatchANamedFile",
                  .args = {"--lobbies", "1", "--proposals", "3", "@data"},
                  .exitCode = 2,
                  .errMentions = {"--proposals 3 does not match the file, which holds 1 proposals"},
                  .dataBytes = "lobby,A,weight\r\nShops,1,2\r\n",
                  .dataName = "data.csv"},
        ErrorCase{.name = "BadCellOfANamedFile",
                  .args = {"@data"},
                  .exitCode = 1,
                  .errMentions = {"@data\", line 3, column \"A\": \"x\" is not an integer"},
                  .dataBytes = "lobby,A,weight\r\nShops,1,2\r\nHomes,x,2\r\n",
                  .dataName = "data.csv"},
        ErrorCase{.name = "NegativeCountWithANamedFile",
                  .args = {"--lobbies", "-1", "@data"},
                  .exitCode = 2,
                  .errMentions = {"--lobbies needs a count of 0 or more, not -1"},
                  .dataBytes = "lobby,A,weight\r\nShops,1,2\r\n",
                  .dataName = "data.csv"},
        ErrorCase{.name = "ExtraArgument",
                  .args = {"--lobbies", "3", "--proposals", "2", "@good", "other.txt"},
                  .exitCode = 2,
                  .errMentions = {"unexpected argument \"other.txt\""}},
        // Without --, a file called -x is taken for an option.
        ErrorCase{.name = "FileLikeAnOption",
                  .args = {"--lobbies", "3", "--proposals", "2", "-x"},
                  .exitCode = 2,
                  .errMentions = {"unknown option -x"}},
        ErrorCase{.name = "UnknownOption",
                  .args = {"--lobbies", "3", "--proposals", "2", "--verbose", "@good"},
                  .exitCode = 2,
                  .errMentions = {"unknown option --verbose"}},
        // The study's options refine --analysis and are checked against their ranges.
        ErrorCase{.name = "SeedWithoutAnalysis",
                  .args = {"--lobbies", "3", "--proposals", "2", "--seed", "4", "@good"},
                  .exitCode = 2,
                  .errMentions = {"--seed works only with --analysis"}},
        ErrorCase{.name = "SampleRangeWithoutAnalysis",
                  .args = {"--json", "--sample-range", "0:10", "--lobbies", "3", "--proposals", "2",
                           "@good"},
                  .exitCode = 2,
                  .errMentions = {"--sample-range works only with --analysis"}},
        ErrorCase{
            .name = "NoSamples",
            .args = {"--lobbies", "3", "--proposals", "2", "--analysis", "--samples", "0", "@good"},
            .exitCode = 2,
            .errMentions = {"--samples needs a whole number from 1 to 4294967296, not "
                            "\"0\""}},
        ErrorCase{
            .name = "NegativeNoise",
            .args = {"--lobbies", "3", "--proposals", "2", "--analysis", "--noise", "-1", "@good"},
            .exitCode = 2,
            .errMentions = {"--noise needs a whole number from 0 to 2147483647, not "
                            "\"-1\""}},
        ErrorCase{.name = "SeedBeyond64Bits",
                  .args = {"--lobbies", "3", "--proposals", "2", "--analysis", "--seed",
                           "18446744073709551616", "@good"},
                  .exitCode = 2,
                  .errMentions = {"--seed needs a whole number from 0 to 18446744073709551615"}},
        ErrorCase{
            .name = "NoThreads",
            .args = {"--lobbies", "3", "--proposals", "2", "--analysis", "--threads", "0", "@good"},
            .exitCode = 2,
            .errMentions = {"--threads needs a whole number from 1 to 1024, not \"0\""}},
        ErrorCase{
            .name = "ThreadsWithoutValue",
            .args = {"--analysis", "--lobbies", "3", "--proposals", "2", "@good", "--threads"},
            .exitCode = 2,
            .errMentions = {"--threads needs a number"}},
        ErrorCase{.name = "SampleRangeWithoutCount",
                  .args = {"--lobbies", "3", "--proposals", "2", "--analysis", "--sample-range",
                           "100", "@good"},
                  .exitCode = 2,
                  .errMentions = {"--sample-range needs FIRST:COUNT, two whole numbers such as "
                                  "0:10000, not \"100\""}},
        // A study numbers its samples 0 to 2^32 - 1: any range reaching past
        // that is refused, however near the top of 64 bits it starts.
        ErrorCase{.name = "SampleRangeAtTheTopOf64Bits",
                  .args = {"--lobbies", "3", "--proposals", "2", "--analysis", "--sample-range",
                           "9223372036854775807:2", "@good"},
                  .exitCode = 2,
                  .errMentions = {"--sample-range \"9223372036854775807:2\": " +
                                  std::string(PastTheLastSample)}},
        // 2^63 - 256: adding a block of 256 samples overflowed.
        ErrorCase{.name = "SampleRangeOneBlockBelowTheTopOf64Bits",
                  .args = {"--lobbies", "3", "--proposals", "2", "--analysis", "--sample-range",
                           "9223372036854775552:1", "@good"},
                  .exitCode = 2,
                  .errMentions = {"--sample-range \"9223372036854775552:1\": " +
                                  std::string(PastTheLastSample)}},
        // Accepted before, it printed the whole output instead of a part.
        ErrorCase{.name = "SampleRangeThatPrintedEverything",
                  .args = {"--lobbies", "3", "--proposals", "2", "--json", "--analysis",
                           "--sample-range", "9223372036854774807:1000", "@good"},
                  .exitCode = 2,
                  .errMentions = {std::string(PastTheLastSample)}},
        ErrorCase{
            .name = "SampleRangeOnePastTheLastSample",
            .args = {"--lobbies", "3", "--proposals", "2", "--analysis", "--sample-range",
                     "4294967295:2", "@good"},
            .exitCode = 2,
            .errMentions = {"--sample-range \"4294967295:2\": " + std::string(PastTheLastSample)}},
        ErrorCase{.name = "SamplesAndSampleRange",
                  .args = {"--lobbies", "3", "--proposals", "2", "--analysis", "--sample-range",
                           "0:5", "--samples", "5", "@good"},
                  .exitCode = 2,
                  .errMentions = {"--samples and --sample-range cannot be given together"}},
        ErrorCase{.name = "MergeWithAnotherOption",
                  .args = {"--merge", "--analysis", "@good"},
                  .exitCode = 2,
                  .errMentions = {"--analysis cannot be given with --merge"}},
        ErrorCase{.name = "MergeWithoutParts",
                  .args = {"--merge"},
                  .exitCode = 2,
                  .errMentions = {"--merge needs at least one PART file"}},
        ErrorCase{.name = "StandardInputAsTwoParts",
                  .args = {"--merge", "-", "@good", "-"},
                  .exitCode = 2,
                  .errMentions = {"standard input (-) can be only one of the parts"}},
        // The runner's own words, not the window's "FileName ERROR ! Enter it again".
        ErrorCase{.name = "UnreadableFile",
                  .args = {"--lobbies", "3", "--proposals", "2", "@missing"},
                  .exitCode = 1,
                  .errMentions = {"concordix-run: cannot open \"@missing\": No such file or "
                                  "directory\n"}},
        // The bad token sits on the second line, after a full first lobby.
        ErrorCase{.name = "TokenNotAnInteger",
                  .args = {"--lobbies", "3", "--proposals", "2", "@data"},
                  .exitCode = 1,
                  .errMentions = {"x8"},
                  .dataBytes = "  8  -1  2\r\n  -1  x8  2\r\n  -2  -2  3\r\n",
                  .badToken = BadToken{2, "x8"}},
        ErrorCase{.name = "TokenOutside32Bits",
                  .args = {"--lobbies", "3", "--proposals", "2", "@data"},
                  .exitCode = 1,
                  .errMentions = {"2147483648"},
                  .dataBytes = "  8  -1  2\r\n  -1  8  2\r\n  -2  2147483648  3\r\n",
                  .badToken = BadToken{3, "2147483648"}}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

TEST_F(CliTest, ReadsStandardInputForADash) {
    const Outcome classic =
        RunCli({"--lobbies", "3", "--proposals", "2", "--json", "-"}, std::string(ThreeLobbyFile));
    // The source of the bytes must leave no trace: the JSON is the same as for a file with this
    // content.
    EXPECT_EQ(classic.exitCode, 0) << classic.err;
    EXPECT_EQ(classic.out, ThreeLobbyJson);

    // A named file there is told by its header and gives its own counts.
    const Outcome named =
        RunCli({"--json", "-"}, "lobby,A,B,weight\r\nX,8,-1,2\r\nY,-1,8,2\r\nZ,-2,-2,3\r\n");
    EXPECT_EQ(named.exitCode, 0) << named.err;
    // The opinions and weights are those of the three-lobby example, so only the names differ.
    // They are the last two keys, and npos as the length replaces everything from there to the
    // end, final newline included.
    std::string expected(ThreeLobbyJson);
    expected.replace(
        expected.find("\"lobby_names\""), std::string::npos,
        "\"lobby_names\": [\"X\", \"Y\", \"Z\"], \"proposal_names\": [\"A\", \"B\"]}\n");
    EXPECT_EQ(named.out, expected);
}

// The file has to be given as the bare name "-x", since a full path would begin with a slash and
// never look like an option. That is why the test moves into the fixture's folder.
TEST_F(CliTest, DoubleDashLetsAFileStartWithADash) {
    Write("-x", ThreeLobbyFile);
    const fs::path before = fs::current_path();
    fs::current_path(PathOf(""));
    const Outcome run = RunCli({"--lobbies", "3", "--json", "--proposals", "2", "--", "-x"});
    // The working folder belongs to the whole process, so it is put back straight after the run,
    // before any check, and later tests find it unchanged.
    fs::current_path(before);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, ThreeLobbyJson);
}

TEST_F(CliTest, NarrowedValuesAndCrOnlyLinesAreWarnedOfOnBothOutputs) {
    // One line (lone CRs): lobby 1 reads 70000, 1 and the weight 200; the
    // skip then drops the rest, so lobby 2 reads zeros.
    const std::string file = Write("old-mac.txt", "70000 1 200\r5 5 5\r");
    const Outcome run = RunCli({"--lobbies", "2", "--proposals", "2", "--json", file});
    // A narrowed value is a warning and not a failure: the run goes on with the value that counts.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // 70000 - 65536 = 4464; 200 - 256 = -56.
    EXPECT_EQ(run.err,
              "concordix-run: warning: " + std::string(CrOnlyWarning) +
                  "\n"
                  "concordix-run: warning: the opinion of lobby 1 on proposal 1 is 70000 "
                  "and counts as 4464\n"
                  "concordix-run: warning: the weight of lobby 1 is 200 and counts as -56\n");
    // In the JSON a null proposal marks the warning as one about the lobby's weight. The warnings
    // keep the order they have on standard error: the file as a whole first, then the values as
    // they stand in the line.
    EXPECT_NE(run.out.find("\"warnings\": [{\"message\": \"" + std::string(CrOnlyWarning) +
                           "\"}, {\"lobby\": 1, \"proposal\": 1, \"value\": 70000, "
                           "\"counts_as\": 4464}, {\"lobby\": 1, \"proposal\": null, "
                           "\"value\": 200, \"counts_as\": -56}], "),
              std::string::npos)
        << run.out;
    // The text output has no room for them: standard error only.
    const Outcome text = RunCli({"--lobbies", "2", "--proposals", "2", file});
    EXPECT_EQ(text.err, run.err);
    EXPECT_EQ(text.out.find("warning"), std::string::npos);
}

// In the CSV file a quote inside a quoted field is written twice and a backslash is an ordinary
// character; in JSON each gets a backslash in front. The bytes C3 A9 are "é" in UTF-8 and pass
// through unescaped. When editing these literals, note that a \x escape swallows every hexadecimal
// digit that follows, so the character after \xA9 must not be a digit or a letter from a to f.
TEST_F(CliTest, NamesShowInTheTablesAndInTheJson) {
    // A name with a quote and a backslash, and one with a two-byte character.
    const std::string file =
        Write("named.csv", "lobby,Caf\xC3\xA9,\"Tram \"\"A\"\"\",weight\r\n"
                           "\"Say \"\"hi\"\" \\ there\",8,-1,2\r\nY,-1,8,2\r\nZ,-2,-2,3\r\n");
    const Outcome json = RunCli({"--json", file});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find("\"lobby_names\": [\"Say \\\"hi\\\" \\\\ there\", \"Y\", \"Z\"], "
                            "\"proposal_names\": [\"Caf\xC3\xA9\", \"Tram \\\"A\\\"\"]}\n"),
              std::string::npos)
        << json.out;

    const Outcome text = RunCli({file});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    // Columns aligned by characters: "Café" is four wide, not five.
    EXPECT_EQ(text.out.substr(0, text.out.find("\n\nAfter")),
              "Before\n"
              "                  Caf\xC3\xA9  Tram \"A\"  Satisfaction\n"
              "Say \"hi\" \\ there     8        -1            -7\n"
              "Y                   -1         8            -7\n"
              "Z                   -2        -2             4\n"
              "Accepted            NO        NO     Tot = -10");
}

// Refuses every byte written to it, as a full disk does.
class FailingOutput : public std::streambuf {
  protected:
    // The buffer sets up no memory of its own, so each single character put into it arrives here.
    // Returning end of file makes the stream set its bad state, which is how the writer can
    // notice.
    int_type overflow(int_type) override { return traits_type::eof(); }
    // Strings come by this way. Zero characters taken, fewer than were offered, counts as a failed
    // write for the stream.
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// Calls RunCommandLine itself, because the test has to supply the output stream. The error stream
// is a separate, working one, so the message can still be read.
TEST_F(CliTest, AnOutputThatCannotBeWrittenFailsTheRun) {
    const std::string file = Write("three.txt", ThreeLobbyFile);
    const std::vector<std::string> args = {"--lobbies", "3", "--proposals", "2", "--json", file};
    // The views point into the strings of args, which must therefore stay alive and unchanged
    // until the run is over.
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::istringstream in;
    FailingOutput refusing;
    std::ostream out(&refusing);
    std::ostringstream err;
    EXPECT_EQ(RunCommandLine(views, in, out, err), ExitFailure);
    EXPECT_NE(err.str().find("concordix-run: cannot write the output"), std::string::npos)
        << err.str();
}

// The same run through the built program, to prove main hands it the arguments
// and the streams and returns its status.
TEST(CliProgram, RunsTheShippedThreeLobbyExample) {
    // popen hands the line to a shell, and the single quotes keep a path with spaces in one piece.
    // The strings after the plus sign are joined by the compiler, so CONCORDIX_EXAMPLES_DIR has to
    // be a string literal.
    const std::string command = std::string("'") + CONCORDIX_RUN_PATH +
                                "' --lobbies 3 --proposals 2 --json '" CONCORDIX_EXAMPLES_DIR
                                "/three-lobbies.txt'";
    // Only standard output comes through the pipe; messages of the program appear among the test's
    // own on standard error.
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    // Reads pieces of up to 256 bytes until fread gives 0, at the end of the output. The pipe must
    // be emptied before pclose, which waits for the program: one blocked on a full pipe would
    // never end.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int status = pclose(pipe);
    // The exit status on the next line has a meaning only if the program ended by itself and was
    // not killed by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(out, ThreeLobbyJson);
}

struct ProgramRun {
    // Stays -1 if the program could not be started. No program can return that, so a failed start
    // cannot pass for any expected status.
    int exitCode = -1;
    std::string err;
};

// Standard input or output closed before the program starts.
const std::string Closed = "<closed>";

// Runs the built program with standard input from inputPath and standard
// output to outputPath, or, when outputPath is empty, into a pipe whose
// reading end is closed before the program starts: a reader gone away.
// Either may be Closed.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& inputPath,
                      const std::string& outputPath) {
    // An array and not a pointer to a literal, because mkstemp writes the chosen name over the X
    // characters. Afterwards it holds the real path, used below to read the file and to remove it.
    char errPattern[] = "/tmp/concordix-run-err-XXXXXX";
    const int errFile = ::mkstemp(errPattern);
    if (errFile < 0) return {};
    std::vector<std::string> argv = {CONCORDIX_RUN_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    // posix_spawn wants a list of changeable strings ending in a null pointer. The pointers are
    // taken only once argv is complete, since adding to it could move the strings and leave
    // earlier pointers dangling.
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    // The actions are only recorded here. They are carried out in the child, in the order they
    // were added, so the descriptors of the test process itself stay as they are.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inputPath == Closed) {
        posix_spawn_file_actions_addclose(&actions, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
    }
    // -1 marks that no pipe was made, which the clean-up after the start relies on.
    int pipeEnds[2] = {-1, -1};
    if (outputPath == Closed) {
        posix_spawn_file_actions_addclose(&actions, 1);
    } else if (outputPath.empty()) {
        // A pipe reports a departed reader only when no process holds its reading end. The writing
        // end becomes the child's standard output, and its original number is closed there so that
        // only descriptor 1 remains.
        if (::pipe(pipeEnds) != 0) return {};
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
        ::close(pipeEnds[0]);
    } else {
        // Opened without O_CREAT, so the path must exist already, as /dev/null and /dev/full do.
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY, 0);
    }
    // Errors go to a file and not to a pipe: a file takes any amount, so the child cannot block on
    // it while this process waits for it to end without reading.
    posix_spawn_file_actions_adddup2(&actions, errFile, 2);
    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, CONCORDIX_RUN_PATH, &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copy by now. This one had to stay open until the start, as the child
    // inherits it from here.
    if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
    if (spawned != 0) return {};
    int status = 0;
    ::waitpid(child, &status, 0);
    // A program killed by SIGPIPE, signal 13 on Linux, gives 128 + 13 = 141. The cases expect 1,
    // so one that dies of the signal instead of reporting the failed write is caught.
    ProgramRun run;
    // A signal (SIGPIPE) is a silent death, not an exit status.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Opens the file anew by its name. errFile shares its position with the child's standard error
    // and so stands behind the last byte written; a fresh stream starts at the beginning.
    std::ifstream err(errPattern, std::ios::binary);
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    ::close(errFile);
    ::unlink(errPattern);
    return run;
}

// The rows are filled in by position, without field names, so a field added or moved here changes
// the meaning of every row below.
struct ProgramCase {
    const char* name;
    std::vector<std::string> args; // "@dir" stands for a fresh folder
    std::string input;             // standard input's path
    std::string output;            // standard output's path; empty: a pipe nobody reads
    // Part of the expected error output, with "@dir" replaced as in args. The words "were written"
    // in it also tell the test to expect files in the folder.
    std::string message;
};

// Has to stay in the namespace of ProgramCase, because GoogleTest finds it through the type of its
// argument.
void PrintTo(const ProgramCase& row, std::ostream* out) { *out << row.name; }

class CliProgramTest : public ::testing::TestWithParam<ProgramCase> {};

// The failures only the running program can meet: a full disk, a closed pipe,
// endless input, a FIFO. Each exits 1 with a message, and never hangs.
TEST_P(CliProgramTest, ExitsWithOneAndSaysWhy) {
    const ProgramCase& c = GetParam();
    // mkdtemp makes the folder and writes its name into this string, so the string must be
    // changeable and folder may be taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "concordix-run-dir-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    std::vector<std::string> args = c.args;
    // Only an argument that is "@dir" as a whole is replaced. Every case gets its folder, even if
    // it does not name it, so the count of files below works for all of them.
    for (std::string& arg : args) {
        if (arg == "@dir") arg = folder.string();
    }
    const ProgramRun run = RunProgram(args, c.input, c.output);
    // Counts the entries before the folder is removed, and the folder is removed before the
    // checks, so a failing case leaves nothing behind.
    const std::size_t written = std::distance(fs::directory_iterator(folder), {});
    fs::remove_all(folder);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(Substitute(c.message, "@dir", folder.string())), std::string::npos)
        << run.err;
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the output begins with the program's name.
    EXPECT_EQ(run.err.rfind("concordix-run: ", 0), 0u) << run.err;
    // A message that says the files were written is true.
    EXPECT_EQ(written > 0, c.message.find("were written") != std::string::npos) << written;
}

// The file RunsTheShippedThreeLobbyExample uses as well. RunProgram involves no shell, so the path
// needs no quotes here.
const std::string ThreeLobbies = CONCORDIX_EXAMPLES_DIR "/three-lobbies.txt";

// Each case relies on how the system answers. /dev/full refuses every write for lack of space,
// /dev/zero never ends, and the folder "/" can be opened for reading but fails at the first read.
// The limit in the message, 67108864 bytes, is 64 x 1024 x 1024. In the last case the run has done
// its work when the output fails, so the message must name the folder with the new files; the
// other cases leave theirs empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliProgramTest,
    ::testing::Values(
        ProgramCase{"DiskFull",
                    {"--lobbies", "3", "--proposals", "2", "--json", ThreeLobbies},
                    "/dev/null",
                    "/dev/full",
                    "cannot write the output: No space left on device"},
        ProgramCase{"ReaderGone",
                    {"--lobbies", "3", "--proposals", "2", ThreeLobbies},
                    "/dev/null",
                    "",
                    "cannot write the output: Broken pipe"},
        // Read whole, it would take all the memory.
        ProgramCase{"EndlessStandardInput",
                    {"--lobbies", "3", "--proposals", "2", "-"},
                    "/dev/zero",
                    "/dev/null",
                    "could not be read: it holds more than the limit of 67108864 bytes"},
        ProgramCase{
            "HelpIntoAFullDisk", {"--help"}, "/dev/null", "/dev/full", "cannot write the output"},
        // A standard input that cannot be read is no empty file.
        ProgramCase{"StandardInputClosed",
                    {"--json", "--lobbies", "2", "--proposals", "2", "-"},
                    Closed,
                    "/dev/null",
                    "concordix-run: standard input could not be read: Bad file descriptor\n"},
        ProgramCase{"StandardInputAFolder",
                    {"--json", "--lobbies", "2", "--proposals", "2", "-"},
                    "/",
                    "/dev/null",
                    "concordix-run: standard input could not be read: Is a directory\n"},
        ProgramCase{"PartOnStandardInputAFolder",
                    {"--merge", "-"},
                    "/",
                    "/dev/null",
                    "concordix-run: standard input could not be read: Is a directory\n"},
        // The files are replaced before the output fails: the message says so.
        ProgramCase{"CsvFilesWrittenButOutputClosed",
                    {"--lobbies", "3", "--proposals", "2", "--csv", "@dir", ThreeLobbies},
                    "/dev/null",
                    Closed,
                    "concordix-run: cannot write the output: Bad file descriptor; the CSV files "
                    "were written into \"@dir\"\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TownCouncil, TheNamedFileRunsAsTheClassicOneWithItsNames) {
    // Runs the command line with an empty standard input and returns what it printed. It also
    // expects nothing on standard error, so neither form of the file may cause a warning.
    const auto run = [](const std::vector<std::string>& args) {
        const std::vector<std::string_view> views(args.begin(), args.end());
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunCommandLine(views, in, out, err), 0) << err.str();
        EXPECT_EQ(err.str(), "");
        return out.str();
    };
    // A named file brings its own counts, but giving one that agrees with it is allowed: 8 lobbies
    // here. The number of proposals is left for the file to tell.
    const std::string named =
        run({"--json", "--lobbies", "8", CONCORDIX_EXAMPLES_DIR "/town-council.csv"});
    const std::string classic = run({"--json", "--lobbies", "8", "--proposals", "10",
                                     CONCORDIX_EXAMPLES_DIR "/town-council.txt"});
    // The position found in the classic output serves for both, since everything before the names
    // has to be the same in the two; if it is not, the first comparison fails. Without the key,
    // the position would be npos and taking the rest of the text from there would throw, hence the
    // assertion.
    const std::size_t names = classic.find("\"lobby_names\"");
    ASSERT_NE(names, std::string::npos);
    EXPECT_EQ(named.substr(0, names), classic.substr(0, names));
    EXPECT_EQ(named.substr(names),
              "\"lobby_names\": [\"Shopkeepers' union\", \"Residents' association\", "
              "\"Cyclists' club\", \"Motorists' league\", \"Sports clubs\", "
              "\"Environmental group\", \"Parents' association\", \"Property developers\"], "
              "\"proposal_names\": [\"Pedestrian street in the town centre\", "
              "\"New sport centre\", \"Underground car park\", \"Cycle lanes\", "
              "\"Housing estate on the old fairground\", \"Extension of the park\", "
              "\"Bypass road\", \"Primary school extension\", "
              "\"Weekly market on the main square\", \"Tram line\"]}\n");
}

} // namespace
} // namespace concordix
