#include "runner.h"

#include "count_limits.h"
#include "data_file.h"
#include "simulation.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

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

// Weights 2, 2, 3; lobby 1 = (+8, -1), lobby 2 = (-1, +8), lobby 3 = (-2, -2).
constexpr std::string_view ThreeLobbyFile = "  8  -1  2\r\n  -1  8  2\r\n  -2  -2  3\r\n";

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
    "\"best_exchange\": 1}\n";

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

Outcome RunCli(const std::vector<std::string>& args) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = RunCommandLine(views, out, err);
    return {exitCode, out.str(), err.str()};
}

// Gives each test a fresh folder for its fixture files.
class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "concordix-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        if (!m_dir.empty()) fs::remove_all(m_dir);
    }

    std::string Write(const std::string& name, std::string_view bytes) const {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

  private:
    fs::path m_dir;
};

TEST_F(CliTest, ThreeLobbyExampleAsJson) {
    const std::string file = Write("three.txt", ThreeLobbyFile);
    const Outcome run = RunCli({"--lobbies", "3", "--proposals", "2", "--json", file});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, ThreeLobbyJson);
    EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, ThreeLobbyExampleAsText) {
    const std::string file = Write("three.txt", ThreeLobbyFile);
    const Outcome run = RunCli({file, "--proposals", "2", "--lobbies", "3"});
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
    const std::string table = "{\"opinions\": [[5, -1], [-1, 5]], \"accepted\": [true, true], "
                              "\"satisfaction\": [6, 6], \"total\": 12}";

    const Outcome json = RunCli({"--lobbies", "2", "--proposals", "2", "--json", file});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(json.out, "{\"lobbies\": 2, \"proposals\": 2, \"before\": " + table +
                            ", \"after\": " + table +
                            ", \"exchanges\": 0, \"failures\": 0, \"notices\": 5, "
                            "\"progress\": 100, \"score\": null, \"log\": [], "
                            "\"best_exchange\": null}\n");

    const Outcome text = RunCli({"--lobbies", "2", "--proposals", "2", file});
    EXPECT_EQ(text.exitCode, 0);
    std::string notices;
    for (int round = 1; round <= 5; ++round) notices += std::string(NoExchangeNotice) + "\n";
    const std::string tail = "Exchanges: 0\nFailures: 0\n" + notices;
    ASSERT_GE(text.out.size(), tail.size());
    EXPECT_EQ(text.out.substr(text.out.size() - tail.size()), tail);
}

