#pragma once

#include "engine/data_table.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace concordix {

// The values a sensitivity map tries: every opinion from -10 to 10, every
// weight from 0 to 127, each but the value the input holds now.
inline constexpr std::int32_t LowestTriedOpinion = -10;
inline constexpr std::int32_t HighestTriedOpinion = 10;
inline constexpr std::int32_t LowestTriedWeight = 0;
inline constexpr std::int32_t HighestTriedWeight = 127;

// How one input moves the outcome: the negotiation run again with the input
// changed to each tried value, as "Compute" would commit it, against the set
// of proposals After accepts with the data unchanged.
struct InputSensitivity {
    std::int32_t current = 0; // as the grid shows it, before narrowing
    int tried = 0;
    // Tried values that change the set of proposals After accepts.
    int flips = 0;
    // The flipping value closest to current, the lower on a tie; absent when
    // no tried value flips.
    std::optional<std::int32_t> nearest;

    friend bool operator==(const InputSensitivity&, const InputSensitivity&) = default;
};

struct DecisiveInput {
    enum class Kind { Opinion, Weight };
    Kind kind = Kind::Opinion;
    int lobby = 0;    // from 1
    int proposal = 0; // from 1; 0 for a weight
    InputSensitivity sensitivity;

    friend bool operator==(const DecisiveInput&, const DecisiveInput&) = default;
};

inline constexpr int MostDecisiveCount = 10;

struct SensitivityMap {
    // [lobby - 1][proposal - 1]
    std::vector<std::vector<InputSensitivity>> opinions;
    // [lobby - 1]
    std::vector<InputSensitivity> weights;
    // At most MostDecisiveCount inputs that flip the outcome: the nearest flip
    // first, then the most flips, then opinions before weights in table order.
    std::vector<DecisiveInput> mostDecisive;
};

SensitivityMap AnalyzeSensitivity(const DataTable& table);

} // namespace concordix
