/*
 * Feeds odd and damaged input to the readers and compares exact results: the values read, the
 * warnings, and the text of the messages. The tests are tables of cases, and most of the care lies
 * in their literals. Classic input goes through ParseDataFile with the counts given by the case,
 * named input through ParseNamedDataFile, and DescribeReadFailure turns a failed outcome into the
 * message compared. The last table also takes messages from ReadDataFile and WriteFileReplacing,
 * which are given names that must not exist in the working directory.
 */
#include "datafile/data_file.h"
#include "engine/names.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace concordix {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Repeats a piece of several bytes, such as one UTF-8 character, which the count constructor of
// std::string cannot do. A count of zero or less gives an empty string.
std::string Repeat(std::string_view piece, int times) {
    std::string text;
    for (int k = 0; k < times; ++k) text += piece;
    return text;
}

// ---- What a classic file's tokens are --------------------------------------

struct TokenCase {
    const char* name;
    // A std::string and not a char pointer, because some cases hold NUL bytes that would end a C
    // string early.
    std::string bytes;
    int proposals;                    // one lobby
    std::vector<std::int32_t> values; // its opinions then its weight, when the read succeeds
    std::string message{};            // the whole message for "in.txt", when it fails
};

// GoogleTest finds this overload by argument type and prints the name of the case, not a dump of
// its bytes.
void PrintTo(const TokenCase& row, std::ostream* out) { *out << row.name; }

class ClassicTokenTest : public ::testing::TestWithParam<TokenCase> {};

// Only blanks, tabs and line ends separate values; a token is read whole.
TEST_P(ClassicTokenTest, IsReadWholeAndOnlyBlanksSeparate) {
    const TokenCase& c = GetParam();
    const ReadOutcome outcome = ParseDataFile(c.bytes, 1, c.proposals);
    // An empty message marks a case that should be read successfully; otherwise the message is all
    // there is to check and values is left unused.
    if (!c.message.empty()) {
        EXPECT_EQ(DescribeReadFailure("in.txt", outcome), c.message);
        return;
    }
    // get_if gives null when the outcome is a failure. The assertion stops the test there, before
    // the pointer is used, and prints why the read failed.
    const auto* read = std::get_if<FileTable>(&outcome);
    ASSERT_NE(read, nullptr) << DescribeReadFailure("in.txt", outcome);
    std::vector<std::int32_t> values;
    // Lobbies and proposals are numbered from 1 in the table. With no proposals the loop adds
    // nothing and the weight is the only value.
    for (int j = 1; j <= c.proposals; ++j) values.push_back(read->table.opinion[1][j]);
    values.push_back(read->table.weight[1]);
    EXPECT_EQ(values, c.values);
}

// The shared end of every message about a control byte; each case spells out the quoted token and
// the byte before it.
const std::string ControlByte = "which separates no values (only blanks, tabs and line ends do)";

