// What the windows learn of a classic file before reading it: whether it is a
// data file at all, and the counts its lines suggest.
#include "datafile/data_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace concordix {
namespace {

using namespace std::string_view_literals;

// A file that holds not one integer is no data file at all, whatever the
// counts: the windows refuse it before asking for any.
struct NotDataCase {
    const char* name;
    std::string_view bytes;
    std::int64_t line;
    std::int64_t column;
    std::string shown; // how the message quotes the first token
};

class NotDataFileTest : public ::testing::TestWithParam<NotDataCase> {};

TEST_P(NotDataFileTest, IsRefusedAtItsFirstToken) {
    const NotDataCase& c = GetParam();
    const std::optional<NotDataFile> notData = FindNotDataFile(c.bytes);
    ASSERT_TRUE(notData.has_value());
    EXPECT_EQ(notData->line, c.line);
    EXPECT_EQ(notData->column, c.column);
    const std::string message = DescribeReadFailure("ls", *notData);
    const std::string place = "line " + std::to_string(c.line) + ", column " +
                              std::to_string(c.column) + ": \"" + c.shown + "\"";
    EXPECT_NE(message.find("\"ls\" is not a data file"), std::string::npos) << message;
    EXPECT_NE(message.find(place), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotDataFileTest,
    ::testing::Values(
        // The start of a program: its first token runs to the first blank or line end.
        NotDataCase{"Program",
                    "\x7f"
                    "ELF\x02\x01\x01\0\0\x1a\n\x03\0>"sv,
                    1, 1, "\\x7FELF\\x02\\x01\\x01\\x00\\x00"},
        NotDataCase{"Letter", "\r\n\r\n   Dear council,\r\nplease read this.\r\n"sv, 3, 4, "Dear"},
        NotDataCase{"WordsOnly", "yes no\n"sv, 1, 1, "yes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NotDataFile, AFileOfBlanksIsEmptyDataAndAnIntegerAnywhereMakesItData) {
    EXPECT_FALSE(FindNotDataFile(" \r\n\t\r\n\x1a"sv));
    EXPECT_FALSE(FindNotDataFile("abc\n7\n"sv)) << "the reader names the bad value itself";
    EXPECT_TRUE(FindNotDataFile("\xEF\xBB\xBF"
                                "abc\x1a"
                                "7\n"sv))
        << "7 is after the end";
}

struct ShapeCase {
    const char* name;
    std::string_view bytes;
    std::int32_t lobbies;
    std::int32_t proposals;
};

class ClassicShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ClassicShapeTest, OneLobbyPerLineItsOpinionsThenItsWeight) {
    const ShapeCase& c = GetParam();
    const ClassicShape shape = GuessClassicShape(c.bytes);
    EXPECT_EQ(shape.lobbies, c.lobbies);
    EXPECT_EQ(shape.proposals, c.proposals);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassicShapeTest,
    ::testing::Values(ShapeCase{"Written", "  5  -3  0  2\r\n  -10  4  1  3\r\n"sv, 2, 3},
                      // Blank lines count no lobby; the first line with values sets the proposals.
                      ShapeCase{"BlankLines", "\r\n  1  2\r\n\r\n  3  4\r\n  5  6\n\n"sv, 3, 1},
                      ShapeCase{"Empty", ""sv, 0, 0}, ShapeCase{"WeightsOnly", "4\n5\n"sv, 2, 0},
                      // Nothing after a Ctrl-Z is data.
                      ShapeCase{"CtrlZ",
                                "1 2 3\n\x1a"
                                "4 5 6\n"sv,
                                1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace concordix
