/*
 * Checks the named form of a data file: a header of "lobby", the proposals' names and "weight",
 * then one row per lobby. Two tables of cases drive ParseNamedDataFile: one takes the FileTable
 * out of the ReadOutcome and compares it value by value, the other takes the BadCell and the
 * message DescribeReadFailure makes of it. The later tests start from the DataTable of NamedTable,
 * turn it into text or a file, and read it back. The last ones check how the format is chosen, by
 * ReadDataFile from the file's name and by FormatOfBytes from the content. The tests share helpers
 * but no state, and those that touch the disk each make their own TempFolder.
 */
#include "datafile/data_file.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace concordix {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace std::string_view_literals;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

using Rows = std::vector<std::vector<std::int32_t>>;
using Names = std::vector<std::string>;

// One file that must parse, with the table it must give. The vectors run in parallel: opinions and
// weights need one entry per name in lobbyNames, and each row of opinions one value per name in
// proposalNames, because the test indexes them by the counts of the names.
struct NamedCase {
    const char* name;
    // A view is enough here: the rows pass string literals, which live as long as the program.
    // Text built at run time would leave it dangling.
    std::string_view bytes;
    Names lobbyNames;    // as stored: "" for the default
    Names proposalNames; // as stored
    Rows opinions;
    std::vector<std::int32_t> weights;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the type. Without it a failure would show the raw bytes of the struct instead of the case's
// name.
void PrintTo(const NamedCase& row, std::ostream* out) { *out << row.name; }

class ParseNamedDataFileTest : public ::testing::TestWithParam<NamedCase> {};

TEST_P(ParseNamedDataFileTest, GivesTheCountsNamesAndValues) {
    const NamedCase& c = GetParam();
    const ReadOutcome outcome = ParseNamedDataFile(c.bytes);
    const auto* read = std::get_if<FileTable>(&outcome);
    // A null pointer means that the outcome holds one of the failures. The text after << is
    // evaluated just when the check fails, so DescribeReadFailure is not called for a file that
    // was read.
    ASSERT_NE(read, nullptr) << DescribeReadFailure("named.csv", outcome);
    const DataTable& table = read->table;
    EXPECT_TRUE(read->warnings.empty());
    // Both counts must be ASSERTs: the loops below run up to the table's counts and index the
    // expected vectors with them, so going on after a wrong count could read past the end of a
    // vector.
    ASSERT_EQ(table.lobbyCount, static_cast<int>(c.lobbyNames.size()));
    ASSERT_EQ(table.proposalCount, static_cast<int>(c.proposalNames.size()));
    for (int j = 1; j <= table.proposalCount; ++j) {
        // The table counts lobbies and proposals from 1, the expected vectors from 0: proposal 1
        // is compared with proposalNames[0].
        EXPECT_EQ(table.proposalName[j], c.proposalNames[static_cast<std::size_t>(j - 1)]) << j;
    }
    for (int i = 1; i <= table.lobbyCount; ++i) {
        const auto lobby = static_cast<std::size_t>(i - 1);
        EXPECT_EQ(table.lobbyName[i], c.lobbyNames[lobby]) << i;
        EXPECT_EQ(table.weight[i], c.weights[lobby]) << i;
        // With no proposals this loop does not run, so ByteOrderMarkAndNoProposals checks just the
        // lobby's name and its weight.
        for (int j = 1; j <= table.proposalCount; ++j) {
            EXPECT_EQ(table.opinion[i][j], c.opinions[lobby][static_cast<std::size_t>(j - 1)])
                << i << "," << j;
        }
    }
}

// Two cases worth tracing. In RfcQuoting the doubled quotes become single ones and the comma stays
// text, giving Tram "A", north; the quoted " 7 " still reads as 7, so blanks are dropped inside
// quotes too. In DefaultNames a default name counts as one only in its own place: "Proj 2" heads
// proposal 2 and is stored empty, "Proj 9" heads proposal 3 and is kept, and so is "Lobby 1" on
// the row of lobby 3. The lambda at the end turns each name into part of a test name, so names
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseNamedDataFileTest,
    ::testing::Values(
        NamedCase{"CommaAndCrLf",
                  "lobby,Tram line,Park,weight\r\nShops,1,-2,3\r\nHomes,4,5,6\r\n"sv,
                  {"Shops", "Homes"},
                  {"Tram line", "Park"},
                  {{1, -2}, {4, 5}},
                  {3, 6}},
        // As a spreadsheet in a French locale writes it; the header words in any case.
        NamedCase{"SemicolonAndLf",
                  "Lobby;Tram, north;WEIGHT\nShops;7;2\n"sv,
                  {"Shops"},
                  {"Tram, north"},
                  {{7}},
                  {2}},
        // The tab comes first, so the comma and the semicolon are text.
        NamedCase{
            "Tab", "lobby\tA, b; c\tweight\nShops\t-1\t1\n"sv, {"Shops"}, {"A, b; c"}, {{-1}}, {1}},
        // The first separator outside quotes decides: the quoted comma does not.
        NamedCase{"SeparatorOutsideQuotesOnly",
                  "\"lobby\";\"A,B\";weight\nShops;1;2\n"sv,
                  {"Shops"},
                  {"A,B"},
                  {{1}},
                  {2}},
        NamedCase{
            "RfcQuoting",
            "lobby,\"Tram \"\"A\"\", north\",weight\r\n\"Shops, old town\",\" 7 \", -2 \r\n"sv,
            {"Shops, old town"},
            {"Tram \"A\", north"},
            {{7}},
            {-2}},
        // Blank lines at the end are ignored, blanks around a value and a name too.
        NamedCase{"BlanksAroundAndBlankLinesAtTheEnd",
                  "lobby , A ,weight\r\n  Shops  ,  3 ,\t4\r\n\r\n   \r\n\n"sv,
                  {"Shops"},
                  {"A"},
                  {{3}},
                  {4}},
        NamedCase{"ByteOrderMarkAndNoProposals",
                  "\xEF\xBB\xBFlobby,weight\r\nShops,3\r\n"sv,
                  {"Shops"},
                  {},
                  {{}},
                  {3}},
        NamedCase{"NoLastLineEnd", "lobby,A,weight\r\nShops,1,2"sv, {"Shops"}, {"A"}, {{1}}, {2}},
        // Empty names and the default names themselves both stand for the default.
        NamedCase{
            "DefaultNames",
            "lobby,,Proj 2,Proj 9,weight\r\n,1,2,3,4\r\nLobby 2,5,6,7,8\r\nLobby 1,0,0,0,0\r\n"sv,
            {"", "", "Lobby 1"},
            {"", "", "Proj 9"},
            {{1, 2, 3}, {5, 6, 7}, {0, 0, 0}},
            {4, 8, 0}},
        NamedCase{"SharedLobbyNames",
                  "lobby,A,weight\nTwins,1,1\nTwins,2,2\n"sv,
                  {"Twins", "Twins"},
                  {"A"},
                  {{1}, {2}},
                  {1, 2}},
        // Narrowing is the commit's: the table keeps the values whole.
        NamedCase{"WideValuesKeptWhole",
                  "lobby,A,weight\nShops,70000,200\nHomes,-2147483648,2147483647\n"sv,
                  {"Shops", "Homes"},
                  {"A"},
                  {{70000}, {-2147483648}},
                  {200, 2147483647}},
        // A name of invisible characters only would look empty: it is the default.
        NamedCase{"InvisibleNamesAreTheDefault",
                  "lobby,\xE2\x80\x8B,weight\r\n\xE2\x80\x8B\xE2\x80\x8B \xC2\xA0,1,2\r\n"sv,
                  {""},
                  {""},
                  {{1}},
                  {2}},
        NamedCase{"UnicodeNames",
                  "lobby,Caf\xC3\xA9 du march\xC3\xA9,weight\n\xC3\x89"
                  "cole \xF0\x9F\x8F\xAB,1,2\n"sv,
                  {"\xC3\x89"
                   "cole \xF0\x9F\x8F\xAB"},
                  {"Caf\xC3\xA9 du march\xC3\xA9"},
                  {{1}},
                  {2}}),
    [](const auto& info) { return std::string(info.param.name); });

