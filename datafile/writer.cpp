#include "data_file.h"

#include "fixed_width.h"

namespace concordix {

std::string FormatDataFile(const DataTable& table) {
    std::string text;
    const auto put = [&text](std::int32_t value) {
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

SaveResult WriteDataFile(const std::filesystem::path& name, const DataTable& table) {
    return WriteFileReplacing(name, FormatDataFile(table));
}

void StoreSavedData(NegotiationState& state, const DataTable& table) {
    for (int i = 1; i <= table.lobbyCount; ++i) {
        for (int j = 1; j <= table.proposalCount; ++j)
            state.Opinion[i][j] = Low8(table.opinion[i][j]);
        state.Weight[i] = Low8(table.weight[i]);
    }
}

} // namespace concordix
