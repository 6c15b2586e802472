#include "datafile/data_file.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <future>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace concordix {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;
using testing::MakeFifo;
using testing::MakeSocket;
using testing::TempFolder;
using testing::WriteBytes;

using Rows = std::vector<std::vector<std::int32_t>>;

struct ParseCase {
    const char* name;
    std::string_view bytes; // built with ""sv so that embedded NULs are kept
    int lobbies;
    int proposals;
    Rows opinions;                       // one row per lobby
    std::vector<std::int32_t> weights;   // one per lobby
    std::vector<std::string> warnings{}; // what the read warns of
};

class ParseDataFileTest : public ::testing::TestWithParam<ParseCase> {};

// Compares all MatrixDim slots: those outside the counts must stay 0.
void ExpectTable(const DataTable& table, const Rows& opinions,
                 const std::vector<std::int32_t>& weights) {
    for (int i = 1; i <= MatrixDim; ++i) {
        const auto lobby = static_cast<std::size_t>(i - 1);
        for (int j = 1; j <= MatrixDim; ++j) {
            const auto proposal = static_cast<std::size_t>(j - 1);
            const bool used = lobby < opinions.size() && proposal < opinions[lobby].size();
            EXPECT_EQ(table.opinion[i][j], used ? opinions[lobby][proposal] : 0)
                << "opinion of lobby " << i << " on proposal " << j;
        }
        EXPECT_EQ(table.weight[i], lobby < weights.size() ? weights[lobby] : 0)
            << "weight of lobby " << i;
    }
}

