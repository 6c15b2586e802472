#include "cli_fixture.h"
#include "runner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

namespace concordix {
namespace {

using testing::CliTest;
using testing::ExpectEveryLineNamesTheProgram;
using testing::ThreeLobbyFile;

// A stream whose every read fails as a closed descriptor or a folder does.
class FailingInput : public std::streambuf {
  public:
    explicit FailingInput(int error) : m_error(error) {}

  protected:
    int_type underflow() override { throw std::system_error(m_error, std::generic_category()); }

  private:
    int m_error;
};

// In args, err and the data's name: "@dir" stands for the test's folder,
// "@good" for a readable three-lobby file, "@data" for a file holding
// dataBytes.
struct RunnerCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode = 0;
    std::string err; // found on standard error, whole lines
    std::string input{};
    int inputError = 0; // the error every read of standard input meets, if any
    std::string dataBytes{};
    std::string dataName = "data.txt";
};

void PrintTo(const RunnerCase& row, std::ostream* out) { *out << row.name; }

class HostileRunnerTest : public CliTest, public ::testing::WithParamInterface<RunnerCase> {};

TEST_P(HostileRunnerTest, SaysWhatWasWrongBoundedAndEscaped) {
    const RunnerCase& row = GetParam();
    const std::string dir = PathOf("");
    const std::string good = Write("good.txt", ThreeLobbyFile);
    const auto resolve = [&](std::string text) {
        for (const auto& [mark, value] : {std::pair<std::string, std::string>{"@dir/", dir},
                                          {"@good", good},
                                          {"@data", PathOf(row.dataName)}}) {
            for (std::size_t at = text.find(mark); at != std::string::npos;
                 at = text.find(mark, at + value.size())) {
                text.replace(at, mark.size(), value);
            }
        }
        return text;
    };
    Write(row.dataName, row.dataBytes);
    std::vector<std::string> args;
    for (const std::string& arg : row.args) args.push_back(resolve(arg));
    const std::vector<std::string_view> views(args.begin(), args.end());

    std::istringstream given(row.input);
    FailingInput failing(row.inputError);
    std::istream refusing(&failing);
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = RunCommandLine(views, row.inputError != 0 ? refusing : given, out, err);

    EXPECT_EQ(exitCode, row.exitCode) << err.str();
    EXPECT_EQ(out.str().empty(), exitCode != 0);
    const std::string expected = resolve(row.err);
    EXPECT_NE(err.str().find(expected), std::string::npos)
        << "expected \"" << expected << "\" in: " << err.str();
    // However long the input, a message is a line of a terminal or two.
    EXPECT_LT(err.str().size(), 2000u) << err.str();
    ExpectEveryLineNamesTheProgram(err.str());
}

const std::string Header = "lobby,<names of the proposals>,weight";

std::string PartWithSums(const std::string& totalSum) {
    return "{\"robustness_part\": {\"version\": 1, \"seed\": 1, \"noise\": 2, "
           "\"data_fingerprint\": "
           "\"0123456789abcdef\", \"range\": {\"first\": 0, \"count\": 1}, \"sums\": "
           "{\"samples\": 1, \"accept_counts\": [1], \"total_sum\": " +
           totalSum +
           ", \"total_squares\": 25, \"total_min\": 5, \"total_max\": 5, \"hurt_count\": 0, "
           "\"total_counts\": [[5, 1]]}}}";
}

INSTANTIATE_TEST_SUITE_P(
    StandardInput, HostileRunnerTest,
    ::testing::Values(
        // Read as if empty, these gave a table of zeros and exit 0.
        RunnerCase{.name = "AFolder",
                   .args = {"--json", "--lobbies", "2", "--proposals", "2", "-"},
                   .exitCode = 1,
                   .err = "concordix-run: standard input could not be read: Is a directory\n",
                   .inputError = EISDIR},
        RunnerCase{.name = "Closed",
                   .args = {"--json", "--lobbies", "2", "--proposals", "2", "-"},
                   .exitCode = 1,
                   .err = "concordix-run: standard input could not be read: Bad file descriptor\n",
                   .inputError = EBADF},
        // It said "expected a value".
        RunnerCase{.name = "APartFromAFolder",
                   .args = {"--merge", "-"},
                   .exitCode = 1,
                   .err = "concordix-run: standard input could not be read: Is a directory\n",
                   .inputError = EISDIR},
        // Both were taken for classic files: "--lobbies is missing".
        RunnerCase{.name = "ANamedFileAfterABlankLine",
                   .args = {"--json", "-"},
                   .exitCode = 1,
                   .err = "concordix-run: \"standard input\", line 1, column 1: the line is "
                          "blank; the first line must be the header " +
                          Header + "\n",
                   .input = "\r\nlobby,A,weight\r\nX,1,2\r\n"},
        RunnerCase{.name = "ANamedFileInUtf16",
                   .args = {"--json", "-"},
                   .exitCode = 1,
                   .err = "concordix-run: \"standard input\", line 1, column 1: the file is "
                          "UTF-16; a named file is UTF-8: save it as UTF-8\n",
                   .input = std::string("\xFF\xFEl\0o\0b\0b\0y\0,\0A\0", 16)}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Messages, HostileRunnerTest,
    ::testing::Values(
        // Not the window's "FileName ERROR ! Enter it again".
        RunnerCase{.name = "MissingFile",
                   .args = {"--lobbies", "1", "--proposals", "1", "@dir/absent.txt"},
                   .exitCode = 1,
                   .err = "concordix-run: cannot open \"@dir/absent.txt\": No such file or "
                          "directory\n"},
        // It said that the part is of format 1 and this one reads format 1.
        RunnerCase{.name = "PartVersionAsAString",
                   .args = {"--merge", "@data"},
                   .exitCode = 1,
                   .err = "concordix-run: \"@data\", line 1, column 33: \"version\" must be a "
                          "number, not a string\n",
                   .dataBytes = "{\"robustness_part\": {\"version\": \"1\", \"seed\": 1}}"},
        // Any whole number above a count's limit is cut to it, however large.
        RunnerCase{
            .name = "CountsFarAboveTheirLimits",
            .args = {"--lobbies", "2147483648", "--proposals", "99999999999999999999999", "@good"},
            .exitCode = 0,
            .err = "concordix-run: warning: No more than 10 Projects ! I rectify !\n"
                   "concordix-run: warning: No more than 8 Lobbies ! I rectify !\n"},
        RunnerCase{.name = "CountFarBelowZero",
                   .args = {"--lobbies", "-99999999999", "--proposals", "2", "@good"},
                   .exitCode = 2,
                   .err = "concordix-run: --lobbies needs a count of 0 or more, not "
                          "-99999999999\n"},
        // Terminal codes in what was given are shown, not sent to the terminal.
        RunnerCase{.name = "CountWithATerminalCode",
                   .args = {"--lobbies", "\x1b[2J", "--proposals", "2", "@good"},
                   .exitCode = 2,
                   .err = "concordix-run: --lobbies needs an integer count, not \"\\x1B[2J\"\n"},
        RunnerCase{.name = "UnknownOptionWithATerminalCode",
                   .args = {"--\x1b]0;title\x07", "@good"},
                   .exitCode = 2,
                   .err = "concordix-run: unknown option --\\x1B]0;title\\x07\n"},
        RunnerCase{.name = "FileNameWithALineBreak",
                   .args = {"--lobbies", "1", "--proposals", "1", "@dir/a\nb.txt"},
                   .exitCode = 1,
                   .err = "concordix-run: cannot open \"@dir/a\\x0Ab.txt\": No such file or "
                          "directory\n"},
        RunnerCase{.name = "LongUnexpectedArgument",
                   .args = {"--lobbies", "1", "--proposals", "1", "@good", std::string(5000, 'a')},
                   .exitCode = 2,
                   .err = "concordix-run: only one FILE is read; unexpected argument \"" +
                          std::string(60, 'a') + "... (5000 bytes)\"\n"},
        RunnerCase{.name = "SampleRangeWithANoBreakSpace",
                   .args = {"--lobbies", "1", "--proposals", "1", "--analysis", "--sample-range",
                            "0:\xC2\xA0"
                            "5",
                            "@good"},
                   .exitCode = 2,
                   .err = "not \"0:\\u{00A0}5\"\n"},
        RunnerCase{.name = "PartNumberOfAHundredThousandDigits",
                   .args = {"--merge", "@data"},
                   .exitCode = 1,
                   .err = "\"total_sum\" must be from -9223372036854775808 to "
                          "9223372036854775807, not " +
                          std::string(60, '1') + "... (100000 bytes)\n",
                   .dataBytes = PartWithSums(std::string(100000, '1'))},
        RunnerCase{.name = "PartKeyWithATerminalCode",
                   .args = {"--merge", "@data"},
                   .exitCode = 1,
                   .err = "\"\\x1B[2J\" is not a key of \"robustness_part\"\n",
                   .dataBytes = "{\"robustness_part\": {\"version\": 1, \"\\u001b[2J\": 1}}"},
        RunnerCase{.name = "PartFileNameWithATerminalCode",
                   .args = {"--merge", "@dir/p\x1b[1m.json"},
                   .exitCode = 1,
                   .err = "concordix-run: cannot read the part \"@dir/p\\x1B[1m.json\": No such "
                          "file or directory\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace concordix