// One file that must be refused, with the place and the reason expected in the BadCell.
struct BadCellCase {
    const char* name;
    // Owns its bytes, unlike NamedCase: many rows join strings at run time, and a view of such a
    // temporary would dangle. The UTF-16 rows need the s suffix, since a plain literal would be
    // cut at its first NUL.
    std::string bytes;
    std::int64_t line;
    // A fault in the header is placed by number, as in column 3; one in a row by the name heading
    // the column, as in column "Tram". A cell past the end of the row has no heading and is given
    // as column 4 (after "weight").
    std::string column; // as the message names it
    // nullopt and "" are different expectations: EmptyValue expects no text at all, while
    // AMillionProposals expects a text that is empty. The comparison of the optionals tells them
    // apart.
    std::optional<std::string> text;
    std::string problem; // part of it
};

void PrintTo(const BadCellCase& row, std::ostream* out) { *out << row.name; }

class NamedFileErrorTest : public ::testing::TestWithParam<BadCellCase> {};

// Every error names the line, the column and the text found; a failed parse
// has no table to store.
TEST_P(NamedFileErrorTest, NamesTheLineTheColumnAndTheText) {
    const BadCellCase& c = GetParam();
    const ReadOutcome outcome = ParseNamedDataFile(c.bytes);
    const auto* bad = std::get_if<BadCell>(&outcome);
    ASSERT_NE(bad, nullptr) << "read without an error";
    EXPECT_EQ(bad->line, c.line);
    EXPECT_EQ(bad->column, c.column);
    EXPECT_EQ(bad->text, c.text);
    // Looks for a part, so a case may give just the words that matter to it: Outside32Bits leaves
    // out the advice that WeightOfACouncil spells out.
    EXPECT_NE(bad->problem.find(c.problem), std::string::npos) << bad->problem;
    const std::string message = DescribeReadFailure("town.csv", outcome);
    EXPECT_EQ(
        message.rfind("\"town.csv\", line " + std::to_string(c.line) + ", " + c.column + ": ", 0),
        0u)
        << message;
}