TEST_P(ParseDataFileTest, GivesTheValuesOfEachLobby) {
    const ParseCase& c = GetParam();
    const ReadOutcome outcome = ParseDataFile(c.bytes, c.lobbies, c.proposals);
    const auto* read = std::get_if<FileTable>(&outcome);
    ASSERT_NE(read, nullptr) << DescribeReadFailure("input", outcome);
    EXPECT_EQ(read->table.lobbyCount, c.lobbies);
    EXPECT_EQ(read->table.proposalCount, c.proposals);
    ExpectTable(read->table, c.opinions, c.weights);
    EXPECT_EQ(read->warnings, c.warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDataFileTest,
    ::testing::Values(
        ParseCase{"WrittenLayout",
                  "  5  -3  0  2\r\n  -10  4  1  3\r\n"sv,
                  2,
                  3,
                  {{5, -3, 0}, {-10, 4, 1}},
                  {2, 3}},
        // The 99 would become lobby 2's first opinion if the line were not skipped.
        ParseCase{"RestOfLineAfterWeightSkipped",
                  "  1  2  3  4  99\r\n  5  6  7  8\r\n"sv,
                  2,
                  3,
                  {{1, 2, 3}, {5, 6, 7}},
                  {4, 8}},
        // Lobby 1 takes 1, 2 from line 1 and 3, 4 from line 2; its skip then
        // eats the end of line 2, so lobby 2 finds only the end of the file.
        ParseCase{
            "LobbySpreadOverLines", "  1  2\r\n  3  4\r\n"sv, 2, 3, {{1, 2, 3}, {0, 0, 0}}, {4, 0}},
        ParseCase{"MissingValuesReadAsZero", "  7  8"sv, 2, 2, {{7, 8}, {0, 0}}, {0, 0}},
        ParseCase{"EmptyFile", ""sv, 2, 2, {{0, 0}, {0, 0}}, {0, 0}},
        ParseCase{"OnlyBlanks", " \t\r\n\n  \r\n"sv, 1, 2, {{0, 0}}, {0}},
        // Everything after Ctrl-Z is ignored, even what is not a number; the
        // read says so.
        ParseCase{"CtrlZEndsTheFile",
                  "  1  2\x1a  abc  4\r\n"sv,
                  1,
                  2,
                  {{1, 2}},
                  {0},
                  {"line 1: " + std::string(CtrlZWarning)}},
        // Rest of line 1 holds junk that only the skip avoids.
        ParseCase{"LfEndsALine", "1 2 9 junk\n3 4 5\n"sv, 2, 2, {{1, 2}, {3, 4}}, {9, 5}},
        ParseCase{"CrLfEndsALine", "1 2 9 junk\r\n3 4 5\r\n"sv, 2, 2, {{1, 2}, {3, 4}}, {9, 5}},
        // The skip after 9 runs past the lone CR to the LF, dropping 3 4 5,
        // and the read says so.
        ParseCase{"LoneCrDoesNotEndALine",
                  "1 2 9\r3 4 5\r\n6 7 8"sv,
                  2,
                  2,
                  {{1, 2}, {6, 7}},
                  {9, 8},
                  {"line 1: a CR in the middle of the line; what follows it was read as the rest "
                   "of that line"}},
        // No LF at all: the skip after lobby 1's weight drops everything, as
        // the rules say, and the read warns.
        ParseCase{"CrOnlyFileIsOneLine",
                  "1 2 9\r3 4 5\r"sv,
                  2,
                  2,
                  {{1, 2}, {0, 0}},
                  {9, 0},
                  {std::string(CrOnlyWarning)}},
        // A CR after the Ctrl-Z is not in what was read.
        ParseCase{"CrAfterCtrlZIsNotRead", "1 2 9\x1a\r"sv, 1, 2, {{1, 2}}, {9}},
        // An editor's byte order mark is not a token.
        ParseCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBF  5  -3  2\r\n"sv, 1, 2, {{5, -3}}, {2}},
        ParseCase{"SignsAndThe32BitLimits",
                  "+5 -0 -2147483648 2147483647"sv,
                  1,
                  3,
                  {{5, 0, INT32_MIN}},
                  {INT32_MAX}},
        // Values beyond 16 and 8 bits are kept whole here; narrowing is the commit's job.
        ParseCase{"WideValuesKeptWhole", "70000 -123 200"sv, 1, 2, {{70000, -123}}, {200}},
        // With nothing to read, not even a bad token is looked at.
        ParseCase{"NoLobbies", "abc"sv, 0, 3, {}, {}},
        ParseCase{"OnlyWeights", "7 junk\n9"sv, 2, 0, {{}, {}}, {7, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadTokenCase {
    const char* name;
    std::string_view bytes;
    int lobbies;
    int proposals;
    std::int64_t line;
    std::string token;
    const char* complaint;
    // How the message shows the token: the token itself when it is printable ASCII.
    std::string shown = token;
};

class BadTokenTest : public ::testing::TestWithParam<BadTokenCase> {};

TEST_P(BadTokenTest, NamesTheLineAndTheToken) {
    const BadTokenCase& c = GetParam();
    const ReadOutcome outcome = ParseDataFile(c.bytes, c.lobbies, c.proposals);
    const auto* bad = std::get_if<BadToken>(&outcome);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->line, c.line);
    EXPECT_EQ(bad->token, c.token);
    const std::string message = DescribeReadFailure("opinions.txt", outcome);
    EXPECT_NE(message.find("opinions.txt"), std::string::npos) << message;
    EXPECT_NE(message.find("line " + std::to_string(c.line) + ":"), std::string::npos) << message;
    EXPECT_NE(message.find("\"" + c.shown + "\" " + c.complaint), std::string::npos) << message;
}

constexpr const char* NotAnInteger = "is not an integer";
constexpr const char* OutOfRange = "is outside the 32-bit range";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadTokenTest,
    ::testing::Values(
        BadTokenCase{"Word", "  1  2\r\n  abc  4\r\n"sv, 2, 1, 2, "abc", NotAnInteger},
        BadTokenCase{"TrailingLetters", "12x"sv, 1, 1, 1, "12x", NotAnInteger},
        BadTokenCase{"SignAlone", "3 -"sv, 1, 1, 1, "-", NotAnInteger},
        BadTokenCase{"SignInside", "1-2"sv, 1, 1, 1, "1-2", NotAnInteger},
        BadTokenCase{"DecimalPoint", "1.5"sv, 1, 1, 1, "1.5", NotAnInteger},
        BadTokenCase{"AboveInt32", "2147483648"sv, 1, 1, 1, "2147483648", OutOfRange},
        BadTokenCase{"BelowInt32", "0\n-2147483649"sv, 1, 1, 2, "-2147483649", OutOfRange},
        // Lobby 1 ends on line 1 (lone CRs do not end lines); lines 2 and 3
        // are empty, so the bad weight of lobby 2 starts line 4.
        BadTokenCase{"LinesCountedByLf", "\r\r1 2\r\n\n\n  7 x"sv, 2, 1, 4, "x", NotAnInteger},
        // Only a mark at the very start is skipped; elsewhere it is a token.
        BadTokenCase{"ByteOrderMarkInside", "1 \xEF\xBB\xBF"sv, 1, 1, 1, "\xEF\xBB\xBF",
                     NotAnInteger, "\\u{FEFF}"},
        // A no-break space glued to a digit: invisible unless escaped.
        BadTokenCase{"InvisibleByte",
                     "\xC2\xA0"
                     "5"sv,
                     1, 1, 1,
                     "\xC2\xA0"
                     "5",
                     NotAnInteger, "\\u{00A0}5"},
        BadTokenCase{"DeleteAndQuote", "7\x7f\""sv, 1, 1, 1, "7\x7f\"", NotAnInteger, "7\\x7F\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The committed state for data read from a file.
TEST(ReadAndCommit, WrittenLineGivesItsTotalAndHalfWeight) {
    const ReadOutcome outcome = ParseDataFile("  5  -3  0  2\r\n", 1, 3);
    ASSERT_TRUE(std::holds_alternative<FileTable>(outcome));
    NegotiationState state;
    CommitData(state, std::get<FileTable>(outcome).table);
    EXPECT_EQ(state.Opinion[1][1], 5);
    EXPECT_EQ(state.Opinion[1][2], -3);
    EXPECT_EQ(state.Opinion[1][3], 0);
    EXPECT_EQ(state.Weight[1], 2);
    EXPECT_EQ(state.TotalWeight, 2);
    EXPECT_EQ(state.HalfWeight, 1);
}

TEST(ReadAndCommit, NarrowsOpinionsTo16AndWeightsTo8BitsButTotalsFullWeights) {
    const ReadOutcome outcome = ParseDataFile("  70000  -123  200\r\n  -70000  5  -7\r\n", 2, 2);
    ASSERT_TRUE(std::holds_alternative<FileTable>(outcome));
    const DataTable& table = std::get<FileTable>(outcome).table;
    EXPECT_EQ(DisplayText(table.opinion[1][2]), "-123");

    NegotiationState state;
    CommitData(state, table);
    EXPECT_EQ(state.Opinion[1][1], 4464);  // 70000 - 65536
    EXPECT_EQ(state.Opinion[2][1], -4464); // -70000 + 65536
    EXPECT_EQ(state.Opinion[1][2], -123);
    EXPECT_EQ(state.Weight[1], -56); // 200 - 256
    EXPECT_EQ(state.Weight[2], -7);
    EXPECT_EQ(state.TotalWeight, 193); // 200 + (-7), not -56 + (-7)
    EXPECT_EQ(state.HalfWeight, 96);
    EXPECT_EQ(state.InitialOpinion, state.Opinion);
}

TEST(ReadDataFile, ReadsTheFileNamedInFull) {
    const TempFolder folder;
    // Longer than 40 characters: a cut name would point at no file.
    const auto name = folder / "opinions-of-the-municipal-lobbies-for-2024.txt";
    WriteBytes(name, "  5  -3  0  2\r\n  -10  4  1  3\r\n");
    const ReadOutcome outcome = ReadDataFile(name, 2, 3);
    const auto* read = std::get_if<FileTable>(&outcome);
    ASSERT_NE(read, nullptr) << DescribeReadFailure(name, outcome);
    ExpectTable(read->table, {{5, -3, 0}, {-10, 4, 1}}, {2, 3});
}

struct RefusedFileCase {
    const char* name;
    // Makes the entry to read inside folder (or names one outside it).
    fs::path (*prepare)(const fs::path& folder);
    std::string reason;
};

class RefusedFileTest : public ::testing::TestWithParam<RefusedFileCase> {};

// Each read runs beside a watchdog: a reader that blocked on a FIFO or read a
// device without end would otherwise hang the suite instead of failing it.
TEST_P(RefusedFileTest, IsRefusedAtOnceWithTheReasonAndTheFixedMessage) {
    const TempFolder folder;
    const RefusedFileCase& c = GetParam();
    const fs::path name = c.prepare(folder.path());

    auto reading = std::async(std::launch::async, [&name] { return ReadDataFile(name, 2, 2); });
    if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Give a blocked FIFO reader its writer, so that the test can end.
        const int writer = ::open(name.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        FAIL() << "the read did not end";
    }
    const ReadOutcome outcome = reading.get();
    const auto* failure = std::get_if<FileNotOpened>(&outcome);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->reason, c.reason);
    const std::string message = DescribeReadFailure(name, outcome);
    EXPECT_EQ(message.rfind(CannotOpenMessage, 0), 0u) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_NE(message.find(name.string()), std::string::npos) << message;
}

// A file of this size that takes no room on the disk.
fs::path SparseFile(const fs::path& folder, std::uint64_t size) {
    const fs::path name = folder / "data.txt";
    WriteBytes(name, "");
    fs::resize_file(name, size);
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFileTest,
    ::testing::Values(
        RefusedFileCase{"Missing", [](const fs::path& folder) { return folder / "data"; },
                        "No such file or directory"},
        // Must not read as an empty file full of zeros.
        RefusedFileCase{"Folder",
                        [](const fs::path& folder) {
                            fs::create_directory(folder / "data");
                            return folder / "data";
                        },
                        "it is a folder, not a regular file"},
        // Nobody writes to it: opening it for reading the usual way blocks.
        RefusedFileCase{"FifoWithoutWriter",
                        [](const fs::path& folder) { return MakeFifo(folder / "data"); },
                        "it is a FIFO (named pipe), not a regular file"},
        RefusedFileCase{"LinkToAFifo",
                        [](const fs::path& folder) {
                            MakeFifo(folder / "data");
                            fs::create_symlink("data", folder / "link");
                            return folder / "link";
                        },
                        "it is a FIFO (named pipe), not a regular file"},
        // Endless zeros: read whole, it would fill the memory.
        RefusedFileCase{"EndlessDevice", [](const fs::path&) { return fs::path("/dev/zero"); },
                        "it is a device, not a regular file"},
        RefusedFileCase{"Socket",
                        [](const fs::path& folder) { return MakeSocket(folder / "data"); },
                        "it is a socket, not a regular file"},
        // One byte over 64 MiB: refused on its size, before a byte is read.
        RefusedFileCase{"OneByteOverTheLimit",
                        [](const fs::path& folder) { return SparseFile(folder, 67108865); },
                        "it is 67108865 bytes, more than the limit of 67108864 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadDataFile, ReadsAFileOfExactlyTheLimit) {
    const TempFolder folder;
    // 64 MiB of NUL bytes: read whole, and refused for what they hold, not
    // for their size.
    const fs::path name = SparseFile(folder.path(), MaxDataFileBytes);
    const ReadOutcome outcome = ReadDataFile(name, 1, 1);
    const auto* bad = std::get_if<BadToken>(&outcome);
    ASSERT_NE(bad, nullptr) << DescribeReadFailure(name, outcome);
    EXPECT_EQ(bad->token.size(), MaxDataFileBytes);
}

// Gives zeros without end, as /dev/zero on standard input would.
class EndlessZeros : public std::streambuf {
  public:
    EndlessZeros() { setg(m_zeros.data(), m_zeros.data(), m_zeros.data() + m_zeros.size()); }

  protected:
    int_type underflow() override {
        setg(m_zeros.data(), m_zeros.data(), m_zeros.data() + m_zeros.size());
        return 0;
    }

  private:
    std::array<char, 4096> m_zeros{};
};

TEST(ReadWholeStream, StopsOnceTheStreamGivesMoreThanTheLimit) {
    EndlessZeros zeros;
    std::istream endless(&zeros);
    const BytesOrFailure read = ReadWholeStream(endless, 10000);
    const auto* failure = std::get_if<FileNotOpened>(&read);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->reason, "it holds more than the limit of 10000 bytes");

    std::istringstream exact(std::string(10000, '7'));
    const BytesOrFailure whole = ReadWholeStream(exact, 10000);
    ASSERT_TRUE(std::holds_alternative<std::string>(whole));
    EXPECT_EQ(std::get<std::string>(whole).size(), 10000u);
}

// More line ends than a signed 32-bit count holds, then a bad token. The
// file size limit keeps such a file away from the reader, so the bytes are
// given straight to the parser: one MiB of line ends mapped again and again
// into one address range, so that 2 GiB of them take 1 MiB of memory.
TEST(ParseDataFile, CountsLinesBeyond32Bits) {
#if defined(__SANITIZE_ADDRESS__)
    // Two billion bytes read one by one take minutes unoptimized and checked;
    // the optimized build runs the same test in seconds.
    GTEST_SKIP() << "too slow under AddressSanitizer";
#endif
    constexpr std::size_t Chunk = 1 << 20;
    constexpr std::size_t Chunks = 2049; // 2049 MiB of line ends: more than 2^31
    const int memory = ::memfd_create("line-ends", 0);
    ASSERT_GE(memory, 0);
    ASSERT_EQ(::ftruncate(memory, Chunk), 0);
    void* page = ::mmap(nullptr, Chunk, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
    ASSERT_NE(page, MAP_FAILED);
    std::memset(page, '\n', Chunk);
    ::munmap(page, Chunk);

    const std::size_t total = Chunks * Chunk + 1;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const std::size_t reserved = (total + static_cast<std::size_t>(pageSize) - 1) /
                                 static_cast<std::size_t>(pageSize) *
                                 static_cast<std::size_t>(pageSize);
    auto* base = static_cast<char*>(
        ::mmap(nullptr, reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
    ASSERT_NE(base, MAP_FAILED);
    for (std::size_t k = 0; k < Chunks; ++k) {
        ASSERT_NE(::mmap(base + k * Chunk, Chunk, PROT_READ, MAP_SHARED | MAP_FIXED, memory, 0),
                  MAP_FAILED);
    }
    // The last page, after the line ends, holds the token.
    char* tail = base + Chunks * Chunk;
    ASSERT_NE(::mmap(tail, static_cast<std::size_t>(pageSize), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0),
              MAP_FAILED);
    *tail = 'x';
    ::close(memory);

    const ReadOutcome outcome = ParseDataFile(std::string_view(base, total), 1, 1);
    ::munmap(base, reserved);
    const auto* bad = std::get_if<BadToken>(&outcome);
    ASSERT_NE(bad, nullptr);
    // 2049 * 2^20 line ends end 2049 * 2^20 lines; the token is on the next.
    const std::int64_t line = std::int64_t{2049} * (1 << 20) + 1;
    EXPECT_EQ(bad->line, line);
    EXPECT_NE(DescribeReadFailure("big.txt", outcome).find("line 2148532225:"), std::string::npos)
        << DescribeReadFailure("big.txt", outcome);
}

// The caller's pattern: commit only a whole table. Lobby 1 of the file is
// good, so a reader that stored values as it went would show here.
TEST(ReadDataFile, FailedReadLeavesTheStateAsItWas) {
    const TempFolder folder;
    const auto name = folder / "data.txt";
    WriteBytes(name, "  9  9  9\r\n  1  oops  3\r\n");

    NegotiationState state;
    CommitData(state, std::get<FileTable>(ParseDataFile("1 2 3\n4 5 6\n", 2, 2)).table);
    const NegotiationState before = state;

    const ReadOutcome outcome = ReadDataFile(name, 2, 2);
    if (const auto* read = std::get_if<FileTable>(&outcome)) CommitData(state, read->table);

    ASSERT_TRUE(std::holds_alternative<BadToken>(outcome));
    EXPECT_EQ(state.Opinion, before.Opinion);
    EXPECT_EQ(state.InitialOpinion, before.InitialOpinion);
    EXPECT_EQ(state.Weight, before.Weight);
    EXPECT_EQ(state.TotalWeight, before.TotalWeight);
    EXPECT_EQ(state.HalfWeight, before.HalfWeight);
}

} // namespace
} // namespace concordix
