/*
 * Gives the runner input that fails, is too large or carries control characters, and checks the
 * exit code, the text on standard error and what is left on disk. The message and export cases are
 * rows of tables run within the test process; marks such as @dir/ in a row are replaced by paths
 * in the test's own folder once that folder exists. The last two tests need other processes: one
 * starts the real program while this process holds the export lock, the other forks a child that
 * lowers its own thread limit and sends its findings back through a pipe.
 */
#include "analysis/robustness.h"
#include "cli/runner.h"
#include "datafile/data_file.h"
#include "session/csv_export.h"
#include "tests/cli/cli_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

namespace concordix {
namespace {

namespace fs = std::filesystem;
using testing::CliTest;
using testing::ExpectEveryLineNamesTheProgram;
using testing::Outcome;
using testing::RunCli;
using testing::ThreeLobbyFile;

// A stream whose every read fails as a closed descriptor or a folder does.
class FailingInput : public std::streambuf {
  public:
    // error is an errno value such as EISDIR; its text is what the expected messages end in.
    explicit FailingInput(int error) : m_error(error) {}

  protected:
    // The buffer never sets up a get area, so each attempt to read a character arrives here and
    // throws. An istream's own reading functions catch such an exception and by default just set
    // badbit.
    int_type underflow() override { throw std::system_error(m_error, std::generic_category()); }