// Header(2) gives lobby,P1,P2,weight and a CR LF. As "lobby" takes column 1, proposal j stands in
// column j + 1, which is why Header(1001) must fail at column 1002 with the text P1001.
std::string Header(int proposals) {
    std::string header = "lobby";
    for (int j = 1; j <= proposals; ++j) header += ",P" + std::to_string(j);
    return header + ",weight\r\n";
}

std::string LobbyRows(int lobbies) {
    std::string rows;
    for (int i = 1; i <= lobbies; ++i) rows += "L" + std::to_string(i) + ",1,1\r\n";
    return rows;
}

const std::string ShortHeader = "lobby,Tram,weight\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, NamedFileErrorTest,
    ::testing::Values(
        BadCellCase{"EmptyFile", "", 1, "column 1", std::nullopt, "the file is empty"},
        BadCellCase{"HeaderOnly", "lobby,A,B,weight\r\n", 2, "column \"lobby\"", std::nullopt,
                    "the file holds no lobby"},
        BadCellCase{"HeaderAndBlankLines", "lobby,A,weight\n\n\n", 2, "column \"lobby\"",
                    std::nullopt, "the file holds no lobby"},
        // A classic file named .csv: its first value is no header.
        BadCellCase{"NoHeader", "  5  3\r\n", 1, "column 1", "  5  3", "is not \"lobby\""},
        BadCellCase{"DataInsteadOfHeader", "Shops,1,2\r\n", 1, "column 1", "Shops",
                    "is not \"lobby\"; the header must be lobby,"},
        BadCellCase{"HeaderWithoutWeight", "lobby,A,B\r\nX,1,2\r\n", 1, "column 3", "B",
                    "is not \"weight\""},
        BadCellCase{"HeaderOfOneCell", "lobby\r\n", 1, "column 2", std::nullopt,
                    "the header ends after \"lobby\""},
        BadCellCase{"AThousandAndOneProposals", Header(1001), 1, "column 1002", "P1001",
                    "would be proposal 1001; a file holds at most 1000 proposals"},
        // A header line of a million cells is refused at proposal 1001.
        BadCellCase{"AMillionProposals", "lobby" + std::string(1000000, ',') + "weight\r\n", 1,
                    "column 1002", "",
                    "would be proposal 1001; a file holds at most 1000 proposals"},
        BadCellCase{"AMillionCellsInARow", ShortHeader + "X" + std::string(1000000, ',') + "\r\n",
                    2, "column 4 (after \"weight\")", "", "is a cell too many"},
        BadCellCase{"TenThousandAndOneLobbies", ShortHeader + LobbyRows(10001), 10002,
                    "column \"lobby\"", "L10001",
                    "would be lobby 10001; a file holds at most 10000 lobbies"},
        // A weight beyond 32 bits is a council's: the message says where it goes.
        BadCellCase{"WeightOfACouncil", ShortHeader + "X,1,83502300000\r\n", 2, "column \"weight\"",
                    "83502300000",
                    "is outside the 32-bit range of the negotiation; its power and the rules "
                    "laboratory take weights up to 1000000000000000: concordix-run --power or "
                    "--rules"},
        BadCellCase{"RowTooShort", "lobby,A,B,weight\r\nX,1,2\r\n", 2, "column \"weight\"",
                    std::nullopt,
                    "the row ends before this column: it has 3 cells, the header has 4 cells"},
        BadCellCase{"RowTooLong", ShortHeader + "X,1,2,3\r\n", 2, "column 4 (after \"weight\")",
                    "3", "is a cell too many: the header has 3 cells"},
        BadCellCase{"EmptyValue", ShortHeader + "X, ,2\r\n", 2, "column \"Tram\"", std::nullopt,
                    "the cell is empty"},
        BadCellCase{"EmptyWeight", ShortHeader + "X,1,\r\n", 2, "column \"weight\"", std::nullopt,
                    "the cell is empty"},
        BadCellCase{"NotAnInteger", ShortHeader + "X,1,2\r\nY,1.5,2\r\n", 3, "column \"Tram\"",
                    "1.5", "is not an integer"},
        BadCellCase{"Outside32Bits", ShortHeader + "X,1,2147483648\r\n", 2, "column \"weight\"",
                    "2147483648", "is outside the 32-bit range"},
        // The columns are named as the header names them, defaults included.
        BadCellCase{"ColumnOfADefaultName", "lobby;;weight\nX;x;1\n", 2, "column \"Proj 1\"", "x",
                    "is not an integer"},
        BadCellCase{"ControlCharacterInALobbyName", ShortHeader + "X\x01Y,1,2\r\n", 2,
                    "column \"lobby\"", "X\x01Y",
                    "cannot be a name: it holds a control character (U+0001)"},
        BadCellCase{"ProposalNameTooLong", "lobby," + std::string(41, 'n') + ",weight\r\n", 1,
                    "column 2", std::string(41, 'n'),
                    "cannot be a name: it is 41 characters long; a name has at most 40"},
        // Text that a terminal or an editor would show in another order.
        BadCellCase{"DirectionOverrideInALobbyName", ShortHeader + "\xE2\x80\xAEstohS,1,2\r\n", 2,
                    "column \"lobby\"", "\xE2\x80\xAEstohS",
                    "cannot be a name: it holds a direction override (U+202E)"},
        BadCellCase{"DirectionIsolateInAProposalName", "lobby,\xE2\x81\xA6x,weight\r\n", 1,
                    "column 2", "\xE2\x81\xA6x",
                    "cannot be a name: it holds a direction override (U+2066)"},
        BadCellCase{"BlankFirstLine", "\r\nlobby,A,weight\r\nX,1,2\r\n", 1, "column 1",
                    std::nullopt,
                    "the line is blank; the first line must be the header lobby,<names of the "
                    "proposals>,weight"},
        BadCellCase{"Utf16WithItsMark", "\xFF\xFEl\0o\0b\0b\0y\0"s, 1, "column 1", std::nullopt,
                    "the file is UTF-16; a named file is UTF-8: save it as UTF-8"},
        BadCellCase{"Utf16BigEndianWithoutAMark", "\0l\0o\0b\0b\0y"s, 1, "column 1", std::nullopt,
                    "the file is UTF-16; a named file is UTF-8: save it as UTF-8"},
        BadCellCase{"Latin1Name", ShortHeader + "Caf\xE9,1,2\r\n", 2, "column \"lobby\"", "Caf\xE9",
                    "not well-formed UTF-8"},
        // A quoted line end is part of the cell, and no name holds one.
        BadCellCase{"NameOverTwoLines", ShortHeader + "\"Two\r\nlines\",1,2\r\n", 2,
                    "column \"lobby\"", "Two\r\nlines", "control character (U+000D)"},
        // The quoted line end puts the cells after it on line 3.
        BadCellCase{"LinesCountTheLineEndsInQuotes", "lobby,A,weight\r\nY,\"3\n\",4,5\r\n", 3,
                    "column 4 (after \"weight\")", "5", "is a cell too many"},
        BadCellCase{"QuoteNeverClosed", ShortHeader + "X,\"1,2\r\nY,3,4\r\n", 2, "column \"Tram\"",
                    std::nullopt, "a quoted cell starts here and is never closed"},
        BadCellCase{"TextAfterTheClosingQuote", ShortHeader + "X,\"1\"2,3\r\n", 2,
                    "column \"Tram\"", "2", "follows the closing quote"},
        BadCellCase{"LinesEndWithCrOnly", "lobby,A,weight\rX,1,2\r", 1, "column 3", std::nullopt,
                    "the line ends with a CR alone; rows end with CR LF or LF"},
        BadCellCase{"BlankLineBeforeALobby", ShortHeader + "X,1,2\r\n\r\nY,3,4\r\n", 3,
                    "column \"lobby\"", std::nullopt,
                    "the line is blank; only blank lines at the end of the file are ignored"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DescribeReadFailure, ShowsTheUnprintableBytesOfACell) {
    // The name has two faults: a control character, and the byte FF, which UTF-8 never contains.
    const std::string message =
        DescribeReadFailure("town.csv", ParseNamedDataFile(ShortHeader + "X\x01Y\xFF,1,2\r\n"));
    // The control character is the fault reported, but both bytes appear escaped, as \x01 and
    // \xFF, so the message itself stays printable.
    EXPECT_EQ(message, "\"town.csv\", line 2, column \"lobby\": \"X\\x01Y\\xFF\" cannot be a name: "
                       "it holds a control character (U+0001)");
}

// The table shared by the saving tests. Its names try the quoting and its numbers reach -128 and
// 127; each weight must stay within those two, since ANamedSaveRefusesAValueTheFileCannotKeep
// shows a save failing on 200. A change here also changes the text expected by the
// FormatNamedDataFile test.
DataTable NamedTable() {
    DataTable table;
    table.lobbyCount = 3;
    table.proposalCount = 3;
    table.lobbyName[1] = "Shopkeepers' union";
    table.lobbyName[2] = "=SUM(A1:A9)"; // kept as it is: the data file must round-trip
    // lobby 3 keeps the default name
    table.proposalName[1] = "Tram \"A\", north";
    table.proposalName[2] = "Caf\xC3\xA9; terrace";
    // The longest name allowed: ProposalNameTooLong shows 41 characters being refused.
    table.proposalName[3] = std::string(40, 'x');
    // One row per lobby: its opinions on proposals 1 to 3, then its weight. Lobby 2 thus has the
    // opinions 5, -5 and 1 and the weight -128. The array counts from 0 and the table from 1,
    // hence the i - 1 and j - 1 below.
    const std::int32_t values[3][4] = {{-128, 127, 0, 10}, {5, -5, 1, -128}, {0, 0, -1, 127}};
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) table.opinion[i][j] = values[i - 1][j - 1];
        table.weight[i] = values[i - 1][3];
    }
    return table;
}

