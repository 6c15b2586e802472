/*
 * Parses council files built in memory and checks either the council that comes back or the exact
 * text of the refusal. ParseCouncilFile returns a variant, which holds a Council on success and a
 * BadCell when a cell cannot be accepted, so the tests assert the alternative before they read or
 * describe it. The parameterised suite pairs one file with one expected message per case. The last
 * test gives ParseNamedDataFile well-formed files that are too large for the negotiation and
 * expects BeyondClassic.
 */
#include "datafile/data_file.h"

#include <gtest/gtest.h>

#include <string>

namespace concordix {
namespace {

using namespace std::string_literals;

std::string MemberRows(int members, const std::string& values) {
    std::string rows;
    for (int m = 1; m <= members; ++m) rows += "M" + std::to_string(m) + "," + values + "\r\n";
    return rows;
}

TEST(CouncilFileTest, ReadsACouncilOfAnySizeWithinItsLimits) {
    // 10,000 members on 1,000 proposals at the extremes of the opinions, a
    // weight of 10^15 and the rest 1.
    std::string header = "lobby";
    for (int p = 1; p <= 1000; ++p) header += ",P" + std::to_string(p);
    std::string opinions;
    // Each opinion brings its own trailing comma, so a weight can be appended directly. Odd
    // proposals get -128 and even ones 127, which puts -128 at index 0 and 127 at index 999.
    for (int p = 1; p <= 1000; ++p) opinions += p % 2 == 0 ? "127," : "-128,";
    const std::string file = header + ",weight\r\n" + "Big," + opinions + "1000000000000000\r\n" +
                             MemberRows(9999, opinions + "1");
    const CouncilReadOutcome read = ParseCouncilFile(file);
    // std::get throws on any other alternative, so the test stops here and shows why the file was
    // refused.
    ASSERT_TRUE(std::holds_alternative<Council>(read)) << DescribeCouncilReadFailure("c.csv", read);
    const Council& council = std::get<Council>(read);
    EXPECT_EQ(council.memberCount(), 10000);
    EXPECT_EQ(council.proposalCount(), 1000);
    // Big is the first row and takes index 0, so M1 to M9999 take the indexes 1 to 9999.
    EXPECT_EQ(council.weights.front(), 1'000'000'000'000'000);
    EXPECT_EQ(council.opinion(9999, 0), -128);
    EXPECT_EQ(council.opinion(9999, 999), 127);
    EXPECT_EQ(council.memberName(1), "M1");
    EXPECT_EQ(council.proposalName(999), "P1000");
}

TEST(CouncilFileTest, ACouncilWithoutProposalsIsForPowerAlone) {
    const CouncilReadOutcome read =
        ParseCouncilFile("lobby,weight\r\nGermany,83502300\r\nMalta,574250\r\n");
    ASSERT_TRUE(std::holds_alternative<Council>(read));
    EXPECT_EQ(std::get<Council>(read).proposalCount(), 0);
    EXPECT_EQ(std::get<Council>(read).weights, (std::vector<std::int64_t>{83502300, 574250}));
}

// A council's values out of their ranges, each named by line, column and text.
struct BadCouncilCase {
    const char* name;
    std::string bytes;
    // The whole description is compared, so a change of wording in the reader must be made here
    // too.
    std::string message;
};

// GoogleTest prints a parameter through this overload; the name alone keeps a file of 9,224 rows
// out of the output.
void PrintTo(const BadCouncilCase& row, std::ostream* out) { *out << row.name; }

class CouncilFileErrorTest : public ::testing::TestWithParam<BadCouncilCase> {};

TEST_P(CouncilFileErrorTest, NamesTheLineTheColumnAndTheText) {
    const CouncilReadOutcome read = ParseCouncilFile(GetParam().bytes);
    ASSERT_TRUE(std::holds_alternative<BadCell>(read));
    EXPECT_EQ(DescribeCouncilReadFailure("c.csv", read), GetParam().message);
}

const std::string TramHeader = "lobby,Tram,weight\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, CouncilFileErrorTest,
    ::testing::Values(
        BadCouncilCase{"WeightAbove10To15", TramHeader + "A,1,1000000000000001\r\n",
                       "\"c.csv\", line 2, column \"weight\": \"1000000000000001\" is not a weight "
                       "from 0 to 1000000000000000"},
        BadCouncilCase{"NegativeWeight", TramHeader + "A,1,-1\r\n",
                       "\"c.csv\", line 2, column \"weight\": \"-1\" is not a weight from 0 to "
                       "1000000000000000"},
        BadCouncilCase{"WeightBeyond64Bits", TramHeader + "A,1,99999999999999999999\r\n",
                       "\"c.csv\", line 2, column \"weight\": \"99999999999999999999\" is not a "
                       "weight from 0 to 1000000000000000"},
        // 10,000 weights of 10^15 stay below 2^63; what passes it is refused
        // where it does: 9224 x 10^15 > 2^63 - 1 = 9223372036854775807.
        BadCouncilCase{"WeightsSumming2To63",
                       "lobby,weight\r\n" + MemberRows(9224, "1000000000000000"),
                       "\"c.csv\", line 9225, column \"weight\": \"1000000000000000\" brings the "
                       "sum of the weights to 2^63 or more"},
        BadCouncilCase{"OpinionAbove127", TramHeader + "A,128,1\r\n",
                       "\"c.csv\", line 2, column \"Tram\": \"128\" is not an opinion from -128 "
                       "to 127"},
        BadCouncilCase{"OpinionBelowMinus128", TramHeader + "A,-129,1\r\n",
                       "\"c.csv\", line 2, column \"Tram\": \"-129\" is not an opinion from -128 "
                       "to 127"},
        BadCouncilCase{"OpinionNotAnInteger", TramHeader + "A,1.5,1\r\n",
                       "\"c.csv\", line 2, column \"Tram\": \"1.5\" is not an integer"},
        BadCouncilCase{"NoMember", "lobby,weight\r\n",
                       "\"c.csv\", line 2, column \"lobby\": the file holds no lobby: a row for "
                       "each lobby must follow the header"}),
    [](const ::testing::TestParamInfo<BadCouncilCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must
        // differ within the suite.
        return std::string(info.param.name);
    });

// The program's own run refuses a council it cannot take, and says where it can go.
TEST(CouncilFileTest, TheClassicReadRefusesACouncilBeyondItsLimits) {
    struct Row {
        std::string bytes;
        std::string message;
    };
    const std::string elsewhere =
        ". Its power and the rules laboratory take any size: concordix-run --power or --rules, "
        "or power() and rules() in the Python module.";
    std::string elevenProposals = "lobby";
    for (int p = 1; p <= 11; ++p) elevenProposals += ",P" + std::to_string(p);
    // The opinions 1 to 11 and a weight of 1 fill the twelve columns after the name, so only the
    // number of proposals is beyond a limit.
    elevenProposals += ",weight\r\nA,1,2,3,4,5,6,7,8,9,10,11,1\r\n";
    for (const Row& row :
         {Row{"lobby,weight\r\n" + MemberRows(27, "5"),
              "\"council.csv\" holds 27 lobbies: the negotiation takes at most 8" + elsewhere},
          Row{elevenProposals, "\"council.csv\" holds 11 proposals: the "
                               "negotiation takes at most 10" +
                                   elsewhere}}) {
        const ReadOutcome read = ParseNamedDataFile(row.bytes);
        ASSERT_TRUE(std::holds_alternative<BeyondClassic>(read));
        EXPECT_EQ(DescribeReadFailure("council.csv", read), row.message);
    }
}

} // namespace
} // namespace concordix
