#include "session/grid_texts.h"

#include "datafile/data_file.h"
#include "engine/integer_text.h"
#include "engine/names.h"

namespace concordix {

namespace {

// Where a value sits, as the messages name it, by the table's names: the
// opinion of a lobby on a proposal, or the lobby's weight when proposal is 0.
std::string ValuePlace(const DataTable& table, int lobby, int proposal) {
    const std::string lobbyName = LobbyName(table.lobbyName, lobby);
    if (proposal == 0) return "Weight of " + lobbyName;
    return "Opinion of " + lobbyName + " on " + ProposalName(table.proposalName, proposal);
}

// The name a header cell holds, as the state keeps it ("" for the default).
// Every header edit was checked as it was made; one that fails now was
// written by the program and stands for the default.
std::string StoredName(const TextGrid& opinions, int column, int row) {
    const NameCheck check = CheckName(opinions.cell(column, row), DefaultHeaderName(column, row));
    return check.ok() ? check.name : std::string();
}

GridCell ValueCell(int lobby, int proposal) {
    if (proposal == 0) return {DataGridKind::Weights, 1, lobby};
    return {DataGridKind::Opinions, proposal, lobby};
}

std::string NarrowedNote(const NarrowedValue& value) {
    if (value.proposal == 0) {
        return "Counts as " + std::to_string(value.countsAs) +
               " in the votes: a weight keeps only its low 8 bits (the total weight adds " +
               std::to_string(value.value) + ").";
    }
    return "Counts as " + std::to_string(value.countsAs) +
           ": an opinion keeps only its low 16 bits.";
}

} // namespace

std::string DefaultHeaderName(int column, int row) {
    return row == 0 ? DefaultProposalName(column) : DefaultLobbyName(row);
}

GridReading ReadGridTexts(const TextGrid& opinions, const TextGrid& weights, int lobbyCount,
                          int proposalCount) {
    GridReading reading;
    DataTable& table = reading.table;
    table.lobbyCount = lobbyCount;
    table.proposalCount = proposalCount;
    const auto take = [&](int lobby, int proposal, std::int32_t& into) {
        const GridCell cell = ValueCell(lobby, proposal);
        const std::string& text =
            (cell.grid == DataGridKind::Weights ? weights : opinions).cell(cell.column, cell.row);
        if (const auto value = ParseInteger(text)) {
            into = *value;
            return;
        }
        reading.badCells.push_back(
            {cell, ValuePlace(table, lobby, proposal) + ": \"" + text +
                       "\" is not an integer (a whole number from -2147483648 to 2147483647)."});
    };
    for (int i = 1; i <= lobbyCount; ++i) table.lobbyName[i] = StoredName(opinions, 0, i);
    for (int j = 1; j <= proposalCount; ++j) table.proposalName[j] = StoredName(opinions, j, 0);
    for (int i = 1; i <= lobbyCount; ++i) {
        for (int j = 1; j <= proposalCount; ++j) take(i, j, table.opinion[i][j]);
        take(i, 0, table.weight[i]);
    }
    // A cell that is not an integer yet narrows nothing: it holds 0.
    for (const NarrowedValue& value : FindNarrowedValues(table))
        reading.narrowed.push_back({ValueCell(value.lobby, value.proposal), NarrowedNote(value)});
    return reading;
}

std::optional<BadGridCell> FindUnsavableCell(const GridReading& reading) {
    const auto unsavable = FindUnsavableValue(reading.table);
    if (!unsavable) return std::nullopt;
    return BadGridCell{ValueCell(unsavable->lobby, unsavable->proposal),
                       ValuePlace(reading.table, unsavable->lobby, unsavable->proposal) + ": " +
                           std::to_string(unsavable->value) + " is outside " +
                           std::to_string(LowestSavedValue) + ".." +
                           std::to_string(HighestSavedValue) +
                           ", the values a data file keeps. Nothing was saved."};
}

std::string NarrowedValuesLine(int count) {
    if (count == 0) return {};
    const std::string values = count == 1 ? "1 value is" : std::to_string(count) + " values are";
    return values + " narrowed to fit the data model: point at a marked cell to see what it "
                    "counts as.";
}

} // namespace concordix