// Only the name holding a comma and quotes is quoted, with its inner quotes doubled. The
// semicolon, the apostrophe, the blanks and the leading = need none. Lobby 3, stored without a
// name, is written with its default name, "Lobby 3".
TEST(FormatNamedDataFile, WritesCommasCrLfAndQuotesOnlyWhereNeeded) {
    EXPECT_EQ(FormatNamedDataFile(NamedTable()),
              "lobby,\"Tram \"\"A\"\", north\",Caf\xC3\xA9; terrace," + std::string(40, 'x') +
                  ",weight\r\n"
                  "Shopkeepers' union,-128,127,0,10\r\n"
                  "=SUM(A1:A9),5,-5,1,-128\r\n"
                  "Lobby 3,0,0,-1,127\r\n");
}

TEST(NamedDataFile, SavedAndReadBackGivesTheSameNamesAndValues) {
    const TempFolder folder;
    const DataTable table = NamedTable();
    const fs::path first = folder / "first.csv";
    ASSERT_TRUE(WriteDataFile(first, table).ok);

    // Read, saved under another .csv name, read again: the same table and bytes.
    const ReadOutcome once = ReadDataFile(first, 0, 0);
    const auto* read = std::get_if<FileTable>(&once);
    ASSERT_NE(read, nullptr) << DescribeReadFailure(first, once);
    // The ending in capitals must choose the named format for the save as well as for the read
    // that follows.
    const fs::path second = folder / "second.CSV";
    const SaveResult saved = WriteDataFile(second, read->table);
    ASSERT_TRUE(saved.ok) << saved.error;
    // The note tells of names lost in a save; a named file keeps them, so there is nothing to
    // tell.
    EXPECT_EQ(saved.note, "");
    // Equal bytes show that a read followed by a save changes nothing, not even the quoting or the
    // line ends.
    EXPECT_EQ(ReadBytes(second), ReadBytes(first));

    const ReadOutcome twice = ReadDataFile(second, 0, 0);
    const auto* again = std::get_if<FileTable>(&twice);
    ASSERT_NE(again, nullptr) << DescribeReadFailure(second, twice);
    EXPECT_EQ(again->table.lobbyCount, 3);
    EXPECT_EQ(again->table.proposalCount, 3);
    // Compares the names as stored, not as shown: lobby 3 goes out as "Lobby 3" and must come back
    // empty, as it was in the first table.
    EXPECT_EQ(again->table.lobbyName, table.lobbyName);
    EXPECT_EQ(again->table.proposalName, table.proposalName);
    EXPECT_EQ(again->table.opinion, table.opinion);
    EXPECT_EQ(again->table.weight, table.weight);
}

