/*
 * Moves data between a pair of grids, opinions and weights, and a data table. The grids' texts are
 * read into a GridReading, which the caller then hands to the marking functions, so these do not
 * read the grids again. In the other direction a table first sets the grids' sizes and names and
 * then, if asked, their values. While the user edits, both grids push onto one undo stack, and
 * column 0 is kept equal in both by their cellChanged signals.
 */
#include "windows/grid/grid_input.h"

#include "engine/integer_text.h"
#include "engine/names.h"
#include "windows/common/window_parts.h"
#include "windows/grid/grid_editing.h"
#include "windows/grid/string_grid.h"

#include <QUndoStack>

#include <cstdint>
#include <functional>

namespace concordix {

namespace {

// The header (column, 0) or (0, row) that the user typed text into, as a name.
StringGrid::HeaderVerdict CheckHeaderName(const StringGrid& grid, int column, int row,
                                          const QString& text) {
    const QString defaultName = FromUtf8(DefaultHeaderName(column, row));
    const NameCheck check = CheckName(text.toStdString(), defaultName.toStdString());
    // A text that passes the check but yields an empty name becomes the default name for this
    // header.
    if (check.ok()) return {check.name.empty() ? defaultName : FromUtf8(check.name), {}};
    const QString place =
        row == 0 ? QStringLiteral("proposal %1").arg(column) : QStringLiteral("lobby %1").arg(row);
    // The grid still holds the old name here, because the header editor stores a text only after
    // this verdict.
    const QString shown = grid.cell(column, row);
    // The texts go into one call of arg(), which fills all places in a single pass. With chained
    // calls, a "%1" typed by the user would be taken for a place to fill.
    return {
        {},
        QStringLiteral("Name of %1 (\"%2\"): \"%3\" cannot be a name: %4. The name stays \"%2\".")
            .arg(place, shown, FromUtf8(ShowUnprintable(text.toStdString())),
                 FromUtf8(check.refusal))};
}

} // namespace

GridReading ReadGrids(const DataGrids& grids, int lobbyCount, int proposalCount) {
    return ReadGridTexts(grids.opinions->contents(), grids.weights->contents(), lobbyCount,
                         proposalCount);
}

std::variant<DataTable, QString> TryReadDataGrids(const DataGrids& grids, int lobbyCount,
                                                  int proposalCount) {
    GridReading reading = ReadGrids(grids, lobbyCount, proposalCount);
    // Relies on a reading that is not ok having at least one bad cell; front() of an empty list is
    // undefined.
    if (!reading.ok()) return FromUtf8(reading.badCells.front().message);
    // The table is a member of a local, so without std::move it would be copied into the variant.
    return std::move(reading.table);
}

void MarkBadCells(const DataGrids& grids, const GridReading& reading) {
    // Old marks go first, so a cell that reads well this time loses the mark of an earlier
    // reading.
    grids.opinions->clearMarks();
    grids.weights->clearMarks();
    for (const BadGridCell& bad : reading.badCells)
        grids.of(bad.cell.grid).markInvalid(bad.cell.column, bad.cell.row);
}

void MarkNarrowedCells(const DataGrids& grids, const GridReading& reading) {
    grids.opinions->clearNarrowedMarks();
    grids.weights->clearNarrowedMarks();
    for (const NarrowedGridCell& narrowed : reading.narrowed) {
        grids.of(narrowed.cell.grid)
            .markNarrowed(narrowed.cell.column, narrowed.cell.row, FromUtf8(narrowed.note));
    }
}

QUndoStack* EditDataGrids(QWidget& window, Messages& messages, const DataGrids& grids) {
    // The window owns the stack and deletes it along with its other children.
    auto* edits = new QUndoStack(&window);
    for (StringGrid* grid : {grids.opinions, grids.weights}) {
        grid->setEditing(*edits, messages);
        // The weight grid opens only its row headers, so its one column title cannot be renamed.
        grid->setHeaderEditing(grid == grids.opinions ? Qt::Horizontal | Qt::Vertical
                                                      : Qt::Vertical,
                               [grid](int column, int row, const QString& text) {
                                   return CheckHeaderName(*grid, column, row, text);
                               });
    }
    // A lobby's name shows in both grids, whichever was edited, undone or redone.
    const auto mirrorLobbyNames = [](StringGrid& from, StringGrid& to) {
        // The two connections do not chase each other, because setCell returns without a signal
        // when the text is already there. A rename of (0, 3) in the opinions writes (0, 3) in the
        // weights, whose signal then finds the opinions equal and stops.
        QObject::connect(&from, &StringGrid::cellChanged, &to, [&from, &to](int column, int row) {
            if (column == 0 && row >= 1) to.setCell(0, row, from.cell(0, row));
        });
    };
    mirrorLobbyNames(*grids.opinions, *grids.weights);
    mirrorLobbyNames(*grids.weights, *grids.opinions);
    return edits;
}

void SizeDataGrids(const DataGrids& grids, const DataTable& table, bool keepShownNames) {
    StringGrid& opinions = *grids.opinions;
    StringGrid& weights = *grids.weights;
    // One row and one column more than the counts, for the headers: 3 lobbies and 4 proposals give
    // 5 columns by 4 rows of opinions, and 2 columns by 4 rows of weights.
    opinions.setRowCount(table.lobbyCount + 1);
    opinions.setColumnCount(table.proposalCount + 1);
    weights.setRowCount(table.lobbyCount + 1);
    weights.setColumnCount(2);
    const auto writeName = [&](int column, int row, const std::string& name) {
        if (!keepShownNames || opinions.cell(column, row).isEmpty())
            opinions.setCell(column, row, FromUtf8(name));
    };
    for (int j = 1; j <= table.proposalCount; ++j)
        writeName(j, 0, ProposalName(table.proposalName, j));
    weights.setCell(1, 0, WeightsHeader);
    for (int i = 1; i <= table.lobbyCount; ++i) {
        writeName(0, i, LobbyName(table.lobbyName, i));
        // Taken from the opinion grid and not from the table, so that a name kept there by
        // keepShownNames reaches the weights too. It must follow writeName for the same row.
        weights.setCell(0, i, opinions.cell(0, i));
    }
}

namespace {

// Sizes the grids for table and writes each value cell in use as text says.
void ShowValues(const DataGrids& grids, const DataTable& table,
                const std::function<QString(std::int32_t value)>& text) {
    // Names already shown are overwritten here, since the values written next belong to the same
    // table.
    SizeDataGrids(grids, table, false);
    for (int i = 1; i <= table.lobbyCount; ++i) {
        grids.weights->setCell(1, i, text(table.weight[i]));
        for (int j = 1; j <= table.proposalCount; ++j)
            grids.opinions->setCell(j, i, text(table.opinion[i][j]));
    }
}

} // namespace

void ShowDataTable(const DataGrids& grids, const DataTable& table) {
    // Whole texts, weights too: Compute on the grids as shown commits the same values.
    ShowValues(grids, table, [](std::int32_t value) { return QString::number(value); });
}

void ShowNoValues(const DataGrids& grids, const DataTable& table) {
    // Only the table's counts and names matter here; its numbers are passed in and ignored.
    ShowValues(grids, table, [](std::int32_t) { return QString(); });
}

} // namespace concordix
