/*
 * Checks how a DataTable becomes the bytes of a data file and when a save is refused. MakeTable
 * builds the inputs, FormatDataFile is compared as text, and WriteDataFile is run on real files,
 * mostly in a TempFolder of the test's own. Formatting cuts a value to its low 8 bits without
 * complaint, while saving refuses such a value before the old file is touched, so the narrowing
 * cases and the unsavable cases expect opposite outcomes for numbers such as 200.
 */
#include "datafile/data_file.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace concordix {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::Snapshot;
using testing::TempFolder;
using testing::WriteBytes;

// The table counts lobbies and proposals from 1 and the vectors from 0, so opinions[0][2] lands in
// opinion[1][3]. The number of weights sets the lobby count; opinions needs a row for each weight,
// with at least as many entries as there are proposals, because the indexing is unchecked.
DataTable MakeTable(const std::vector<std::vector<std::int32_t>>& opinions,
                    const std::vector<std::int32_t>& weights, int proposals) {
    DataTable table;
    table.lobbyCount = static_cast<int>(weights.size());
    table.proposalCount = proposals;
    for (int i = 1; i <= table.lobbyCount; ++i) {
        const auto lobby = static_cast<std::size_t>(i - 1);
        for (int j = 1; j <= proposals; ++j) {
            table.opinion[i][j] = opinions[lobby][static_cast<std::size_t>(j - 1)];
        }
        table.weight[i] = weights[lobby];
    }
    return table;
}

// The two lines of the documented example.
const DataTable Example = MakeTable({{5, -3, 0}, {-10, 4, 1}}, {2, 3}, 3);
// The weight closes each line: 5, -3 and 0 are lobby 1's opinions and the 2 after them is its
// weight.
constexpr std::string_view ExampleBytes = "  5  -3  0  2\r\n  -10  4  1  3\r\n";

TEST(FormatDataFile, WritesTwoBlanksBeforeEachValueAndCrLfAfterEachLobby) {
    EXPECT_EQ(FormatDataFile(Example), ExampleBytes);
}

// A line exists for each lobby, not for each proposal: two lobbies without proposals still give
// two lines, while five proposals without lobbies give none.
TEST(FormatDataFile, WritesOnlyWeightsWithoutProposalsAndNothingWithoutLobbies) {
    EXPECT_EQ(FormatDataFile(MakeTable({{}, {}}, {3, -4}, 0)), "  3\r\n  -4\r\n");
    EXPECT_EQ(FormatDataFile(MakeTable({}, {}, 5)), "");
}

struct NarrowingCase {
    const char* name;
    std::int32_t value;
    const char* text; // the value's low 8 bits read as signed
};

class NarrowingTest : public ::testing::TestWithParam<NarrowingCase> {};

// The same value serves as the only opinion and the only weight, so one line shows both paths: 200
// must give two blanks, -56, two blanks, -56 and the line end.
TEST_P(NarrowingTest, OpinionAndWeightKeepTheirLow8Bits) {
    const NarrowingCase& c = GetParam();
    const std::string text = c.text;
    EXPECT_EQ(FormatDataFile(MakeTable({{c.value}}, {c.value}, 1)),
              "  " + text + "  " + text + "\r\n");
}

// The cases sit on both sides of each edge of the 8-bit range: 128 - 256 = -128 and -129 + 256 =
// 127. INT32_MIN is a multiple of 256, so its low 8 bits are all zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, NarrowingTest,
    ::testing::Values(NarrowingCase{"Small", -10, "-10"}, NarrowingCase{"Fits", -123, "-123"},
                      NarrowingCase{"Top", 127, "127"}, NarrowingCase{"Bottom", -128, "-128"},
                      NarrowingCase{"TwoHundred", 200, "-56"}, // 200 - 256
                      NarrowingCase{"JustAbove", 128, "-128"}, NarrowingCase{"AllOnes", 255, "-1"},
                      NarrowingCase{"Wraps", 256, "0"}, NarrowingCase{"JustBelow", -129, "127"},
                      NarrowingCase{"Wide", 70000, "112"}, // 70000 = 273 * 256 + 112
                      NarrowingCase{"Int32Min", INT32_MIN, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteDataFile, CreatesTheFileWithExactlyTheFormattedBytes) {
    const TempFolder folder;
    const auto name = folder / "typed.txt";
    const SaveResult result = WriteDataFile(name, Example);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(ReadBytes(name), ExampleBytes);
    EXPECT_EQ(Snapshot(folder.path()).size(), 1u) << "a temporary file was left behind";
}

// The old file has 500 bytes and the new text 31, so a save that overwrote in place without
// cutting the file would leave a tail of nines behind.
TEST(WriteDataFile, ReplacesALongerFileWholeAndKeepsItsPermissions) {
    const TempFolder folder;
    const auto name = folder / "typed.txt";
    WriteBytes(name, std::string(500, '9'));
    // Not the default a new file gets (0644 under the usual umask).
    const auto permissions =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
    fs::permissions(name, permissions);

    const SaveResult result = WriteDataFile(name, Example);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(ReadBytes(name), ExampleBytes);
    EXPECT_EQ(fs::status(name).permissions(), permissions);
}

TEST(WriteDataFile, SavingThroughALinkReplacesTheLinkedFile) {
    const TempFolder folder;
    const auto file = folder / "typed.txt";
    const auto link = folder / "link.txt";
    WriteBytes(file, "old");
    // The link holds a bare file name, which is resolved from the link's own folder. A save that
    // replaced the link itself would leave a plain file there and the old bytes in typed.txt.
    fs::create_symlink(file.filename(), link);

    const SaveResult result = WriteDataFile(link, Example);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(file), ExampleBytes);
}