TEST(WriteDataFile, AClassicSaveSaysThatTheNamesAreNotKept) {
    const TempFolder folder;
    const SaveResult named = WriteDataFile(folder / "named.txt", NamedTable());
    ASSERT_TRUE(named.ok) << named.error;
    // The loss of the names is a note and not an error: the save has succeeded, and the file holds
    // the same bytes as FormatDataFile gives.
    EXPECT_EQ(named.note, NamesNotKeptNote);
    EXPECT_EQ(ReadBytes(folder / "named.txt"), FormatDataFile(NamedTable()));

    // Default names, stored empty or written out, are no names to lose.
    DataTable defaults = NamedTable();
    defaults.lobbyName = {};
    defaults.proposalName = {};
    // The same text as the default of slot 2, so dropping it loses nothing. The other names were
    // emptied just above.
    defaults.lobbyName[2] = "Lobby 2";
    const SaveResult plain = WriteDataFile(folder / "plain.txt", defaults);
    ASSERT_TRUE(plain.ok) << plain.error;
    EXPECT_EQ(plain.note, "");
}

TEST(WriteDataFile, ANamedSaveRefusesAValueTheFileCannotKeep) {
    const TempFolder folder;
    DataTable table = NamedTable();
    // The limit belongs to saving, not to reading: WideValuesKeptWhole reads a weight of 200
    // without complaint.
    table.weight[2] = 200;
    const SaveResult saved = WriteDataFile(folder / "named.csv", table);
    EXPECT_FALSE(saved.ok);
    // The message gives the lobby by its number, not by its stored name, =SUM(A1:A9).
    EXPECT_NE(saved.error.find("the weight of lobby 2 is 200"), std::string::npos) << saved.error;
    // A refused save must leave no file behind, not even an empty or partly written one.
    EXPECT_FALSE(fs::exists(folder / "named.csv"));
}

