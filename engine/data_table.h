#pragma once

#include "negotiation_state.h"

#include <array>
#include <cstdint>
#include <string>

namespace concordix {

// Opinions and weights at their full values, as a file or a grid gave them,
// before they are narrowed into the state.
struct DataTable {
    std::int32_t lobbyCount = 0;
    std::int32_t proposalCount = 0;
    SlotMatrix<std::int32_t> opinion{}; // [lobby][proposal]
    Slots<std::int32_t> weight{};
    // Empty: the default name.
    Slots<std::string> lobbyName{};
    Slots<std::string> proposalName{};
};

// Stores a whole table as the data of the next run: Opinion and Weight
// (narrowed), InitialOpinion, and TotalWeight and HalfWeight from the full
// weights, so that the partner rule and the Before table fit the data run.
void CommitData(NegotiationCore& core, const DataTable& table);
// The same, and the table's names become the names of the lobbies and
// proposals in use.
void CommitData(NegotiationState& state, const DataTable& table);

// The text a grid shows for a value: its whole signed decimal text.
std::string DisplayText(std::int64_t value);

} // namespace concordix
