// The program's JSON is written by its own serializer over nlohmann-json
// values: these are the choices where the library's dump would differ.

#include "datafile/json_writing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

namespace concordix {
namespace {

std::string Written(const JsonDocument& value) {
    std::ostringstream out;
    WriteJsonValue(out, value);
    return out.str();
}

struct WritingCase {
    const char* name;
    JsonDocument value;
    std::string text;
};

void PrintTo(const WritingCase& row, std::ostream* out) { *out << row.name; }

class JsonWritingTest : public ::testing::TestWithParam<WritingCase> {};

TEST_P(JsonWritingTest, WritesTheProgramsText) {
    EXPECT_EQ(Written(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonWritingTest,
    ::testing::Values(
        // One line, a blank after each separator; members in the order added,
        // not sorted.
        WritingCase{"Members",
                    {{"zeta", 1}, {"alpha", JsonDocument::array({true, false, nullptr})}},
                    "{\"zeta\": 1, \"alpha\": [true, false, null]}"},
        WritingCase{"Empty",
                    {{"list", JsonDocument::array()}, {"object", JsonDocument::object()}},
                    "{\"list\": [], \"object\": {}}"},
        // The shortest text that reads back as the same double: a whole
        // double without ".0", small and large ones with a two-digit exponent.
        WritingCase{"Doubles", JsonDocument::array({1.0, 0.5, 0.1, 1e-05, 1e+21, 2.0 / 3, -0.0}),
                    "[1, 0.5, 0.1, 1e-05, 1e+21, 0.6666666666666666, -0]"},
        WritingCase{"WholeNumbersAtTheirLimits",
                    JsonDocument::array({std::numeric_limits<std::int64_t>::min(),
                                         std::numeric_limits<std::uint64_t>::max()}),
                    "[-9223372036854775808, 18446744073709551615]"},
        // A swing count of any size is written in full, as the integer it is.
        WritingCase{
            "WholeNumbersBeyond64Bits",
            JsonDocument::array({WholeNumberJson("848"), WholeNumberJson("18446744073709551615"),
                                 WholeNumberJson("50445672272782096667406248628")}),
            "[848, 18446744073709551615, 50445672272782096667406248628]"},
        // Control characters as \u00XX, even where a shorter escape exists;
        // UTF-8 as it is.
        WritingCase{"Strings", JsonDocument::array({"a\"b\\c", "\n\t\x1f", "Caf\xC3\xA9"}),
                    "[\"a\\\"b\\\\c\", \"\\u000a\\u0009\\u001f\", \"Caf\xC3\xA9\"]"}),
    [](const ::testing::TestParamInfo<WritingCase>& info) { return info.param.name; });

} // namespace
} // namespace concordix