TEST(ReadDataFile, TheNameSaysTheFormatAndANamedFileItsOwnCounts) {
    const TempFolder folder;
    const std::string named = "lobby,A,weight\r\nShops,1,2\r\n";
    for (const char* name : {"data.csv", "DATA.CSV", "data.Csv"}) {
        WriteBytes(folder / name, named);
        // The counts given are those of a classic file: a named one ignores them.
        const ReadOutcome outcome = ReadDataFile(folder / name, 8, 10);
        const auto* read = std::get_if<FileTable>(&outcome);
        ASSERT_NE(read, nullptr) << name << ": " << DescribeReadFailure(name, outcome);
        // One lobby, from the single row of the file, and not the 8 passed to the call.
        EXPECT_EQ(read->table.lobbyCount, 1) << name;
        EXPECT_EQ(read->table.lobbyName[1], "Shops") << name;
    }
    // Any other ending reads the classic format, where "lobby" is a bad token.
    for (const char* name : {"data.txt", "data.csv.txt", "datacsv"}) {
        // The bytes are those of the first loop, so the name alone makes the difference. In
        // data.csv.txt the last ending counts, and datacsv has no dot and so no ending.
        WriteBytes(folder / name, named);
        // The counts must not be 0 here: for no lobbies the classic parser looks at no token, and
        // would give an empty table instead of a BadToken.
        EXPECT_TRUE(std::holds_alternative<BadToken>(ReadDataFile(folder / name, 1, 1))) << name;
    }
}

