#include "grid_input.h"

#include "data_file.h"
#include "grid_editing.h"
#include "handler_guard.h"
#include "integer_text.h"
#include "messages.h"
#include "names.h"
#include "string_grid.h"
#include "window_parts.h"

#include <QUndoStack>

#include <optional>
#include <vector>

namespace concordix {

namespace {

QString NotAnInteger(const QString& place, const QString& text) {
    return QStringLiteral(
               "%1: \"%2\" is not an integer (a whole number from -2147483648 to 2147483647).")
        .arg(place, text);
}

QString DefaultHeader(int column, int row) {
    return FromUtf8(row == 0 ? DefaultProposalName(column) : DefaultLobbyName(row));
}

// The name a header cell of the opinion grid shows: (proposal, 0) or (0, lobby).
QString HeaderName(const StringGrid& opinions, int column, int row) {
    const QString shown = opinions.cell(column, row).trimmed();
    return shown.isEmpty() ? DefaultHeader(column, row) : shown;
}

// Where a value sits, as the messages name it: the opinion of a lobby on a
// proposal, or the lobby's weight when proposal is 0.
QString ValuePlace(const StringGrid& opinions, int lobby, int proposal) {
    const QString lobbyName = HeaderName(opinions, 0, lobby);
    if (proposal == 0) return QStringLiteral("Weight of %1").arg(lobbyName);
    return QStringLiteral("Opinion of %1 on %2").arg(lobbyName, HeaderName(opinions, proposal, 0));
}

// The header (column, 0) or (0, row) that the user typed text into, as a name.
StringGrid::HeaderVerdict CheckHeaderName(const StringGrid& grid, int column, int row,
                                          const QString& text) {
    const QString defaultName = DefaultHeader(column, row);
    const NameCheck check = CheckName(text.toStdString(), defaultName.toStdString());
    if (check.ok()) return {check.name.empty() ? defaultName : FromUtf8(check.name), {}};
    const QString place =
        row == 0 ? QStringLiteral("proposal %1").arg(column) : QStringLiteral("lobby %1").arg(row);
    const QString shown = grid.cell(column, row);
    return {
        {},
        QStringLiteral("Name of %1 (\"%2\"): \"%3\" cannot be a name: %4. The name stays \"%2\".")
            .arg(place, shown, FromUtf8(ShowUnprintable(text.toStdString())),
                 FromUtf8(check.refusal))};
}

// The name a header cell holds, as the state keeps it ("" for the default).
std::optional<std::string> StoredName(const StringGrid& opinions, int column, int row) {
    const NameCheck check = CheckName(opinions.cell(column, row).toStdString(),
                                      DefaultHeader(column, row).toStdString());
    if (!check.ok()) return std::nullopt;
    return check.name;
}

// Takes every value cell in use of both grids into a table; for each cell that
// is not an integer calls notInteger(grid, column, row, place), leaving 0.
template <typename NotInteger>
DataTable CollectGridValues(const StringGrid& opinions, const StringGrid& weights, int lobbyCount,
                            int proposalCount, NotInteger notInteger) {
    DataTable table;
    table.lobbyCount = lobbyCount;
    table.proposalCount = proposalCount;
    const auto take = [&](const StringGrid& grid, int column, int row, int proposal,
                          std::int32_t& into) {
        if (const auto value = ParseInteger(grid.cell(column, row).toStdString())) {
            into = *value;
        } else {
            notInteger(grid, column, row, ValuePlace(opinions, row, proposal));
        }
    };
    for (int i = 1; i <= lobbyCount; ++i) {
        for (int j = 1; j <= proposalCount; ++j) take(opinions, j, i, j, table.opinion[i][j]);
        take(weights, 1, i, 0, table.weight[i]);
    }
    // Every header edit was checked as it was made; a header that fails now
    // was written by the program and stands for the default.
    for (int i = 1; i <= lobbyCount; ++i)
        table.lobbyName[i] = StoredName(opinions, 0, i).value_or(std::string());
    for (int j = 1; j <= proposalCount; ++j)
        table.proposalName[j] = StoredName(opinions, j, 0).value_or(std::string());
    return table;
}

} // namespace

std::int32_t BoxInteger(const QString& text, const QString& boxName) {
    const auto value = ParseInteger(text.toStdString());
    if (!value) throw InputError(NotAnInteger(boxName, text));
    return *value;
}

DataTable ReadDataGrids(StringGrid& opinions, StringGrid& weights, int lobbyCount,
                        int proposalCount) {
    opinions.clearMarks();
    weights.clearMarks();
    std::optional<QString> firstProblem;
    const DataTable table =
        CollectGridValues(opinions, weights, lobbyCount, proposalCount,
                          [&](const StringGrid& grid, int column, int row, const QString& place) {
                              StringGrid& marked = &grid == &opinions ? opinions : weights;
                              marked.markInvalid(column, row);
                              if (!firstProblem)
                                  firstProblem = NotAnInteger(place, grid.cell(column, row));
                          });
    if (firstProblem) throw InputError(*firstProblem);
    return table;
}

std::variant<DataTable, QString> TryReadDataGrids(const StringGrid& opinions,
                                                  const StringGrid& weights, int lobbyCount,
                                                  int proposalCount) {
    std::optional<QString> firstProblem;
    DataTable table =
        CollectGridValues(opinions, weights, lobbyCount, proposalCount,
                          [&](const StringGrid& grid, int column, int row, const QString& place) {
                              if (!firstProblem)
                                  firstProblem = NotAnInteger(place, grid.cell(column, row));
                          });
    if (firstProblem) return *firstProblem;
    return table;
}

DataTable ReadSavableGrids(StringGrid& opinions, StringGrid& weights, int lobbyCount,
                           int proposalCount) {
    DataTable table = ReadDataGrids(opinions, weights, lobbyCount, proposalCount);
    if (const auto unsavable = FindUnsavableValue(table)) {
        const int lobby = unsavable->lobby;
        const int proposal = unsavable->proposal;
        if (proposal == 0) {
            weights.markInvalid(1, lobby);
        } else {
            opinions.markInvalid(proposal, lobby);
        }
        throw InputError(QStringLiteral("%1: %2 is outside %3..%4, the values a data file keeps. "
                                        "Nothing was saved.")
                             .arg(ValuePlace(opinions, lobby, proposal))
                             .arg(unsavable->value)
                             .arg(LowestSavedValue)
                             .arg(HighestSavedValue));
    }
    return table;
}

int MarkNarrowedValues(StringGrid& opinions, StringGrid& weights, int lobbyCount,
                       int proposalCount) {
    opinions.clearNarrowedMarks();
    weights.clearNarrowedMarks();
    // A cell that is not an integer yet narrows nothing.
    const std::vector<NarrowedValue> narrowed =
        FindNarrowedValues(CollectGridValues(opinions, weights, lobbyCount, proposalCount,
                                             [](const StringGrid&, int, int, const QString&) {}));
    for (const NarrowedValue& value : narrowed) {
        if (value.proposal == 0) {
            weights.markNarrowed(1, value.lobby,
                                 QStringLiteral("Counts as %1 in the votes: a weight keeps only "
                                                "its low 8 bits (the total weight adds %2).")
                                     .arg(value.countsAs)
                                     .arg(value.value));
        } else {
            opinions.markNarrowed(
                value.proposal, value.lobby,
                QStringLiteral("Counts as %1: an opinion keeps only its low 16 bits.")
                    .arg(value.countsAs));
        }
    }
    return static_cast<int>(narrowed.size());
}

QString NarrowedValuesLine(int count) {
    if (count == 0) return {};
    return QStringLiteral("%1 narrowed to fit the data model: point at a marked cell to see what "
                          "it counts as.")
        .arg(count == 1 ? QStringLiteral("1 value is")
                        : QStringLiteral("%1 values are").arg(count));
}

QUndoStack* EditDataGrids(QWidget& window, Messages& messages, StringGrid& opinions,
                          StringGrid& weights) {
    auto* edits = new QUndoStack(&window);
    for (StringGrid* grid : {&opinions, &weights}) {
        grid->setEditing(*edits, messages);
        grid->setHeaderEditing(grid == &opinions ? Qt::Horizontal | Qt::Vertical : Qt::Vertical,
                               [grid](int column, int row, const QString& text) {
                                   return CheckHeaderName(*grid, column, row, text);
                               });
    }
    // A lobby's name shows in both grids, whichever was edited, undone or redone.
    const auto mirrorLobbyNames = [](StringGrid& from, StringGrid& to) {
        QObject::connect(&from, &StringGrid::cellChanged, &to, [&from, &to](int column, int row) {
            if (column == 0 && row >= 1) to.setCell(0, row, from.cell(0, row));
        });
    };
    mirrorLobbyNames(opinions, weights);
    mirrorLobbyNames(weights, opinions);
    InstallHistoryShortcuts(window, *edits);
    return edits;
}

void PrepareDataGrids(StringGrid& opinions, StringGrid& weights, const NegotiationState& state,
                      bool keepShownNames) {
    const int lobbyCount = state.LobbyCount;
    const int proposalCount = state.ProposalCount;
    opinions.setRowCount(lobbyCount + 1);
    opinions.setColumnCount(proposalCount + 1);
    weights.setRowCount(lobbyCount + 1);
    weights.setColumnCount(2);
    const auto writeName = [keepShownNames](StringGrid& grid, int column, int row,
                                            const std::string& name) {
        if (!keepShownNames || grid.cell(column, row).isEmpty())
            grid.setCell(column, row, FromUtf8(name));
    };
    for (int j = 1; j <= proposalCount; ++j) writeName(opinions, j, 0, ProposalName(state, j));
    weights.setCell(1, 0, WeightsHeader);
    for (int i = 1; i <= lobbyCount; ++i) {
        writeName(opinions, 0, i, LobbyName(state, i));
        weights.setCell(0, i, opinions.cell(0, i));
    }
}

} // namespace concordix