// The s suffix keeps a NUL and what follows it, where a plain literal would end at the NUL.
// VerticalTab is split in two because a hex escape takes every hex digit after it: \x0b directly
// followed by 2 would be one escape. Doubled backslashes in the expected texts stand for escapes
// that the message itself shows, so 8, NUL, 9 appears as 8\x009.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassicTokenTest,
    ::testing::Values(
        // 33 characters: the named format reads 5, and so does the classic one now.
        TokenCase{"LeadingZerosBeyond32Characters", std::string(32, '0') + "5 7", 1, {5, 7}},
        TokenCase{"LongTokenOutside32Bits",
                  std::string(40, '1'),
                  0,
                  {},
                  "\"in.txt\", line 1: \"" + std::string(40, '1') +
                      "\" is outside the 32-bit range"},
        TokenCase{"TabsAndLineEndsSeparate", "1\t2\r\n3\n"s, 2, {1, 2, 3}},
        TokenCase{"NulInsideAToken",
                  "8\0"s
                  "9 1"s,
                  1,
                  {},
                  "\"in.txt\", line 1: \"8\\x009\" holds the control byte \\x00, " + ControlByte},
        TokenCase{"NulBetweenBlanks",
                  "8 \0 9"s,
                  1,
                  {},
                  "\"in.txt\", line 1: \"\\x00\" holds the control byte \\x00, " + ControlByte},
        // ESC is shown, not dropped: the message itself carries no terminal code.
        TokenCase{"EscapeSequence",
                  "1\n\x1b[31m 2"s,
                  1,
                  {},
                  "\"in.txt\", line 2: \"\\x1B[31m\" holds the control byte \\x1B, " + ControlByte},
        TokenCase{"FormFeed",
                  "1\x0c 2"s,
                  1,
                  {},
                  "\"in.txt\", line 1: \"1\\x0C\" holds the control byte \\x0C, " + ControlByte},
        TokenCase{"VerticalTab",
                  "1 \x0b"s
                  "2"s,
                  1,
                  {},
                  "\"in.txt\", line 1: \"\\x0B2\" holds the control byte \\x0B, " + ControlByte}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- What a classic read warns of ------------------------------------------

struct WarningCase {
    const char* name;
    std::string bytes;
    int lobbies;
    int proposals;
    // The weight of each lobby in order, starting with lobby 1. A lobby that got no weight from
    // the data is expected to have 0.
    std::vector<std::int32_t> weights;
    // The complete list, in order; an empty one demands that the read gives no warning.
    std::vector<std::string> warnings;
};

void PrintTo(const WarningCase& row, std::ostream* out) { *out << row.name; }

class ClassicWarningTest : public ::testing::TestWithParam<WarningCase> {};

// The weights show which lobbies were reached. The read has to succeed in every case: these inputs
// are accepted with a warning or silently, not refused.
TEST_P(ClassicWarningTest, SaysWhatTheOldRulesDidToTheData) {
    const WarningCase& c = GetParam();
    const ReadOutcome outcome = ParseDataFile(c.bytes, c.lobbies, c.proposals);
    const auto* read = std::get_if<FileTable>(&outcome);
    ASSERT_NE(read, nullptr) << DescribeReadFailure("in.txt", outcome);
    std::vector<std::int32_t> weights;
    for (int i = 1; i <= c.lobbies; ++i) weights.push_back(read->table.weight[i]);
    EXPECT_EQ(weights, c.weights);
    EXPECT_EQ(read->warnings, c.warnings);
}

// Follows a line number in the expected warnings; when several lines are affected, the first is
// named and the others are counted after this text.
const std::string MidLineCr =
    "a CR in the middle of the line; what follows it was read as the rest of that line";

// In LoneCrSwallowsALobby, lobby 2 takes -1, 8 and weight 2; the rest of its line, including the
// values after the CR, is skipped, so lobby 3 keeps weight 0. In LoneCrsOnSeveralLines each
// skipped part is just a 9, so all weights are right and one warning covers three lines. In
// DataAfterCtrlZ the data ends after the opinion of lobby 2, whose weight therefore stays 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassicWarningTest,
    ::testing::Values(
        // Lobby 3 sits after a lone CR on line 2, so lobby 2's skip takes it.
        WarningCase{"LoneCrSwallowsALobby",
                    "  8  -1  2\r\n  -1  8  2\r  -2  -2  3\n",
                    3,
                    2,
                    {2, 2, 0},
                    {"line 2: " + MidLineCr}},
        WarningCase{"LoneCrsOnSeveralLines",
                    "1 1\r9\n2 2\r9\n3 3\r9\n",
                    3,
                    1,
                    {1, 2, 3},
                    {"line 1: " + MidLineCr + " (and on 2 more lines)"}},
        // Only blanks after it, or a CR LF: nothing was taken into the line.
        WarningCase{"CrBeforeBlanksOnly", "1 1\r \t\r\n2 2\r\n", 2, 1, {1, 2}, {}},
        WarningCase{"CrAtTheEndOfTheFile", "1 1\n2 2\r", 2, 1, {1, 2}, {}},
        // A file of CR line ends gets the one warning that says so.
        WarningCase{"CrOnlyFile", "1 1\r2 2\r", 2, 1, {1, 0}, {std::string(CrOnlyWarning)}},
        // Old editors end a file with Ctrl-Z: alone at the end it says nothing.
        WarningCase{"CtrlZAtTheEnd", "1 1\r\n2 2\r\n\x1a", 2, 1, {1, 2}, {}},
        WarningCase{"CtrlZBeforeLineEndsAndMoreCtrlZ", "1 1\r\n\x1a\r\n\x1a\x1a", 1, 1, {1}, {}},
        WarningCase{"DataAfterCtrlZ",
                    "1 1\r\n2\x1a 2\r\n3 3\r\n",
                    3,
                    1,
                    {1, 0, 0},
                    {"line 2: a Ctrl-Z ends the data here; what follows it was not read"}},
        WarningCase{"BothInLineOrder",
                    "1 1\r5\n\x1a 2 2",
                    2,
                    1,
                    {1, 0},
                    {"line 1: " + MidLineCr,
                     "line 2: a Ctrl-Z ends the data here; what follows it was not read"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- How every message quotes what it was given -----------------------------

// The one rule: at most 60 characters of the text, then "... (N bytes)";
// anything that is not printable, and every blank but the space, escaped.
struct QuotingCase {
    const char* name;
    // A function, so the reading and the building of the message happen when the case runs and not
    // while the table is being built.
    std::function<std::string()> message;
    std::string expected;
};

void PrintTo(const QuotingCase& row, std::ostream* out) { *out << row.name; }

class QuotingTest : public ::testing::TestWithParam<QuotingCase> {};

// The whole message must match, so text that slipped through unescaped or beyond the limit would
// fail the case.
TEST_P(QuotingTest, ShowsTextBoundedAndEscaped) {
    EXPECT_EQ(GetParam().message(), GetParam().expected);
}

// Reads the bytes as one lobby with one proposal, so two values are expected and a bad first token
// is what the message reports.
std::string ClassicMessage(const std::string& bytes) {
    return DescribeReadFailure("in.txt", ParseDataFile(bytes, 1, 1));
}

// The named format carries its own header, so no counts are passed.
std::string NamedMessage(const std::string& bytes) {
    return DescribeReadFailure("town.csv", ParseNamedDataFile(bytes));
}

// 5 << 20 is 5242880, the byte count that the expected message must state.
const std::string Five = std::string(5 << 20, 'N');
// The part of Five that may be shown: the message cuts after 60 characters.
const std::string Sixty = std::string(60, 'N');

// The two limit cases use a letter of two bytes. An x and 59 of them make 60 characters in 119
// bytes, shown whole; an x and 60 of them make 61 characters in 1 + 120 = 121 bytes, so the last
// is cut and the message gives 121.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuotingTest,
    ::testing::Values(
        QuotingCase{"FiveMebibyteNameCell",
                    [] { return NamedMessage("lobby,A,weight\n" + Five + ",1,2\n"); },
                    "\"town.csv\", line 2, column \"lobby\": \"" + Sixty +
                        "... (5242880 bytes)\" cannot be a name: it is 5242880 characters long; a "
                        "name has at most 40"},
        QuotingCase{"FiveMebibyteClassicToken",
                    [] { return ClassicMessage(std::string(5 << 20, '7')); },
                    "\"in.txt\", line 1: \"" + std::string(60, '7') +
                        "... (5242880 bytes)\" is outside the 32-bit range"},
        // Characters are counted, not bytes: sixty of them are shown whole.
        QuotingCase{"SixtyCharactersAreNotCut",
                    [] { return ClassicMessage("x" + Repeat("\xC3\xA9", 59)); },
                    "\"in.txt\", line 1: \"x" + Repeat("\xC3\xA9", 59) + "\" is not an integer"},
        QuotingCase{"SixtyOneCharactersAreCut",
                    [] { return ClassicMessage("x" + Repeat("\xC3\xA9", 60)); },
                    "\"in.txt\", line 1: \"x" + Repeat("\xC3\xA9", 59) +
                        "... (121 bytes)\" is not an integer"},
        // Blanks that look like the spaces allowed around a value.
        QuotingCase{"NoBreakSpacesAroundAValue",
                    [] {
                        // The literal is split after \xA0 because the digit 1 would otherwise be
                        // read as part of the hex escape. The two bytes C2 A0 are one character,
                        // U+00A0, and are shown as one escape.
                        return NamedMessage("lobby,A,weight\nX,\xC2\xA0"
                                            "1\xC2\xA0,2\n");
                    },
                    "\"town.csv\", line 2, column \"A\": \"\\u{00A0}1\\u{00A0}\" is not an "
                    "integer"},
        QuotingCase{"ByteOrderMarkBeforeAValue",
                    [] {
                        // The mark stands in the middle of the file, before a value, so it counts
                        // as part of that value. The split keeps the 1 out of the escape \xBF.
                        return NamedMessage("lobby,A,weight\nX,\xEF\xBB\xBF"
                                            "1,2\n");
                    },
                    "\"town.csv\", line 2, column \"A\": \"\\u{FEFF}1\" is not an integer"},
        QuotingCase{"TabInsideAValue", [] { return NamedMessage("lobby,A,weight\nX,1\t2,2\n"); },
                    "\"town.csv\", line 2, column \"A\": \"1\\x092\" is not an integer"},
        QuotingCase{"ColumnNameWithANoBreakSpace",
                    [] { return NamedMessage("lobby,Tram\xC2\xA0line,weight\nX,x,2\n"); },
                    "\"town.csv\", line 2, column \"Tram\\u{00A0}line\": \"x\" is not an integer"},
        // Printable Unicode shows as it is, in both readers; a Latin-1 byte does not.
        QuotingCase{"PrintableUnicodeInAClassicToken", [] { return ClassicMessage("5\xC3\xA9"); },
                    "\"in.txt\", line 1: \"5\xC3\xA9\" is not an integer"},
        QuotingCase{"Latin1ByteInAClassicToken", [] { return ClassicMessage("5\xE9"); },
                    "\"in.txt\", line 1: \"5\\xE9\" is not an integer"},
        QuotingCase{"NoBreakSpaceInAClassicToken",
                    [] {
                        // Split for the same reason: 5 is a hex digit. The classic reader does not
                        // take this blank as a separator, so it stays in the token.
                        return ClassicMessage("\xC2\xA0"
                                              "5");
                    },
                    "\"in.txt\", line 1: \"\\u{00A0}5\" is not an integer"},
        // A file name with a terminal code and a line break.
        QuotingCase{"FileNameOfARead",
                    [] {
                        // A relative name that must not exist in the working directory. The ESC
                        // and the line break have to come out as visible text, so the message
                        // stays on one line.
                        const fs::path name = "missing-\x1b[31m\nred.txt";
                        return DescribeReadFailure(name, ReadDataFile(name, 1, 1));
                    },
                    "FileName ERROR ! Enter it again (\"missing-\\x1B[31m\\x0Ared.txt\" could not "
                    "be read: No such file or directory)"},
        QuotingCase{"FileNameOfASave",
                    [] {
                        // The folder must be absent, or the save would succeed and leave a file
                        // there. The three bytes are U+202E, which reverses the direction of the
                        // text after it on screen, so the name could be displayed with a different
                        // ending.
                        return WriteFileReplacing("missing-folder/\xE2\x80\xAE"
                                                  "txt.exe",
                                                  "1")
                            .error;
                    },
                    "Cannot save \"missing-folder/\\u{202E}txt.exe\": No such file or directory; "
                    "nothing was saved"},
        QuotingCase{"LongFileName",
                    [] {
                        // 100 letters and the four of .txt make the 104 bytes in the message. That
                        // is still short enough for a file name on common file systems, so the
                        // read fails because the file is missing and not because its name is too
                        // long.
                        const fs::path name = std::string(100, 'm') + ".txt";
                        return DescribeReadFailure(name, ReadDataFile(name, 1, 1));
                    },
                    "FileName ERROR ! Enter it again (\"" + std::string(60, 'm') +
                        "... (104 bytes)\" could not be read: No such file or directory)"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace concordix
