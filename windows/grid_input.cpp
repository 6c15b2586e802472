/*
 * Carries whole numbers between the text grids and boxes of the data windows and the DataTable.
 * Row 0 and column 0 hold headers, so lobby i is row i and proposal j is column j, counted from 1
 * in the grids and the table alike. PrepareDataGrids lays the grids out, and ReadDataGrids reads
 * them back and expects the same counts.
 */
#include "grid_input.h"

#include "handler_guard.h"
#include "integer_text.h"
#include "string_grid.h"

#include <QLineEdit>

#include <optional>

namespace concordix {

namespace {

QString NotAnInteger(const QString& place, const QString& text) {
    // Both markers are filled by one arg call, so a "%1" typed into the cell is shown as it stands
    // and not replaced in turn.
    return QStringLiteral(
               "%1: \"%2\" is not an integer (a whole number from -2147483648 to 2147483647).")
        .arg(place, text);
}

// Besides returning nothing for a bad text, this marks the cell, so callers need only keep the
// message.
std::optional<std::int32_t> CellInteger(StringGrid& grid, int column, int row) {
    const auto value = ParseInteger(grid.cell(column, row).toStdString());
    if (!value) grid.markInvalid(column, row);
    return value;
}

} // namespace

QString ProposalHeader(int proposal) { return QStringLiteral("Proj %1").arg(proposal); }
QString LobbyHeader(int lobby) { return QStringLiteral("Lobby %1").arg(lobby); }

std::int32_t BoxInteger(const QString& text, const QString& boxName) {
    const auto value = ParseInteger(text.toStdString());
    if (!value) throw InputError(NotAnInteger(boxName, text));
    return *value;
}

DataTable ReadDataGrids(StringGrid& opinions, StringGrid& weights, int lobbyCount,
                        int proposalCount) {
    opinions.clearMarks();
    weights.clearMarks();
    DataTable table;
    table.lobbyCount = lobbyCount;
    table.proposalCount = proposalCount;
    // "First" follows the loops: lobby by lobby, opinions before the weight. A bad weight for
    // lobby 1 is named before a bad opinion of lobby 2.
    std::optional<QString> firstProblem;
    const auto noteProblem = [&](const QString& place, const QString& text) {
        if (!firstProblem) firstProblem = NotAnInteger(place, text);
    };
    for (int i = 1; i <= lobbyCount; ++i) {
        for (int j = 1; j <= proposalCount; ++j) {
            if (const auto value = CellInteger(opinions, j, i)) {
                table.opinion[i][j] = *value;
            } else {
                noteProblem(
                    QStringLiteral("Opinion of %1 on %2").arg(LobbyHeader(i), ProposalHeader(j)),
                    opinions.cell(j, i));
            }
        }
        if (const auto value = CellInteger(weights, 1, i)) {
            table.weight[i] = *value;
        } else {
            noteProblem(QStringLiteral("Weight of %1").arg(LobbyHeader(i)), weights.cell(1, i));
        }
    }
    // Thrown only after both loops, so that one pass marks every bad cell.
    if (firstProblem) throw InputError(*firstProblem);
    return table;
}

void TakeCurrentCell(const StringGrid& grid, QPoint& sharedCell, QLineEdit& box) {
    // The cell must change before the text does: the box's change handler writes to the shared
    // cell, and would otherwise overwrite the previous one.
    sharedCell = grid.currentCell();
    box.setText(grid.cell(sharedCell.x(), sharedCell.y()));
}

void PrepareDataGrids(StringGrid& opinions, StringGrid& weights, int lobbyCount,
                      int proposalCount) {
    // One row and one column more than the counts, for the headers: 3 lobbies and 4 proposals give
    // 4 rows by 5 columns.
    opinions.setRowCount(lobbyCount + 1);
    opinions.setColumnCount(proposalCount + 1);
    weights.setRowCount(lobbyCount + 1);
    weights.setColumnCount(2);
    for (int j = 1; j <= proposalCount; ++j) opinions.setCell(j, 0, ProposalHeader(j));
    weights.setCell(1, 0, WeightsHeader);
    for (int i = 1; i <= lobbyCount; ++i) {
        opinions.setCell(0, i, LobbyHeader(i));
        weights.setCell(0, i, LobbyHeader(i));
    }
}

} // namespace concordix
