/*
 * Checks names and the messages and headers built around them. CheckName trims a typed name, then
 * keeps it, takes it as the slot's default, or refuses it with a reason; ShowUnprintable makes
 * bytes that cannot be shown readable. FindNarrowedValues lists the numbers that will count as
 * something else, and DescribeNarrowedValue puts each into words. The last test shows the result
 * table filling in a default header where no name was given.
 */
#include "engine/data_table.h"
#include "engine/names.h"
#include "engine/result_table.h"

#include <gtest/gtest.h>

#include <string>

namespace concordix {
namespace {

// A case uses either stored or refusal: an empty refusal means that the text must be accepted. The
// text is a std::string because one case contains a zero byte, which would end a C string.
struct NameCase {
    const char* name;
    std::string text;
    std::string stored;  // what CheckName keeps, when it accepts the text
    std::string refusal; // part of the reason, when it refuses it
};

class CheckNameTest : public ::testing::TestWithParam<NameCase> {};

// Every name is checked against the default "Lobby 3".
TEST_P(CheckNameTest, KeepsAPrintableNameOrSaysWhyNot) {
    const NameCase& c = GetParam();
    // The default decides two of the cases: " Lobby 3 " matches it once trimmed and is stored as
    // empty, while "Lobby 5" is another slot's default and is kept as a name.
    const NameCheck checked = CheckName(c.text, "Lobby 3");
    if (c.refusal.empty()) {
        EXPECT_TRUE(checked.ok()) << checked.refusal;
        EXPECT_EQ(checked.name, c.stored);
    } else {
        EXPECT_FALSE(checked.ok());
        EXPECT_EQ(checked.name, "");
        // Only a part of the reason is compared, so the wording around it may change without
        // breaking the cases.
        EXPECT_NE(checked.refusal.find(c.refusal), std::string::npos) << checked.refusal;
    }
}

std::string Repeat(std::string_view piece, int times) {
    std::string text;
    for (int k = 0; k < times; ++k) text += piece;
    return text;
}

// Byte positions in the reasons count from 1, and a cut sequence is reported at its first byte: in
// "ab" followed by two of three bytes, that is byte 3. The direction override literal is split
// before "abc" because those letters are hex digits and would be read as part of the escape. The
// zero byte case passes its length, as the constructor would otherwise stop at the zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckNameTest,
    ::testing::Values(
        NameCase{"Plain", "Shopkeepers' union", "Shopkeepers' union", ""},
        NameCase{"BlanksAroundTrimmed", " \t Cyclists' club \t", "Cyclists' club", ""},
        NameCase{"BlanksInsideKept", "Tram  line", "Tram  line", ""},
        NameCase{"EmptyIsTheDefault", "", "", ""},
        NameCase{"BlanksOnlyAreTheDefault", "   ", "", ""},
        NameCase{"TheDefaultItselfIsStoredAsDefault", " Lobby 3 ", "", ""},
        NameCase{"AnotherSlotsDefaultIsAName", "Lobby 5", "Lobby 5", ""},
        // 40 code points of two bytes each: the length is counted in characters.
        NameCase{"FortyCharactersOfTwoBytes", Repeat("\xc3\xa9", 40), Repeat("\xc3\xa9", 40), ""},
        NameCase{"FortyOneCharacters", Repeat("x", 41), "", "41 characters long"},
        NameCase{"FourByteCharacter", "Town hall \xf0\x9f\x8f\x9b", "Town hall \xf0\x9f\x8f\x9b",
                 ""},
        NameCase{"NoBreakSpaceIsPrintable", "a\xc2\xa0z", "a\xc2\xa0z", ""},
        NameCase{"TabInside", "a\tb", "", "control character (U+0009)"},
        NameCase{"NulInside", std::string("a\0b", 3), "", "control character (U+0000)"},
        NameCase{"Delete", "a\x7f", "", "control character (U+007F)"},
        NameCase{"C1NextLine", "a\xc2\x85", "", "control character (U+0085)"},
        NameCase{"NoncharacterFFFE", "\xef\xbf\xbe", "", "noncharacter (U+FFFE)"},
        NameCase{"NoncharacterFDD0", "\xef\xb7\x90", "", "noncharacter (U+FDD0)"},
        NameCase{"NoncharacterInPlane1", "\xf0\x9f\xbf\xbf", "", "noncharacter (U+1FFFF)"},
        NameCase{"LineSeparator", "a\xe2\x80\xa8", "", "separator (U+2028)"},
        NameCase{"ParagraphSeparator", "a\xe2\x80\xa9", "", "separator (U+2029)"},
        NameCase{"Latin1Byte", "Caf\xe9", "", "byte \\xE9 at byte 4"},
        NameCase{"OverlongSlash", "\xc0\xaf", "", "not well-formed UTF-8"},
        NameCase{"EncodedSurrogate", "\xed\xa0\x80", "", "not well-formed UTF-8"},
        NameCase{"AboveUnicode", "\xf4\x90\x80\x80", "", "not well-formed UTF-8"},
        NameCase{"CutSequence", "ab\xe2\x82", "", "byte \\xE2 at byte 3"},
        NameCase{"StrayContinuation", "\x80", "", "not well-formed UTF-8"},
        NameCase{"ZeroWidthSpacesOnlyAreTheDefault", "\xe2\x80\x8b\xe2\x80\x8b", "", ""},
        NameCase{"ZeroWidthSpaceInsideKept", "a\xe2\x80\x8bz", "a\xe2\x80\x8bz", ""},
        NameCase{"RightToLeftOverride",
                 "\xe2\x80\xae"
                 "abc",
                 "", "direction override (U+202E)"},
        NameCase{"FirstStrongIsolate", "a\xe2\x81\xa8", "", "direction override (U+2068)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A stray byte and the tab are shown as \x with two hex digits, but U+0085, a well-formed control
// character of two bytes, is shown once by its code point.
TEST(ShowUnprintable, EscapesEachByteOfWhatCannotBeShown) {
    EXPECT_EQ(ShowUnprintable("Caf\xc3\xa9"), "Caf\xc3\xa9");
    EXPECT_EQ(ShowUnprintable("a\tb\xff\xc2\x85z"), "a\\x09b\\xFF\\u{0085}z");
    // A cut sequence costs only its own bytes: the text after it shows again.
    EXPECT_EQ(ShowUnprintable("\xe2\x82"
                              "ok"),
              "\\xE2\\x82ok");
}

TEST(FindNarrowedValues, NamesEveryValueOutsideItsWidthWithWhatItCountsAs) {
    DataTable table;
    table.lobbyCount = 2;
    table.proposalCount = 2;
    table.opinion[1][1] = 32767;  // the top of 16 bits: kept
    table.opinion[1][2] = 70000;  // 70000 - 65536
    table.weight[1] = 127;        // the top of 8 bits: kept
    table.opinion[2][1] = -32769; // -32769 + 65536
    table.weight[2] = 200;        // 200 - 256
    table.opinion[3][1] = 99999;  // lobby 3 is not in use
    // Proposal 0 stands for the weight. The order is by lobby, with a lobby's opinions before its
    // weight, and comparing whole vectors also proves that 32767, 127 and the unused lobby 3 are
    // not listed.
    const std::vector<NarrowedValue> expected = {
        {1, 2, 70000, 4464}, {2, 1, -32769, 32767}, {2, 0, 200, -56}};
    EXPECT_EQ(FindNarrowedValues(table), expected);
    EXPECT_EQ(DescribeNarrowedValue(expected[0]),
              "the opinion of lobby 1 on proposal 2 is 70000 and counts as 4464");
    EXPECT_EQ(DescribeNarrowedValue(expected[2]), "the weight of lobby 2 is 200 and counts as -56");
}

// Lobby 1 and proposal 2 get names while lobby 2 and proposal 1 do not, so both directions show a
// given name beside a default.
TEST(BuildResultTableTest, HeadersShowTheGivenNamesAndTheDefaultsForTheOthers) {
    NegotiationState state;
    state.LobbyCount = 2;
    state.ProposalCount = 2;
    state.LobbyName[1] = "Shopkeepers' union";
    state.ProposalName[2] = "Tram line";
    TextGrid grid;
    BuildResultTable(state, grid, state.InitialOpinion, BeforeLastColumnWidth, BeforeAcceptedLabel);
    // The first index runs over proposals and the second over lobbies, with 0 for the headers: (1,
    // 0) is proposal 1 and (0, 1) is lobby 1.
    EXPECT_EQ(grid.cell(1, 0), "Proj 1");
    EXPECT_EQ(grid.cell(2, 0), "Tram line");
    EXPECT_EQ(grid.cell(0, 1), "Shopkeepers' union");
    EXPECT_EQ(grid.cell(0, 2), "Lobby 2");
}

} // namespace
} // namespace concordix
