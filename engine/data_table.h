#pragma once

#include "engine/negotiation_state.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

    friend bool operator==(const DataTable&, const DataTable&) = default;
};

// Stores a whole table as the data of the next run: its counts, Opinion and
// Weight (narrowed), InitialOpinion, and TotalWeight and HalfWeight from the full
// weights, so that the partner rule and the Before table fit the data run.
void CommitData(NegotiationCore& core, const DataTable& table);
// The same, and the table's names become the names of the lobbies and
// proposals in use; its values are kept as given beside the narrowed ones.
void CommitData(NegotiationState& state, const DataTable& table);

// The data the state's latest run started from (InitialOpinion and Weight,
// with the names), each value as it was given at the latest commit wherever
// the state still holds that value narrowed, so that a weight given as 200 is
// 200 again. Committing it again gives a run the same data, unless a save or
// new counts changed the state since the commit without one.
DataTable RunData(const NegotiationState& state);

// A value that the state keeps at fewer bits than it was given: an opinion
// outside the signed 16-bit range, or a weight outside -128..127. It counts as
// its low bits, read as signed (a weight of 200 counts as -56).
struct NarrowedValue {
    int lobby = 0;
    int proposal = 0; // 0: the lobby's weight
    std::int32_t value = 0;
    std::int32_t countsAs = 0;

    friend bool operator==(const NarrowedValue&, const NarrowedValue&) = default;
};

// Every value of table that a commit narrows, lobby by lobby, each lobby's
// opinions before its weight.
std::vector<NarrowedValue> FindNarrowedValues(const DataTable& table);

// "the weight of lobby 2 is 200 and counts as -56", with the lobby and the
// proposal by number: a caller that knows their names says them itself.
std::string DescribeNarrowedValue(const NarrowedValue& narrowed);
// Where a value sits, as the runner's and the saves' messages name it: "the
// weight of lobby 2" (proposal 0) or "the opinion of lobby 2 on proposal 3".
std::string NumberedValuePlace(int lobby, int proposal);

// The text a grid shows for a value: its whole signed decimal text.
std::string DisplayText(std::int64_t value);

} // namespace concordix
