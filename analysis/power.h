#pragma once

#include "analysis/council_power.h"
#include "analysis/decision_rule.h"
#include "engine/data_table.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace concordix {

// Voting power in the vote as the result tables decide it, every lobby voting
// for or against: a set of lobbies voting for passes when its weights are at
// least those of the others (or as another decision rule decides). Per-lobby
// lists hold lobby k + 1 at [k].
struct PowerIndices {
    // Each weight over the sum of the weights; absent when that sum is 0.
    std::optional<std::vector<double>> weightShare;
    // For each lobby, how many sets voting for pass with it and fail without it.
    std::vector<std::int64_t> banzhafSwings;
    // The swings over the sum of all swings; all 0 when nobody ever swings.
    std::vector<double> banzhaf;
    // The share of the orders of arrival in which the lobby is the first whose
    // arrival makes the arrived lobbies pass; all 0 when nobody is needed.
    std::vector<double> shapleyShubik;
    // The same as fractions in lowest terms.
    std::vector<Fraction> shapleyShubikExact;

    // Lobbies (numbered from 1) with no swing at all: no power.
    std::vector<int> powerless;
    // The lobby whose Banzhaf index is 1: it decides every vote alone.
    std::optional<int> decidesAlone;
};

// A weight that the state keeps at 8 bits, different from the value given.
struct NarrowedWeight {
    int lobby = 0; // from 1
    std::int32_t given = 0;
    std::int8_t stored = 0;

    friend bool operator==(const NarrowedWeight&, const NarrowedWeight&) = default;
};

struct PowerAnalysis {
    // Absent when a stored weight is negative: the indices are not defined then.
    std::optional<PowerIndices> indices;
    // Lobbies (from 1) whose stored weight is negative.
    std::vector<int> negativeWeights;
    std::vector<NarrowedWeight> narrowed;
};

// Computed exactly, as the power of the council the table is (CouncilOf):
// the weights as "Compute" stores them (8 bits). Under another decision
// rule, a set of lobbies passes when, with it voting for and every other
// lobby against, the rule accepts; the rule must be sound.
PowerAnalysis AnalyzePower(const DataTable& table, const DecisionRule& rule = {});

// Exact power of a council whose swings fit 64 bits (at most 63 members), as
// the classic analysis gives it.
PowerIndices IndicesOf(const CouncilPower& power);
// And back, for what is written the same for both.
CouncilPower CouncilPowerOf(const PowerIndices& indices);

} // namespace concordix
