#include "data_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <string>
#include <system_error>
#include <vector>

namespace concordix {
namespace {

using namespace std::string_view_literals;
using testing::TempFolder;
using testing::WriteBytes;

using Rows = std::vector<std::vector<std::int32_t>>;

struct ParseCase {
    const char* name;
    std::string_view bytes; // built with ""sv so that embedded NULs are kept
    int lobbies;
    int proposals;
    Rows opinions;                     // one row per lobby
    std::vector<std::int32_t> weights; // one per lobby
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
    const auto* table = std::get_if<DataTable>(&outcome);
    ASSERT_NE(table, nullptr) << DescribeReadFailure("input", outcome);
    EXPECT_EQ(table->lobbyCount, c.lobbies);
    EXPECT_EQ(table->proposalCount, c.proposals);
    ExpectTable(*table, c.opinions, c.weights);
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
        // Everything after Ctrl-Z is ignored, even what is not a number.
        ParseCase{"CtrlZEndsTheFile", "  1  2\x1a  abc  4\r\n"sv, 1, 2, {{1, 2}}, {0}},
        // Rest of line 1 holds junk that only the skip avoids.
        ParseCase{"LfEndsALine", "1 2 9 junk\n3 4 5\n"sv, 2, 2, {{1, 2}, {3, 4}}, {9, 5}},
        ParseCase{"CrLfEndsALine", "1 2 9 junk\r\n3 4 5\r\n"sv, 2, 2, {{1, 2}, {3, 4}}, {9, 5}},
        // The skip after 9 runs past the lone CR to the LF, dropping 3 4 5.
        ParseCase{
            "LoneCrDoesNotEndALine", "1 2 9\r3 4 5\r\n6 7 8"sv, 2, 2, {{1, 2}, {6, 7}}, {9, 8}},
        ParseCase{"EveryControlByteSeparates",
                  "\t1\0\x0b"
                  "2\x1f\x01"
                  "3 "sv,
                  1,
                  2,
                  {{1, 2}},
                  {3}},
        // 31 zeros and a 7 make a full 32-character token (7); the 5 that
        // follows without a blank is the next token, the weight.
        ParseCase{"TokenCutAfter32Characters",
                  "00000000000000000000000000000007"
                  "5"sv,
                  1,
                  1,
                  {{7}},
                  {5}},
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
    int line;
    std::string token;
    const char* complaint;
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
    EXPECT_NE(message.find("\"" + c.token + "\" " + c.complaint), std::string::npos) << message;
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
        // 33 ones: the token is the first 32, far beyond 64 bits too.
        BadTokenCase{"LongRunCutTo32", "111111111111111111111111111111111"sv, 1, 1, 1,
                     std::string(32, '1'), OutOfRange},
        // Lobby 1 ends on line 1 (lone CRs do not end lines); lines 2 and 3
        // are empty, so the bad weight of lobby 2 starts line 4.
        BadTokenCase{"LinesCountedByLf", "\r\r1 2\r\n\n\n  7 x"sv, 2, 1, 4, "x", NotAnInteger}),
    [](const auto& info) { return std::string(info.param.name); });

// The committed state for data read from a file.
TEST(ReadAndCommit, WrittenLineGivesItsTotalAndHalfWeight) {
    const ReadOutcome outcome = ParseDataFile("  5  -3  0  2\r\n", 1, 3);
    ASSERT_TRUE(std::holds_alternative<DataTable>(outcome));
    NegotiationState state;
    CommitData(state, std::get<DataTable>(outcome));
    EXPECT_EQ(state.Opinion[1][1], 5);
    EXPECT_EQ(state.Opinion[1][2], -3);
    EXPECT_EQ(state.Opinion[1][3], 0);
    EXPECT_EQ(state.Weight[1], 2);
    EXPECT_EQ(state.TotalWeight, 2);
    EXPECT_EQ(state.HalfWeight, 1);
}

TEST(ReadAndCommit, NarrowsOpinionsTo16AndWeightsTo8BitsButTotalsFullWeights) {
    const ReadOutcome outcome = ParseDataFile("  70000  -123  200\r\n  -70000  5  -7\r\n", 2, 2);
    ASSERT_TRUE(std::holds_alternative<DataTable>(outcome));
    const DataTable& table = std::get<DataTable>(outcome);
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
    const auto* table = std::get_if<DataTable>(&outcome);
    ASSERT_NE(table, nullptr) << DescribeReadFailure(name, outcome);
    ExpectTable(*table, {{5, -3, 0}, {-10, 4, 1}}, {2, 3});
}

struct UnopenableCase {
    const char* name;
    const char* entry; // created inside the temporary folder when not empty
    std::errc reason;
};

class UnopenableFileTest : public ::testing::TestWithParam<UnopenableCase> {};

TEST_P(UnopenableFileTest, GivesTheSystemReasonAndTheFixedMessage) {
    const TempFolder folder;
    const UnopenableCase& c = GetParam();
    const auto name = folder / "data";
    if (*c.entry != '\0') std::filesystem::create_directory(folder / c.entry);

    const ReadOutcome outcome = ReadDataFile(name, 2, 2);
    const auto* failure = std::get_if<FileNotOpened>(&outcome);
    ASSERT_NE(failure, nullptr);
    const std::string reason = std::make_error_code(c.reason).message();
    EXPECT_EQ(failure->reason, reason);
    const std::string message = DescribeReadFailure(name, outcome);
    EXPECT_EQ(message.rfind(CannotOpenMessage, 0), 0u) << message;
    EXPECT_NE(message.find(reason), std::string::npos) << message;
    EXPECT_NE(message.find(name.string()), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnopenableFileTest,
    ::testing::Values(UnopenableCase{"Missing", "", std::errc::no_such_file_or_directory},
                      // Must not read as an empty file full of zeros.
                      UnopenableCase{"Folder", "data", std::errc::is_a_directory}),
    [](const auto& info) { return std::string(info.param.name); });

// The caller's pattern: commit only a whole table. Lobby 1 of the file is
// good, so a reader that stored values as it went would show here.
TEST(ReadDataFile, FailedReadLeavesTheStateAsItWas) {
    const TempFolder folder;
    const auto name = folder / "data.txt";
    WriteBytes(name, "  9  9  9\r\n  1  oops  3\r\n");

    NegotiationState state;
    CommitData(state, std::get<DataTable>(ParseDataFile("1 2 3\n4 5 6\n", 2, 2)));
    const NegotiationState before = state;

    const ReadOutcome outcome = ReadDataFile(name, 2, 2);
    if (const auto* table = std::get_if<DataTable>(&outcome)) CommitData(state, *table);

    ASSERT_TRUE(std::holds_alternative<BadToken>(outcome));
    EXPECT_EQ(state.Opinion, before.Opinion);
    EXPECT_EQ(state.InitialOpinion, before.InitialOpinion);
    EXPECT_EQ(state.Weight, before.Weight);
    EXPECT_EQ(state.TotalWeight, before.TotalWeight);
    EXPECT_EQ(state.HalfWeight, before.HalfWeight);
}

} // namespace
} // namespace concordix