TEST(FormatOfBytes, TellsANamedFileByItsHeader) {
    EXPECT_EQ(FormatOfBytes("lobby,A,weight\r\n"), DataFormat::Named);
    // A byte order mark, a blank, quotes, capitals and semicolons do not hide the header word,
    // just as the parser accepts them.
    EXPECT_EQ(FormatOfBytes("\xEF\xBB\xBF \"LOBBY\";A;weight\n"), DataFormat::Named);
    EXPECT_EQ(FormatOfBytes("  5  -3  2\r\n"), DataFormat::Classic);
    // The beginning of the word is not enough to make a file a named one.
    EXPECT_EQ(FormatOfBytes("lob"), DataFormat::Classic);
    EXPECT_EQ(FormatOfBytes(""), DataFormat::Classic);
    // Read as named files, these are refused for what they are (a blank first
    // line, UTF-16), not taken for classic files without counts.
    EXPECT_EQ(FormatOfBytes("\r\n\nlobby,A,weight\r\n"), DataFormat::Named);
    // The s suffix keeps the NUL bytes; without it the text would end after the first letter.
    // These three lines cover UTF-16 with a little-endian mark, with a big-endian mark, and
    // little-endian without a mark.
    EXPECT_EQ(FormatOfBytes("\xFF\xFEl\0o\0b\0b\0y\0,\0"s), DataFormat::Named);
    EXPECT_EQ(FormatOfBytes("\xFE\xFF\0L\0O\0B\0B\0Y"s), DataFormat::Named);
    EXPECT_EQ(FormatOfBytes("l\0o\0b\0b\0y\0"s), DataFormat::Named);
}

} // namespace
} // namespace concordix
