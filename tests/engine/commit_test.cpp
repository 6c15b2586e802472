/*
 * Checks the way from typed numbers to the state of a run and back. CommitData stores opinions in
 * 16 bits and weights in 8 but totals the weights at full width; RunData returns the numbers as
 * they were given, unless the state has since changed or a slot was not part of the commit.
 * ParseInteger is tested apart from both, as text in and an optional 32-bit number out.
 */
#include "engine/data_table.h"
#include "engine/integer_text.h"

#include <gtest/gtest.h>

namespace concordix {
namespace {

TEST(CommitDataTest, NarrowsValuesAndTotalsFullWeights) {
    // A weight of 200 is stored as 200 - 256 = -56 while TotalWeight grows by 200;
    // an opinion of 70000 keeps its low 16 bits: 70000 - 65536 = 4464.
    NegotiationState state;
    state.LobbyCount = 2;
    state.ProposalCount = 1;
    DataTable table;
    table.lobbyCount = 2;
    table.proposalCount = 1;
    table.opinion[1][1] = 70000;
    table.opinion[2][1] = -3;
    table.weight[1] = 200;
    table.weight[2] = -7;
    state.InitialOpinion[5][5] = 11; // outside the table: the whole matrix is copied from Opinion
    CommitData(state, table);

    EXPECT_EQ(state.Opinion[1][1], 4464);
    EXPECT_EQ(state.Weight[1], -56);
    EXPECT_EQ(state.Weight[2], -7);
    // 200 - 7 = 193; adding up the stored weights would give -56 - 7 = -63.
    EXPECT_EQ(state.TotalWeight, 193);
    EXPECT_EQ(state.HalfWeight, 96);
    EXPECT_EQ(state.InitialOpinion, state.Opinion);
}

// Half of -7 is -3.5, which integer division cuts to -3; rounding down, as a right shift does,
// would give -4.
TEST(CommitDataTest, HalfWeightTruncatesTowardZero) {
    NegotiationState state;
    DataTable table;
    table.lobbyCount = 1;
    table.weight[1] = -7;
    CommitData(state, table);
    EXPECT_EQ(state.HalfWeight, -3);
}

TEST(CommitDataTest, LobbiesOutsideTheCountKeepTheirValues) {
    // Shrinking from 8 lobbies to 3 and back must show lobbies 4..8 as they were.
    NegotiationState state;
    // Proposal 2 is inside the table's count, so only the lobby number, 6 against a count of 3,
    // keeps this slot from being overwritten.
    state.Opinion[6][2] = 9;
    state.Weight[6] = 4;
    DataTable table;
    table.lobbyCount = 3;
    table.proposalCount = 2;
    CommitData(state, table);
    EXPECT_EQ(state.Opinion[6][2], 9);
    EXPECT_EQ(state.Weight[6], 4);
}

TEST(CommitDataTest, RunDataGivesBackTheValuesAsGiven) {
    NegotiationState state;
    DataTable table;
    table.lobbyCount = 2;
    table.proposalCount = 1;
    table.opinion[1][1] = 70000; // held as 4464
    table.opinion[2][1] = -3;
    table.weight[1] = 200; // held as -56
    table.weight[2] = 5;
    table.lobbyName[1] = "Greens";
    state.LobbyCount = 2;
    state.ProposalCount = 1;
    CommitData(state, table);

    const DataTable given = RunData(state);
    EXPECT_EQ(given.opinion[1][1], 70000);
    EXPECT_EQ(given.opinion[2][1], -3);
    EXPECT_EQ(given.weight[1], 200);
    EXPECT_EQ(given.weight[2], 5);
    EXPECT_EQ(given.lobbyName[1], "Greens");
    // Committing the returned table again must total 200 + 5 = 205 once more. Had RunData returned
    // the stored weights, the total would be -56 + 5 = -51.
    NegotiationCore again;
    CommitData(again, given);
    EXPECT_EQ(again.TotalWeight, state.TotalWeight);
    EXPECT_EQ(again.Weight, state.Weight);

    // A save stores 8-bit values without a commit; a third lobby comes into
    // use with what the state held before: neither has a given value left.
    state.Weight[1] = 12;
    state.LobbyCount = 3;
    state.Weight[3] = 4;
    // The value goes into InitialOpinion and not into Opinion, as that is where RunData finds an
    // opinion that was never given.
    state.InitialOpinion[3][1] = 9;
    const DataTable held = RunData(state);
    // The weight slot no longer holds the -56 that 200 was stored as, so the new 12 counts.
    // Opinion 1 is still held as 4464, so its 70000 comes back.
    EXPECT_EQ(held.weight[1], 12);
    EXPECT_EQ(held.opinion[1][1], 70000);
    EXPECT_EQ(held.weight[3], 4);
    EXPECT_EQ(held.opinion[3][1], 9);
}

struct IntegerCase {
    const char* name;
    const char* text;
    std::optional<std::int32_t> value;
};

class ParseIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

// Both sides are optionals, so one comparison covers accepted and refused text: a refusal equals
// only an empty optional.
TEST_P(ParseIntegerTest, AcceptsSignedDecimalsInThirtyTwoBits) {
    EXPECT_EQ(ParseInteger(GetParam().text), GetParam().value);
}

// The two limits are accepted and 2147483648, one above the largest, is refused and not wrapped.
// Blanks may surround the number but not split it, and the whole text has to be used up, so 5x is
// no 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseIntegerTest,
    ::testing::Values(
        IntegerCase{"Plain", "42", 42}, IntegerCase{"Negative", "-10", -10},
        IntegerCase{"PlusSign", "+7", 7}, IntegerCase{"Blanks", "  5 ", 5},
        IntegerCase{"Largest", "2147483647", INT32_MAX},
        IntegerCase{"Smallest", "-2147483648", INT32_MIN},
        IntegerCase{"TooLarge", "2147483648", std::nullopt},
        IntegerCase{"Huge", "99999999999999999999999", std::nullopt},
        IntegerCase{"Empty", "", std::nullopt}, IntegerCase{"SignOnly", "-", std::nullopt},
        IntegerCase{"Letters", "abc", std::nullopt}, IntegerCase{"Trailing", "5x", std::nullopt},
        IntegerCase{"DoubleSign", "--5", std::nullopt}, IntegerCase{"Decimal", "1.5", std::nullopt},
        IntegerCase{"InnerBlank", "1 2", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace concordix
