/*
 * Checks ParseJson from both sides: the tree of JsonValue a well-formed text gives, and the place
 * and message with which a malformed one is refused. Good texts go through Parsed, which turns a
 * refusal into a test failure. Malformed texts are MalformedCase rows run by one parameterised
 * test, which compares the position exactly and the message by a part of it. Separate tests hold
 * numbers to their written text and try the limits on depth and on the number of values. Lines and
 * columns count from 1.
 */
#include "cli/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace concordix {
namespace {

// Enough for every text here.
constexpr std::size_t ManyValues = 1000;

// ASSERT macros need a function that returns void, so a refusal is recorded with ADD_FAILURE and
// an empty JsonValue goes back. The calling test runs on, which is why the tests check sizes with
// ASSERT before they index.
JsonValue Parsed(std::string_view text) {
    std::variant<JsonValue, JsonError> parsed = ParseJson(text, ManyValues);
    if (const auto* error = std::get_if<JsonError>(&parsed)) {
        ADD_FAILURE() << "line " << error->position.line << ", column " << error->position.column
                      << ": " << error->message;
        return {};
    }
    return std::get<JsonValue>(std::move(parsed));
}

TEST(JsonReaderTest, ReadsNestedValuesWithTheirPositions) {
    const JsonValue value = Parsed("\xEF\xBB\xBF{\"a\": [1, -0.5e+3, true, null],\r\n"
                                   " \"caf\\u00e9 \\ud83d\\ude00\": \"x\\\"\\\\\\/\\n\\t\"}");
    ASSERT_EQ(value.kind, JsonValue::Kind::Object);
    ASSERT_EQ(value.members.size(), 2u);
    const JsonValue& list = value.members[0].value;
    ASSERT_EQ(list.items.size(), 4u);
    EXPECT_EQ(list.items[1].kind, JsonValue::Kind::Number);
    // Numbers keep their text: the caller converts to the range it needs.
    EXPECT_EQ(list.items[1].text, "-0.5e+3");
    EXPECT_TRUE(list.items[2].boolean);
    EXPECT_EQ(list.items[3].kind, JsonValue::Kind::Null);
    // The byte order mark takes no column; "[" is the 7th character.
    EXPECT_EQ(list.position, (JsonPosition{1, 7}));
    // U+00E9 in two bytes, U+1F600 from its surrogate pair in four.
    EXPECT_EQ(value.members[1].key, "caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(value.members[1].value.text, "x\"\\/\n\t");
    // Line 2 columns: a blank, the key's 24 characters written with its
    // escapes and quotes, ':' and a blank, then the value.
    EXPECT_EQ(value.members[1].value.position, (JsonPosition{2, 28}));
}

struct MalformedCase {
    const char* name;
    // A std::string and not a const char*, since some rows hold a NUL byte and need their length
    // kept.
    std::string text;
    JsonPosition position;
    std::string message; // a part of the message
};

// GoogleTest finds this through the namespace of the row's type and prints the name in its
// reports; without it a row would show as raw bytes.
void PrintTo(const MalformedCase& row, std::ostream* out) { *out << row.name; }

class JsonMalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(JsonMalformedTest, IsRefusedWhereItGoesWrong) {
    const MalformedCase& row = GetParam();
    const std::variant<JsonValue, JsonError> parsed = ParseJson(row.text, ManyValues);
    const auto* error = std::get_if<JsonError>(&parsed);
    // get_if gives null when the text was accepted, so the test has to stop here before the
    // position is read.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->position, row.position) << error->message;
    EXPECT_NE(error->message.find(row.message), std::string::npos) << error->message;
}

// Nested(3) is "[[[]]]": the innermost array is empty and opens in the column equal to the depth.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonMalformedTest,
    ::testing::Values(
        MalformedCase{"Empty", "", {1, 1}, "expected a value, found the end of the text"},
        MalformedCase{"TrailingComma", "[1, 2,\n ]", {2, 2}, "expected a value, found \"]\""},
        MalformedCase{"MissingComma", "{\"a\": 1 \"b\": 2}", {1, 9}, "expected \",\" or \"}\""},
        MalformedCase{"SecondValue", "{} {}", {1, 4}, "the value ends before \"{\""},
        MalformedCase{"LeadingZero", "[012]", {1, 3}, "does not start with 0 followed by digits"},
        MalformedCase{"BareDecimalPoint", "[1.]", {1, 4}, "expected a digit after the decimal"},
        MalformedCase{"PlusSign", "+1", {1, 1}, "expected a value, found \"+\""},
        MalformedCase{"NotANumber", "NaN", {1, 1}, "expected a value, found \"N\""},
        MalformedCase{"UnquotedKey", "{a: 1}", {1, 2}, "expected a key in quotes"},
        MalformedCase{"SingleQuotes", "['a']", {1, 2}, "expected a value, found \"'\""},
        MalformedCase{"UnclosedString", "[\"abc", {1, 6}, "a string is not closed"},
        MalformedCase{"RawTab", "[\"a\tb\"]", {1, 4}, "control characters are escaped"},
        MalformedCase{"UnknownEscape", "[\"\\x41\"]", {1, 4}, "unknown escape"},
        MalformedCase{"LoneLowSurrogate", "[\"\\udc00\"]", {1, 9}, "lone low surrogate"},
        MalformedCase{"HighSurrogateAlone", "[\"\\ud800x\"]", {1, 9}, "not followed by a low"},
        MalformedCase{
            "HighSurrogateThenNoLow", "[\"\\ud800\\u0041\"]", {1, 15}, "not followed by a low"},
        MalformedCase{"KeyWithABadEscape", "{\"a\\q\": 1}", {1, 5}, "unknown escape"},
        MalformedCase{"BadTokenWhereACommaGoes", "[1 -]", {1, 4}, "expected \",\" or \"]\""},
        MalformedCase{"ShortUnicodeEscape", "[\"\\u12\"]", {1, 7}, "four hexadecimal digits"},
        MalformedCase{"Latin1Byte", "[\"caf\xE9\"]", {1, 6}, "the byte \\xE9"},
        MalformedCase{"OverlongSlash", "[\"\xC0\xAF\"]", {1, 3}, "not UTF-8"},
        MalformedCase{"EncodedSurrogate", "[\"\xED\xA0\x80\"]", {1, 3}, "no valid UTF-8"},
        MalformedCase{"KeyGivenTwice", "{\"a\": 1,\n\"a\": 2}", {2, 1}, "\"a\" is given twice"},
        // The library takes a NUL byte for the end: what follows the value is read all the same.
        MalformedCase{"NulAfterTheValue",
                      std::string("{}\0x", 4),
                      {1, 3},
                      "the value ends before the byte \\x00"},
        MalformedCase{"NulThenASecondValue",
                      std::string("{\"a\": 1}\n\0{}", 12),
                      {2, 1},
                      "the value ends before the byte \\x00"},
        MalformedCase{"NulAlone", std::string("\0", 1), {1, 1}, "found the byte \\x00"},
        MalformedCase{"TwoByteOrderMarks",
                      "\xEF\xBB\xBF\xEF\xBB\xBF{}",
                      {1, 1},
                      "expected a value, found the byte \\xEF"},
        MalformedCase{
            "NestedTooDeep", Nested(MaxJsonDepth + 1), {1, MaxJsonDepth + 1}, "deeper than 64"},
        MalformedCase{
            "ColumnsCountCharacters", "{\"\xC3\xA9\xC3\xA9\": x}", {1, 8}, "expected a value"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

// Numbers are kept as written, even where a double cannot hold them or
// would lose the sign.
TEST(JsonReaderTest, KeepsEveryNumberAsWritten) {
    const std::string digits(400, '7');
    // 1e400 and the 400 sevens exceed the largest double, near 1.8e308, and 18446744073709551616
    // is 2^64, one more than an unsigned 64-bit integer holds.
    const JsonValue value = Parsed("[1e400, -" + digits + ", -0, 18446744073709551616,\n 5]");
    ASSERT_EQ(value.items.size(), 5u);
    EXPECT_EQ(value.items[0].text, "1e400");
    EXPECT_EQ(value.items[1].text, "-" + digits);
    EXPECT_EQ(value.items[2].text, "-0");
    EXPECT_EQ(value.items[3].text, "18446744073709551616");
    // Reading past the large numbers keeps the positions of what follows.
    EXPECT_EQ(value.items[1].position, (JsonPosition{1, 9}));
    EXPECT_EQ(value.items[4].position, (JsonPosition{2, 2}));
}

TEST(JsonReaderTest, NestsAsDeepAsAllowed) {
    // Together with the row NestedTooDeep, one level deeper, this fixes the limit from both sides.
    EXPECT_EQ(Parsed(Nested(MaxJsonDepth)).kind, JsonValue::Kind::Array);
}

TEST(JsonReaderTest, TakesAtMostTheValuesAllowed) {
    // The array counts as a value of its own.
    EXPECT_TRUE(std::holds_alternative<JsonValue>(ParseJson("[1, 2]", 3)));
    // Four values against a limit of three: the array, 1 and 2 use it up, so the refusal falls on
    // the 3 in column 8.
    const std::variant<JsonValue, JsonError> parsed = ParseJson("[1, 2, 3]", 3);
    const auto* error = std::get_if<JsonError>(&parsed);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->position, (JsonPosition{1, 8}));
    EXPECT_EQ(error->message, "the text holds more than 3 values");
}

} // namespace
} // namespace concordix
