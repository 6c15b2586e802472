/*
 * Turns tables and councils into file text and saves a table under a name. WriteDataFile first
 * looks for a value that cannot be saved and gives up before touching the file if it finds one.
 * Otherwise the name's extension chooses between the named format, which carries the names, and
 * the classic one, which holds numbers only. The formatters check nothing themselves.
 */
#include "datafile/data_file.h"

#include "datafile/text_rules.h"
#include "engine/fixed_width.h"
#include "engine/names.h"

namespace concordix {

namespace {

// A name equal to its slot's default is no name of the user's.
bool HasGivenNames(const DataTable& table) {
    // Compares the names as shown, so a name typed in that equals the default counts as not given.
    for (int i = 1; i <= table.lobbyCount; ++i) {
        if (LobbyName(table.lobbyName, i) != DefaultLobbyName(i)) return true;
    }
    for (int j = 1; j <= table.proposalCount; ++j) {
        if (ProposalName(table.proposalName, j) != DefaultProposalName(j)) return true;
    }
    return false;
}

} // namespace

std::string FormatDataFile(const DataTable& table) {
    std::string text;
    const auto put = [&text](std::int32_t value) {
        // The blanks keep neighbouring values apart for the reader. Opinions 3 and -1 with weight
        // 5 give the line "  3  -1  5", the weight last, as ParseDataFile expects it.
        text += "  ";
        text += std::to_string(Low8(value));
    };
    for (int i = 1; i <= table.lobbyCount; ++i) {
        for (int j = 1; j <= table.proposalCount; ++j) put(table.opinion[i][j]);
        put(table.weight[i]);
        text += "\r\n";
    }
    return text;
}

std::string FormatNamedDataFile(const DataTable& table) {
    std::string text = "lobby";
    for (int j = 1; j <= table.proposalCount; ++j) {
        text += ',' + CsvField(ProposalName(table.proposalName, j));
    }
    text += ",weight\r\n";
    for (int i = 1; i <= table.lobbyCount; ++i) {
        text += CsvField(LobbyName(table.lobbyName, i));
        for (int j = 1; j <= table.proposalCount; ++j) {
            // Only the low 8 bits are written: an unchecked 200 would come out as -56.
            text += ',' + std::to_string(Low8(table.opinion[i][j]));
        }
        text += ',' + std::to_string(Low8(table.weight[i])) + "\r\n";
    }
    return text;
}

std::string FormatCouncilFile(const Council& council) {
    std::string text = "lobby";
    for (int p = 0; p < council.proposalCount(); ++p)
        text += ',' + CsvField(council.proposalName(p));
    text += ",weight\r\n";
    for (int m = 0; m < council.memberCount(); ++m) {
        text += CsvField(council.memberName(m));
        for (int p = 0; p < council.proposalCount(); ++p) {
            text += ',' + std::to_string(council.opinion(m, p));
        }
        // Council weights go out in full, not through Low8, since they may be as large as 10^15.
        text += ',' + std::to_string(council.weights[static_cast<std::size_t>(m)]) + "\r\n";
    }
    return text;
}

std::optional<UnsavableValue> FindUnsavableValue(const DataTable& table) {
    const auto unsavable = [](std::int32_t value) {
        return value < LowestSavedValue || value > HighestSavedValue;
    };
    for (int i = 1; i <= table.lobbyCount; ++i) {
        for (int j = 1; j <= table.proposalCount; ++j) {
            if (unsavable(table.opinion[i][j])) return UnsavableValue{i, j, table.opinion[i][j]};
        }
        // Proposal 0 stands for the weight, as real proposals are numbered from 1. The search goes
        // in the order of the file, so the first bad value in it is the one reported.
        if (unsavable(table.weight[i])) return UnsavableValue{i, 0, table.weight[i]};
    }
    return std::nullopt;
}

SaveResult WriteDataFile(const std::filesystem::path& name, const DataTable& table) {
    if (const auto unsavable = FindUnsavableValue(table)) {
        return FailedSave("Cannot save " + QuotedText(name.string()) + ": " +
                          NumberedValuePlace(unsavable->lobby, unsavable->proposal) + " is " +
                          std::to_string(unsavable->value) + ", outside " +
                          std::to_string(LowestSavedValue) + ".." +
                          std::to_string(HighestSavedValue) + "; nothing was saved");
    }
    if (FormatOfName(name) == DataFormat::Named) {
        return WriteFileReplacing(name, FormatNamedDataFile(table));
    }
    SaveResult saved = WriteFileReplacing(name, FormatDataFile(table));
    // Only a classic file that was really written gets this note, because that format has no place
    // for names.
    if (saved.ok && HasGivenNames(table)) saved.note = NamesNotKeptNote;
    return saved;
}

} // namespace concordix
