#pragma once

#include "engine/data_table.h"
#include "engine/text_grid.h"

#include <optional>
#include <string>
#include <vector>

namespace concordix {

// Which of a data window's two grids a cell is in.
enum class DataGridKind { Opinions, Weights };

// A cell of the data grids, addressed as the grids are: (column, row).
struct GridCell {
    DataGridKind grid = DataGridKind::Opinions;
    int column = 0;
    int row = 0;

    friend bool operator==(const GridCell&, const GridCell&) = default;
};

// A value cell whose text is not an integer, with the message that names it.
struct BadGridCell {
    GridCell cell;
    std::string message;
};

// A value cell that counts as another number, with the note its cell shows.
struct NarrowedGridCell {
    GridCell cell;
    std::string note;
};

// What the texts of a data window's grids hold: the opinion grid (proposal,
// lobby) with the names in its headers, and the weight grid (1, lobby).
struct GridReading {
    // Every value in use; a cell that is not an integer leaves 0.
    DataTable table;
    // Lobby by lobby, each lobby's opinions before its weight.
    std::vector<BadGridCell> badCells;
    std::vector<NarrowedGridCell> narrowed;

    bool ok() const { return badCells.empty(); }
};

// Reads the grids' texts for the counts given. Names come from the opinion
// grid's headers: a header that is empty or fails the name rules stands for
// the default name.
GridReading ReadGridTexts(const TextGrid& opinions, const TextGrid& weights, int lobbyCount,
                          int proposalCount);

// The first value of a reading that a data file cannot keep, as a cell and a
// message ending "Nothing was saved."; nothing when every value can be saved.
std::optional<BadGridCell> FindUnsavableCell(const GridReading& reading);

// The line under the grids for that many narrowed values; empty for none.
std::string NarrowedValuesLine(int count);

// The name a header cell shows when it holds none: "Proj 3" (row 0) or
// "Lobby 2" (column 0).
std::string DefaultHeaderName(int column, int row);

} // namespace concordix
