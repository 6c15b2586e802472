#include "data_table.h"

#include "fixed_width.h"

namespace concordix {

void CommitData(NegotiationCore& state, const DataTable& table) {
    std::int64_t totalWeight = 0;
    for (int i = 1; i <= table.lobbyCount; ++i) {
        for (int j = 1; j <= table.proposalCount; ++j) {
            state.Opinion[i][j] = Low16(table.opinion[i][j]);
        }
        state.Weight[i] = Low8(table.weight[i]);
        totalWeight += table.weight[i];
    }
    state.InitialOpinion = state.Opinion;
    state.TotalWeight = Low32(totalWeight);
    state.HalfWeight = state.TotalWeight / 2; // C++ division truncates toward zero
}

void CommitData(NegotiationState& state, const DataTable& table) {
    CommitData(static_cast<NegotiationCore&>(state), table);
    for (int i = 1; i <= table.lobbyCount; ++i) state.LobbyName[i] = table.lobbyName[i];
    for (int j = 1; j <= table.proposalCount; ++j) state.ProposalName[j] = table.proposalName[j];
}

std::string DisplayText(std::int64_t value) { return std::to_string(value); }

} // namespace concordix
