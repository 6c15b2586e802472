#pragma once

#include "data_table.h"
#include "negotiation_state.h"

#include <QString>

#include <cstdint>
#include <variant>

class QUndoStack;
class QWidget;

namespace concordix {

class Messages;
class StringGrid;

// The integer in a count box; throws InputError naming the box and its text.
std::int32_t BoxInteger(const QString& text, const QString& boxName);

// Converts every opinion cell (proposal, lobby) and every weight cell (1, lobby)
// in use before anything is stored, and takes the names from the opinion
// grid's headers. Cells that are not integers are marked in their grid and an
// InputError names the first of them, so that the caller stores nothing.
DataTable ReadDataGrids(StringGrid& opinions, StringGrid& weights, int lobbyCount,
                        int proposalCount);

// The same without a mark or an error, for a reading nobody asked for: the
// table, or the message naming the first cell that is not an integer.
std::variant<DataTable, QString> TryReadDataGrids(const StringGrid& opinions,
                                                  const StringGrid& weights, int lobbyCount,
                                                  int proposalCount);

// The two grids a data window edits.
struct DataGrids {
    StringGrid* opinions = nullptr;
    StringGrid* weights = nullptr;
};

// Lets the user edit both data grids of window, in place, through value boxes
// and by pasting, with Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y anywhere in the window.
// The names are edited in the header cells: the proposals' in the opinion
// grid, the lobbies' in either grid (each shows the other's), each checked by
// CheckName. Returns the window's undo stack: clean when no edit is left that
// no Compute or save has used.
QUndoStack* EditDataGrids(QWidget& window, Messages& messages, StringGrid& opinions,
                          StringGrid& weights);

// Sizes the opinion and weight grids for the state's counts and writes the
// state's names in their headers; value cells keep their texts. With
// keepShownNames, a header that shows a name already keeps it, so that names
// the user has not committed yet stay, like values.
void PrepareDataGrids(StringGrid& opinions, StringGrid& weights, const NegotiationState& state,
                      bool keepShownNames);

// ReadDataGrids for a save: a value that a data file cannot keep (outside
// LowestSavedValue..HighestSavedValue) is marked and named by an InputError,
// and nothing is returned to write.
DataTable ReadSavableGrids(StringGrid& opinions, StringGrid& weights, int lobbyCount,
                           int proposalCount);

// Marks every value in use that the state keeps as another number (an opinion
// outside 16 bits, a weight outside 8 bits), with a note saying which, and
// returns how many there are.
int MarkNarrowedValues(StringGrid& opinions, StringGrid& weights, int lobbyCount,
                       int proposalCount);
// The line under the grids for that many narrowed values; empty for none.
QString NarrowedValuesLine(int count);

inline const QString WeightsHeader = QStringLiteral("WEIGHTS ");

} // namespace concordix