  private:
    int m_error;
};

// In args, err and the data's name: "@dir" stands for the test's folder,
// "@good" for a readable three-lobby file, "@data" for a file holding
// dataBytes.
struct RunnerCase {
    // The rows use designated initialisers, which must follow the order of declaration: moving a
    // field here breaks rows that name it.
    const char* name;
    std::vector<std::string> args;
    int exitCode = 0;
    // Searched for as a substring after its marks are replaced, so a row may give just the end of
    // a long message.
    std::string err; // found on standard error, whole lines
    std::string input{};
    // Zero selects input as standard input; another value selects FailingInput, and input is then
    // not read.
    int inputError = 0; // the error every read of standard input meets, if any
    std::string dataBytes{};
    std::string dataName = "data.txt";
};

void PrintTo(const RunnerCase& row, std::ostream* out) { *out << row.name; }

class HostileRunnerTest : public CliTest, public ::testing::WithParamInterface<RunnerCase> {};

// Calls RunCommandLine directly, because RunCli can offer only a string as standard input and some
// rows need one that fails.
TEST_P(HostileRunnerTest, SaysWhatWasWrongBoundedAndEscaped) {
    const RunnerCase& row = GetParam();
    // Joining an empty name leaves a slash at the end, which is why the mark below is "@dir/" with
    // its slash: "@dir/absent.txt" becomes the folder, one slash and absent.txt.
    const std::string dir = PathOf("");
    const std::string good = Write("good.txt", ThreeLobbyFile);
    // Used for the arguments and for the expected text alike, so a path in a message is compared
    // with the very path that was passed in. It works on a copy and leaves the row as it is.
    const auto resolve = [&](std::string text) {
        for (const auto& [mark, value] : {std::pair<std::string, std::string>{"@dir/", dir},
                                          {"@good", good},
                                          {"@data", PathOf(row.dataName)}}) {
            // The search goes on behind the inserted value, so a path that held the mark itself
            // could not make the loop run forever.
            for (std::size_t at = text.find(mark); at != std::string::npos;
                 at = text.find(mark, at + value.size())) {
                text.replace(at, mark.size(), value);
            }
        }
        return text;
    };
    // Written for each row, also when no argument names it; the file is then empty and unused.
    Write(row.dataName, row.dataBytes);
    std::vector<std::string> args;
    for (const std::string& arg : row.args) args.push_back(resolve(arg));
    // The views point into the strings of args, so they are made once args is complete. A later
    // push_back could move the strings and leave the views dangling.
    const std::vector<std::string_view> views(args.begin(), args.end());

    std::istringstream given(row.input);
    FailingInput failing(row.inputError);
    std::istream refusing(&failing);
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = RunCommandLine(views, row.inputError != 0 ? refusing : given, out, err);

    EXPECT_EQ(exitCode, row.exitCode) << err.str();
    // Success must print something and failure nothing, so a failed run cannot leave half a table
    // on standard output.
    EXPECT_EQ(out.str().empty(), exitCode != 0);
    const std::string expected = resolve(row.err);
    EXPECT_NE(err.str().find(expected), std::string::npos)
        << "expected \"" << expected << "\" in: " << err.str();
    // However long the input, a message is a line of a terminal or two.
    EXPECT_LT(err.str().size(), 2000u) << err.str();
    // Also catches a line break passed on unescaped from a file name or value: the rest of it
    // would start a line without the program's name.
    ExpectEveryLineNamesTheProgram(err.str());
}

// The words in angle brackets are part of the message as the runner prints it, not a place the
// test fills in.
const std::string Header = "lobby,<names of the proposals>,weight";

// The sum is passed as text and set in without quotes, so a row can use a number that no integer
// type holds.
std::string PartWithSums(const std::string& totalSum) {
    // The other figures agree on one sample with a total of 5: its square is 25, least and
    // greatest are 5, and 5 is counted once. A sum of "5" would fit them, so the text passed in is
    // the one thing at odds.
    return "{\"robustness_part\": {\"version\": 1, \"seed\": 1, \"noise\": 2, "
           "\"data_fingerprint\": "
           "\"0123456789abcdef\", \"range\": {\"first\": 0, \"count\": 1}, \"sums\": "
           "{\"samples\": 1, \"accept_counts\": [1], \"total_sum\": " +
           totalSum +
           ", \"total_squares\": 25, \"total_min\": 5, \"total_max\": 5, \"hurt_count\": 0, "
           "\"total_counts\": [[5, 1]]}}}";
}

// A FILE or part of "-" is read from standard input. The UTF-16 row gives its length, 16, because
// the text holds zero bytes: 2 bytes of mark and 7 characters of 2 bytes each. Without the length
// the string would end at the first zero, after 3 bytes.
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

// In PartVersionAsAString column 33 is the opening quote of "1": the outer brace is at 1, the
// inner one at 21, the key fills 22 to 30, then come the colon and a blank. In
// CountsFarAboveTheirLimits the first count is one above a 32-bit int and the second is beyond 64
// bits, yet both are cut with a warning and exit code 0. The no-break space literal is split
// before the 5, since a hex escape takes in every hex digit that follows it.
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

// ---- Exports --------------------------------------------------------------

struct ExportCase {
    const char* name;
    bool needsRoot; // to plant a link of another user
    // A plain function pointer, so the lambdas in the rows cannot capture; what they need comes
    // through folder. It runs when the subfolder d exists and before the first snapshot.
    void (*prepare)(const fs::path& folder);
    std::string err; // the whole of standard error; "@dir/" for the folder
};

void PrintTo(const ExportCase& row, std::ostream* out) { *out << row.name; }

class ExportTest : public CliTest, public ::testing::WithParamInterface<ExportCase> {};

// Each export is refused before it writes anything: every entry of the
// folder stays as it was.
TEST_P(ExportTest, IsRefusedAndChangesNothing) {
    const ExportCase& row = GetParam();
    // Giving a link to another user takes root's rights, so without them the row is skipped and
    // does not count as a failure.
    if (row.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "only root may plant such a link";
    const fs::path dir = PathOf("");
    // Lies beside d and not in it, so the input file is not part of the snapshots.
    const std::string good = Write("good.txt", ThreeLobbyFile);
    fs::create_directory(dir / "d");
    row.prepare(dir);
    // Taken after prepare, so the planted files and links belong to the state that must survive.
    const auto before = testing::Snapshot(dir / "d");

    const Outcome run =
        RunCli({"--lobbies", "3", "--proposals", "2", "--csv", (dir / "d").string(), good});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    std::string expected = row.err;
    // The 5 is the length of "@dir/". Each round searches from the start again, which ends because
    // the folder's path does not contain the mark.
    for (std::size_t at = expected.find("@dir/"); at != std::string::npos;
         at = expected.find("@dir/")) {
        expected.replace(at, 5, dir.string());
    }
    EXPECT_EQ(run.err, expected);
    auto after = testing::Snapshot(dir / "d");
    // The lock file stays behind even when the export is refused, and before was taken without it.
    after.erase(ExportLockName); // the only file an export leaves
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportTest,
    ::testing::Values(
        // It exited 0, the Before table lost: the one file held After.
        ExportCase{"TwoNamesLeadToOneFile", false,
                   [](const fs::path& dir) {
                       // The link made next has a bare file name as its target, which is resolved
                       // from the link's own folder, so before.csv leads to after.csv beside it.
                       std::ofstream(dir / "d" / AfterCsvName) << "old after";
                       fs::create_symlink(AfterCsvName, dir / "d" / BeforeCsvName);
                   },
                   "concordix-run: Cannot save \"@dir/d/before.csv\" and \"@dir/d/after.csv\": "
                   "both lead to the file \"@dir/d/after.csv\"; nothing was saved\n"},
        // Run as root, it replaced the file the link points to.
        ExportCase{"ALinkPlantedInASharedFolder", true,
                   [](const fs::path& dir) {
                       ::chmod((dir / "d").c_str(), 01777);
                       std::ofstream(dir / "victim.txt") << "kept";
                       // Root makes the link and then hands it over. lchown changes the owner of
                       // the link itself, where chown would follow it to victim.txt. The mode
                       // 01777 set above makes d a folder that everyone may write to, with the
                       // sticky bit.
                       fs::create_symlink(dir / "victim.txt", dir / "d" / AfterCsvName);
                       ::lchown((dir / "d" / AfterCsvName).c_str(), 65534, 65534);
                   },
                   "concordix-run: Cannot save \"@dir/d/after.csv\": it is a link planted by "
                   "another user in a shared folder; nothing was saved\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads what the program writes on standard error, a line at a time.
class ErrorLines {
  public:
    // Takes over fd: closing the stream closes it, so the caller must not close it as well.
    explicit ErrorLines(int fd) : m_file(::fdopen(fd, "r")) {}
    ~ErrorLines() {
        if (m_file != nullptr) std::fclose(m_file);
    }
    // Two copies would close the same stream twice.
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;

    // The next line, or "" once the program has closed it.
    std::string next() {
        std::string line;
        // Waits until a full line or the end of the stream arrives. c is an int so that EOF stays
        // distinct from a byte of value 0xFF.
        for (int c; (c = std::fgetc(m_file)) != EOF;) {
            // The line break is kept in the result, so a blank line gives "\n" and only the end of
            // the stream gives "".
            line += static_cast<char>(c);
            if (c == '\n') break;
        }
        return line;
    }

  private:
    FILE* m_file;
};

// The order carries the test: take the lock, start the program, read that it waits, look for its
// files, release the lock, then see it finish. No sleep is needed, since each step waits for the
// one before it.
TEST_F(CliTest, AnExportWaitsForAnotherIntoItsFolderAndSaysSo) {
    const fs::path dir = PathOf("");
    const std::string good = Write("good.txt", ThreeLobbyFile);
    // O_CLOEXEC matters here. An flock lock belongs to the open file, so a descriptor inherited by
    // the child would keep the lock alive after this process closes its own, and the child would
    // wait forever.
    const int lock = ::open((dir / ExportLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    int errEnds[2];
    ASSERT_EQ(::pipe2(errEnds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The copy made by dup2 does not carry close-on-exec, so the child keeps the pipe as its
    // standard error while both original ends close on exec.
    posix_spawn_file_actions_adddup2(&actions, errEnds[1], 2);
    std::vector<std::string> argv = {
        CONCORDIX_RUN_PATH, "--lobbies", "3", "--proposals", "2", "--csv", dir.string(), good};
    std::vector<char*> pointers;
    // posix_spawn wants pointers to mutable characters. They point into argv, which must not
    // change until the call is done.
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn returns the error number itself, so 0 is the test for success.
    ASSERT_EQ(
        ::posix_spawn(&child, CONCORDIX_RUN_PATH, &actions, nullptr, pointers.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(errEnds[1]);
    // The end of the stream is seen only when no write end is open, which is why this process has
    // just closed its own. err now owns the read end.
    ErrorLines err(errEnds[0]);

    // The program says it waits, and has exported nothing while it does.
    EXPECT_EQ(err.next(), "concordix-run: waiting for another export into \"" + dir.string() +
                              "\" to finish\n");
    // Not a race: the program has said that it waits, and the lock is released only after this
    // check.
    EXPECT_FALSE(fs::exists(dir / BeforeCsvName));
    ::close(lock);
    // Waits for the program to close its standard error and also shows that it wrote nothing after
    // the first line.
    EXPECT_EQ(err.next(), "");
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::exists(dir / BeforeCsvName));
}

// ---- A study that cannot start its threads ------------------------------------

// Sets this process's limit on its user's tasks so that exactly `more` more
// threads can start, found by trying: a thread starts while the user's tasks
// are fewer than the limit.
bool AllowMoreThreads(rlim_t more) {
    rlimit limits{};
    if (::getrlimit(RLIMIT_NPROC, &limits) != 0) return false;
    // Only the soft limit is changed, so it can be raised again at each step up to the hard limit.
    for (rlim_t limit = 1; limit < 100000 && limit < limits.rlim_max; ++limit) {
        limits.rlim_cur = limit;
        if (::setrlimit(RLIMIT_NPROC, &limits) != 0) return false;
        pthread_t probe{};
        if (::pthread_create(
                &probe, nullptr, [](void*) -> void* { return nullptr; }, nullptr) == 0) {
            ::pthread_join(probe, nullptr);
            // The first limit that lets the probe start is one above the tasks already there. With
            // 5 tasks that is 6; for more = 2 the new limit is 6 - 1 + 2 = 7, so a sixth and a
            // seventh task can start and an eighth cannot.
            limits.rlim_cur = limit - 1 + more;
            return ::setrlimit(RLIMIT_NPROC, &limits) == 0;
        }
    }
    // No limit in the range let a thread start, for example because the hard limit is too low. The
    // caller then skips the test.
    return false;
}

// With a limit on processes (100 threads asked for), the failure came after
// every sample had been computed on the threads that did start.
TEST(ThreadLimit, AStudyThatCannotStartItsThreadsFailsBeforeAnySample) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The lowered limit and the change of user cannot be undone by the child, so they are kept out
    // of the test process. The child leaves by _exit, which runs no exit handlers and flushes none
    // of the output buffers it inherited.
    const pid_t child = ::fork();
    // The group is given up before the user, because after setuid the process no longer has the
    // right to change its group.
    if (child == 0) {
        // Root is not held to the limit: the study runs as nobody.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        if (!AllowMoreThreads(2)) ::_exit(4);
        // Lets the report say how many samples were computed even when the study throws and
        // returns no result.
        std::atomic<std::int64_t> done{0};
        std::string report;
        try {
            // 1 << 20 is 1048576 samples, the same number as in the command line below, and 8
            // threads are asked for where 2 can start.
            ComputeRobustness(std::get<FileTable>(ParseDataFile(ThreeLobbyFile, 3, 2)).table, {},
                              {0, 1 << 20}, 8, {}, &done);
            report = "finished";
        } catch (const std::system_error& error) {
            report = "thrown";
        }
        report += " after " + std::to_string(done.load()) + " samples\n";
        // The same study through the runner, under the same limit. The table comes from standard
        // input, so the changed user needs no access to a file.
        const Outcome run = RunCli({"--lobbies", "3", "--proposals", "2", "--analysis", "--samples",
                                    "1048576", "--threads", "8", "-"},
                                   std::string(ThreeLobbyFile));
        report += std::to_string(run.exitCode) + " " + run.err;
        const bool written =
            ::write(ends[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::_exit(written ? 0 : 5);
    }
    ::close(ends[1]);
    std::string report;
    char buffer[512];
    // Read to the end before waitpid: a child blocked on a full pipe would never exit. The loop
    // ends on 0, when the child has closed its end, and on an error.
    for (ssize_t count; (count = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal stops here, for instance when threads still joinable are destroyed
    // and the process aborts.
    ASSERT_TRUE(WIFEXITED(status));
    // Codes 3 and 4 mean that the limit could not be set up, which says nothing about the study.
    // Code 5, a failed write, leaves a short report that fails the comparison below.
    if (WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 4) {
        GTEST_SKIP() << "cannot limit the threads of this user";
    }
    EXPECT_EQ(report, "thrown after 0 samples\n1 concordix-run: cannot run the robustness study "
                      "on 8 threads: Resource temporarily unavailable\n");
}

} // namespace
} // namespace concordix
