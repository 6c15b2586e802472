/*
 * Checks how the texts of an opinion grid and a weight grid become a data table, and which cells
 * are reported on the way. Each test fills a pair of small grids, reads them with given counts and
 * looks at the table, the bad cells or the narrowed values in the result. A finished reading is
 * also what the search for a value that a data file cannot keep works on.
 */
#include "session/grid_texts.h"

#include <gtest/gtest.h>

namespace concordix {
namespace {

// Two lobbies and two proposals: the opinion grid has rows 0..2 and columns
// 0..2, the weight grid columns 0..1.
struct Grids {
    // Each size is a count plus one, for the row and column of headings. Row 0 holds the
    // proposals' names and column 0 the lobbies'.
    Grids() {
        opinions.setColumnCount(3);
        opinions.setRowCount(3);
        weights.setColumnCount(2);
        weights.setRowCount(3);
    }
    // Opinions are given lobby by lobby: a and b are lobby 1 on proposals 1 and 2, c and d lobby
    // 2. setCell takes the column first, then the row, so the proposal comes before the lobby,
    // while the table's opinion is indexed the other way round.
    void values(const char* a, const char* b, const char* c, const char* d, const char* w1,
                const char* w2) {
        opinions.setCell(1, 1, a);
        opinions.setCell(2, 1, b);
        opinions.setCell(1, 2, c);
        opinions.setCell(2, 2, d);
        weights.setCell(1, 1, w1);
        weights.setCell(1, 2, w2);
    }
    TextGrid opinions;
    TextGrid weights;
};

TEST(ReadGridTextsTest, TakesValuesAndNamesAsTheGridsShowThem) {
    Grids grids;
    // The blanks around -3 are accepted, and the two large values test that the table keeps what
    // was typed even where a run would narrow it.
    grids.values("5", " -3 ", "0", "200", "2", "70000");
    grids.opinions.setCell(1, 0, "Tram");
    grids.opinions.setCell(0, 2, "Lobby 2"); // a default shown is stored as the default
    const GridReading reading = ReadGridTexts(grids.opinions, grids.weights, 2, 2);
    ASSERT_TRUE(reading.ok());
    EXPECT_EQ(reading.table.opinion[1][2], -3);
    EXPECT_EQ(reading.table.opinion[2][2], 200);
    EXPECT_EQ(reading.table.weight[2], 70000);
    EXPECT_EQ(reading.table.proposalName[1], "Tram");
    EXPECT_EQ(reading.table.lobbyName[2], "");
    // 200 fits 16 bits; 70000 as a weight keeps its low 8 bits: 70000 = 273 x 256 + 112.
    ASSERT_EQ(reading.narrowed.size(), 1u);
    EXPECT_EQ(reading.narrowed[0].cell, (GridCell{DataGridKind::Weights, 1, 2}));
    EXPECT_NE(reading.narrowed[0].note.find("Counts as 112"), std::string::npos);
}

TEST(ReadGridTextsTest, NamesEveryCellThatIsNotAnIntegerInOrder) {
    Grids grids;
    // An empty cell is as bad as a word. Reading goes on after the first bad cell, so all three
    // are reported, with lobby 1 under its default name and proposal 2 under the name typed in its
    // heading.
    grids.values("5", "x", "", "1", "2", "heavy");
    grids.opinions.setCell(2, 0, "Tram");
    const GridReading reading = ReadGridTexts(grids.opinions, grids.weights, 2, 2);
    ASSERT_EQ(reading.badCells.size(), 3u);
    EXPECT_EQ(reading.badCells[0].cell, (GridCell{DataGridKind::Opinions, 2, 1}));
    EXPECT_EQ(reading.badCells[0].message,
              "Opinion of Lobby 1 on Tram: \"x\" is not an integer (a whole number from "
              "-2147483648 to 2147483647).");
    EXPECT_EQ(reading.badCells[1].cell, (GridCell{DataGridKind::Opinions, 1, 2}));
    EXPECT_EQ(reading.badCells[2].cell, (GridCell{DataGridKind::Weights, 1, 2}));
    EXPECT_EQ(reading.badCells[2].message.substr(0, 19), "Weight of Lobby 2: ");
}

TEST(ReadGridTextsTest, OnlyTheCellsInUseAreRead) {
    Grids grids;
    // The grids are larger than the counts of 1 and 1 passed below, so only the opinion and weight
    // of lobby 1 on proposal 1 are looked at.
    grids.values("1", "not read", "not read", "not read", "1", "not read");
    EXPECT_TRUE(ReadGridTexts(grids.opinions, grids.weights, 1, 1).ok());
}

TEST(FindUnsavableCellTest, NamesTheFirstValueAFileCannotKeep) {
    Grids grids;
    // 127 is the largest value that fits and must be passed over. -129 and 200 both lie outside,
    // so the result shows the order of the search: a lobby's opinions, then its weight, then the
    // next lobby.
    grids.values("5", "127", "-129", "1", "200", "1");
    const GridReading reading = ReadGridTexts(grids.opinions, grids.weights, 2, 2);
    const auto unsavable = FindUnsavableCell(reading);
    ASSERT_TRUE(unsavable);
    // Lobby 1's weight of 200 comes before lobby 2's opinion of -129.
    EXPECT_EQ(unsavable->cell, (GridCell{DataGridKind::Weights, 1, 1}));
    EXPECT_EQ(unsavable->message, "Weight of Lobby 1: 200 is outside -128..127, the values a "
                                  "data file keeps. Nothing was saved.");
}

} // namespace
} // namespace concordix
