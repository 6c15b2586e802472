/*
 * Moves opinions and weights between a table of full 32-bit values and the state, which keeps them
 * at 16 and 8 bits. A commit fills the core first, then stores the names and given values beside
 * it; RunData reads both copies back into one table. FindNarrowedValues makes the same cuts
 * without a state, so it reports what a commit would change. Counts must not exceed MatrixDim, the
 * last slot number.
 */
#include "engine/data_table.h"

#include "engine/fixed_width.h"

namespace concordix {

// Only slots within the table's counts are written, so slots beyond them keep their earlier
// values. With weights 200 and 100, Weight holds -56 and 100, but TotalWeight is 300 and
// HalfWeight 150.
void CommitData(NegotiationCore& state, const DataTable& table) {
    state.LobbyCount = table.lobbyCount;
    state.ProposalCount = table.proposalCount;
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
    // The cast selects the core overload; without it this function would call itself without end.
    CommitData(static_cast<NegotiationCore&>(state), table);
    for (int i = 1; i <= table.lobbyCount; ++i) {
        state.LobbyName[i] = table.lobbyName[i];
        state.GivenWeight[i] = table.weight[i];
        for (int j = 1; j <= table.proposalCount; ++j)
            state.GivenOpinion[i][j] = table.opinion[i][j];
    }
    for (int j = 1; j <= table.proposalCount; ++j) state.ProposalName[j] = table.proposalName[j];
}

DataTable RunData(const NegotiationState& state) {
    DataTable table;
    table.lobbyCount = state.LobbyCount;
    table.proposalCount = state.ProposalCount;
    for (int i = 1; i <= state.LobbyCount; ++i) {
        // A given value stands only where it still narrows to what the state
        // holds: a save, or counts changed since, leave other values there.
        for (int j = 1; j <= state.ProposalCount; ++j) {
            // Compared with InitialOpinion, not Opinion, whose entries are reversed in place as
            // exchanges are made.
            const std::int32_t given = state.GivenOpinion[i][j];
            table.opinion[i][j] =
                Low16(given) == state.InitialOpinion[i][j] ? given : state.InitialOpinion[i][j];
        }
        const std::int32_t given = state.GivenWeight[i];
        // A given 200 matches a stored -56 and comes back as 200; if Weight now holds 5, the
        // result is 5.
        table.weight[i] = Low8(given) == state.Weight[i] ? given : state.Weight[i];
        table.lobbyName[i] = state.LobbyName[i];
    }
    for (int j = 1; j <= state.ProposalCount; ++j) table.proposalName[j] = state.ProposalName[j];
    return table;
}

std::vector<NarrowedValue> FindNarrowedValues(const DataTable& table) {
    std::vector<NarrowedValue> narrowed;
    for (int i = 1; i <= table.lobbyCount; ++i) {
        for (int j = 1; j <= table.proposalCount; ++j) {
            const std::int32_t value = table.opinion[i][j];
            // For example, 40000 does not fit in 16 signed bits and is listed as counting as
            // -25536.
            if (Low16(value) != value) narrowed.push_back({i, j, value, Low16(value)});
        }
        const std::int32_t weight = table.weight[i];
        if (Low8(weight) != weight) narrowed.push_back({i, 0, weight, Low8(weight)});
    }
    return narrowed;
}

std::string NumberedValuePlace(int lobby, int proposal) {
    const std::string lobbyText = "lobby " + std::to_string(lobby);
    return proposal == 0
               ? "the weight of " + lobbyText
               : "the opinion of " + lobbyText + " on proposal " + std::to_string(proposal);
}

std::string DescribeNarrowedValue(const NarrowedValue& narrowed) {
    return NumberedValuePlace(narrowed.lobby, narrowed.proposal) + " is " +
           std::to_string(narrowed.value) + " and counts as " + std::to_string(narrowed.countsAs);
}

std::string DisplayText(std::int64_t value) { return std::to_string(value); }

} // namespace concordix