// Both ends of the 8-bit range appear as an opinion and as a weight, so nothing here may be
// refused or narrowed on the way out or back.
TEST(WriteDataFile, RoundTripGivesBackEveryValueFromMinus128To127) {
    const TempFolder folder;
    const auto name = folder / "typed.txt";
    const DataTable table = MakeTable({{-128, 127, 0}, {-1, 1, 10}}, {127, -128}, 3);
    ASSERT_TRUE(WriteDataFile(name, table).ok);

    // The file holds values alone, so the reader is told the counts: 2 lobbies and 3 proposals.
    const ReadOutcome outcome = ReadDataFile(name, 2, 3);
    const auto* read = std::get_if<FileTable>(&outcome);
    // get_if gives null when the outcome holds something other than a table; the assertion has to
    // stop the test before the pointer is used.
    ASSERT_NE(read, nullptr) << DescribeReadFailure(name, outcome);
    EXPECT_EQ(read->table.opinion, table.opinion);
    EXPECT_EQ(read->table.weight, table.weight);
}

struct UnsavableCase {
    const char* name;
    DataTable table;
    int lobby;
    int proposal; // 0: the weight
    std::int32_t value;
    const char* place; // as the refusal names it
};

// Each case runs twice over one table: first the search for the bad value, then a save that must
// name the same place and value in its error.
class UnsavableTest : public ::testing::TestWithParam<UnsavableCase> {};

// A value the file would keep only at its low 8 bits (200 would read back as
// -56) is refused by name, and the old file stays as it was.
TEST_P(UnsavableTest, IsFoundAndTheSaveIsRefused) {
    const UnsavableCase& c = GetParam();
    const auto found = FindUnsavableValue(c.table);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->lobby, c.lobby);
    EXPECT_EQ(found->proposal, c.proposal);
    EXPECT_EQ(found->value, c.value);

    const TempFolder folder;
    const auto name = folder / "old.txt";
    WriteBytes(name, "old bytes");
    const SaveResult result = WriteDataFile(name, c.table);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(c.place), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(std::to_string(c.value)), std::string::npos) << result.error;
    // Old bytes and a single entry together show that the refusal neither replaced the file nor
    // left a second one beside it.
    EXPECT_EQ(ReadBytes(name), "old bytes");
    EXPECT_EQ(Snapshot(folder.path()).size(), 1u);
}

// 128 and -129 are the nearest values outside the range on either side.
INSTANTIATE_TEST_SUITE_P(
    Save, UnsavableTest,
    ::testing::Values(UnsavableCase{"OpinionAbove127", MakeTable({{5, -3, 128}}, {2}, 3), 1, 3, 128,
                                    "opinion of lobby 1 on proposal 3"},
                      UnsavableCase{"OpinionBelowMinus128",
                                    MakeTable({{5, -3, 0}, {-129, 0, 0}}, {2, 2}, 3), 2, 1, -129,
                                    "opinion of lobby 2 on proposal 1"},
                      // Lobby 1's weight comes before lobby 2's opinions.
                      UnsavableCase{"WeightBeforeTheNextLobby",
                                    MakeTable({{1}, {70000}}, {200, 1}, 1), 1, 0, 200,
                                    "weight of lobby 1"}),
    [](const ::testing::TestParamInfo<UnsavableCase>& info) { return info.param.name; });

// The stray values are set after MakeTable, which fills only slots inside the counts. 500 would be
// refused in a slot that is in use.
TEST(FindUnsavableValue, IgnoresSlotsOutsideTheCounts) {
    DataTable table = MakeTable({{1, 2}}, {3}, 2);
    table.opinion[1][3] = 500; // proposal 3 is not in use
    table.weight[2] = 500;     // nor is lobby 2
    EXPECT_FALSE(FindUnsavableValue(table).has_value());
}

// An empty name points to no folder, so the current directory is watched for a stray file. Only
// the entry names are compared, not their contents.
TEST(WriteDataFile, EmptyNameIsRefusedAndWritesNothing) {
    const auto names = [] {
        std::set<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(fs::current_path())) entries.insert(entry);
        return entries;
    };
    const auto before = names();
    const SaveResult result = WriteDataFile("", Example);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("No file name"), std::string::npos) << result.error;
    EXPECT_EQ(names(), before);
}

} // namespace
} // namespace concordix
