#pragma once

#include "engine/data_table.h"
#include "session/grid_texts.h"

#include <QString>

#include <variant>

class QUndoStack;
class QWidget;

namespace concordix {

class Messages;
class StringGrid;

// The two grids a data window edits.
struct DataGrids {
    StringGrid* opinions = nullptr;
    StringGrid* weights = nullptr;

    StringGrid& of(DataGridKind kind) const {
        return kind == DataGridKind::Opinions ? *opinions : *weights;
    }
};

// What the grids' texts hold for the counts given (ReadGridTexts).
GridReading ReadGrids(const DataGrids& grids, int lobbyCount, int proposalCount);

// The grids' table, or the message naming the first cell that is not an
// integer: for a reading nobody asked for, which marks nothing.
std::variant<DataTable, QString> TryReadDataGrids(const DataGrids& grids, int lobbyCount,
                                                  int proposalCount);

// Marks reading's cells that are not integers as invalid, clearing older such marks.
void MarkBadCells(const DataGrids& grids, const GridReading& reading);
// Marks reading's narrowed values with their notes, clearing older such marks.
void MarkNarrowedCells(const DataGrids& grids, const GridReading& reading);

// Lets the user edit both data grids of window, in place, through value boxes
// and by pasting. The names are edited in the header cells: the proposals' in
// the opinion grid, the lobbies' in either grid (each shows the other's), each
// checked by CheckName. Returns the stack that carries each edit into its grid.
QUndoStack* EditDataGrids(QWidget& window, Messages& messages, const DataGrids& grids);

// Sizes the grids for the table's counts and writes its names in their
// headers; value cells keep their texts (a cell that comes back into use
// shows its earlier text again). With keepShownNames, a header that shows a
// name keeps it, so that names the user has not committed yet stay, like values.
void SizeDataGrids(const DataGrids& grids, const DataTable& table, bool keepShownNames);
// The same, and every value cell in use shows the table's value whole.
void ShowDataTable(const DataGrids& grids, const DataTable& table);
// The same, every value cell in use empty: no data yet, for the user to type.
void ShowNoValues(const DataGrids& grids, const DataTable& table);

inline const QString WeightsHeader = QStringLiteral("WEIGHTS ");

} // namespace concordix