TEST_F(CliTest, CsvFilesHoldTheTablesAndTheLog) {
    const std::string file = Write("three.txt", ThreeLobbyFile);
    const Outcome run = RunCli({"--lobbies", "3", "--proposals", "2", "--csv", PathOf(""), file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto read = [this](const std::string& name) {
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The cells as ThreeLobbyExampleAsText shows them; "Accepted " keeps its blank, so it is
    // quoted.
    EXPECT_EQ(read("before.csv"), ",Proj 1,Proj 2,Satisfaction\r\n"
                                  "Lobby 1,8,-1,-7\r\n"
                                  "Lobby 2,-1,8,-7\r\n"
                                  "Lobby 3,-2,-2,4\r\n"
                                  "Accepted,NO,NO,Tot = -10\r\n");
    EXPECT_EQ(read("after.csv"), ",Proj 1,Proj 2,Satisfaction\r\n"
                                 "Lobby 1,8,1,9\r\n"
                                 "Lobby 2,1,8,9\r\n"
                                 "Lobby 3,-2,-2,-4\r\n"
                                 "\"Accepted \",YES,YES,Tot = 14\r\n");
    // Two exchanges a round, the first of the run kept as After.
    std::string log =
        "exchange,round,lobby_a,proposal_p,lobby_b,proposal_q,score,kept_as_after\r\n";
    for (int k = 1; k <= 10; ++k) {
        log += std::to_string(k) + "," + std::to_string((k + 1) / 2) +
               (k % 2 == 1 ? ",1,1,2,2,14," : ",2,2,1,1,-10,") + (k == 1 ? "yes" : "no") + "\r\n";
    }
    EXPECT_EQ(read("log.csv"), log);
}

TEST_F(CliTest, CsvIntoAMissingFolderFailsBeforeAnyOutput) {
    const std::string file = Write("three.txt", ThreeLobbyFile);
    const Outcome run =
        RunCli({"--lobbies", "3", "--proposals", "2", "--csv", PathOf("missing/folder"), file});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("before.csv"), std::string::npos) << run.err;
}

TEST_F(CliTest, CountsAboveTheLimitsAreRectified) {
    // A full-size file, 8 lobbies of 10 opinions and a weight, with a ninth
    // line that must not be read; every value tells its lobby and proposal.
    std::string bytes;
    std::string opinions;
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

    const Outcome above = RunCli({"--lobbies", "9", "--proposals", "12", "--json", file});
    EXPECT_EQ(above.exitCode, 0);
    // The main window's order: proposals first.
    EXPECT_EQ(above.err, std::string(TooManyProposalsMessage) + "\n" +
                             std::string(TooManyLobbiesMessage) + "\n");
    const std::string expectedStart =
        "{\"lobbies\": 8, \"proposals\": 10, \"before\": {\"opinions\": [" + opinions + "],";
    EXPECT_EQ(above.out.substr(0, expectedStart.size()), expectedStart);

    const Outcome atLimits = RunCli({"--lobbies", "8", "--proposals", "10", "--json", file});
    EXPECT_EQ(atLimits.exitCode, 0);
    EXPECT_EQ(atLimits.err, "");
    EXPECT_EQ(atLimits.out, above.out);
}

TEST_F(CliTest, HelpGoesToStandardOutput) {
    const Outcome run = RunCli({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(
        run.out.find("Usage: concordix-run --lobbies L --proposals N [--json] [--csv DIR] FILE"),
        std::string::npos);
    EXPECT_EQ(run.err, "");
}

// In args and in the expected texts, "@good" stands for a readable
// three-lobby file, "@data" for a file holding dataBytes and "@missing" for a
// file that does not exist.
struct ErrorCase {
    std::string name;
    std::vector<std::string> args;
    int exitCode = 0;
    std::vector<std::string> errMentions;
    std::string dataBytes{};
    std::optional<BadToken> badToken{}; // its description must appear too
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const ErrorCase& row, std::ostream* out) { *out << row.name; }

class CliErrorTest : public CliTest, public ::testing::WithParamInterface<ErrorCase> {};

std::string Substitute(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST_P(CliErrorTest, FailsWithAMessageAndNothingOnStandardOutput) {
    const ErrorCase& row = GetParam();
    const std::string good = Write("good.txt", ThreeLobbyFile);
    const std::string data = Write("data.txt", row.dataBytes);
    const std::string missing = PathOf("missing.txt");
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
    for (const std::string& mention : row.errMentions) {
        EXPECT_NE(run.err.find(resolve(mention)), std::string::npos)
            << "expected \"" << resolve(mention) << "\" in: " << run.err;
    }
    if (row.badToken) {
        EXPECT_NE(run.err.find(DescribeReadFailure(data, *row.badToken)), std::string::npos)
            << run.err;
    }
    if (row.exitCode == 2) {
        EXPECT_NE(run.err.find("Usage: concordix-run"), std::string::npos);
    }
}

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
        ErrorCase{.name = "CountBeyond32Bits",
                  .args = {"--lobbies", "3", "--proposals", "4294967298", "@good"},
                  .exitCode = 2,
                  .errMentions = {"--proposals needs an integer count, not \"4294967298\""}},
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
        ErrorCase{.name = "ExtraArgument",
                  .args = {"--lobbies", "3", "--proposals", "2", "@good", "other.txt"},
                  .exitCode = 2,
                  .errMentions = {"unexpected argument \"other.txt\""}},
        ErrorCase{.name = "UnknownOption",
                  .args = {"--lobbies", "3", "--proposals", "2", "--verbose", "@good"},
                  .exitCode = 2,
                  .errMentions = {"unknown option --verbose"}},
        ErrorCase{.name = "UnreadableFile",
                  .args = {"--lobbies", "3", "--proposals", "2", "@missing"},
                  .exitCode = 1,
                  .errMentions = {std::string(CannotOpenMessage), "@missing",
                                  "No such file or directory"}},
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

// The same run through the built program, to prove main hands it the arguments
// and the streams and returns its status.
TEST(CliProgram, RunsTheShippedThreeLobbyExample) {
    const std::string command = std::string("'") + CONCORDIX_RUN_PATH +
                                "' --lobbies 3 --proposals 2 --json '" CONCORDIX_EXAMPLES_DIR
                                "/three-lobbies.txt'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(out, ThreeLobbyJson);
}

} // namespace
} // namespace concordix
