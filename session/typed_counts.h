#pragma once

#include "engine/count_limits.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace concordix {

// Counts as typed, checked and limited: what every way into the program
// stores, with the limit messages the user is told, proposals first.
struct TypedCounts {
    std::int32_t lobbies = 0;
    std::int32_t proposals = 0;
    std::vector<std::string> limitMessages;
};

// A count that cannot be taken, and which one, for the box to show it in.
struct CountProblem {
    CountKind kind;
    std::string message;
};

// How the caller names the two counts in a message: its boxes or its options.
struct CountNames {
    std::string_view lobbies;
    std::string_view proposals;
};

// The one rule for counts, however they came: a negative count is refused
// (proposals checked first) and neither count is taken; otherwise each count
// above its limit is kept at its limit, the user told of each cut.
std::variant<TypedCounts, NegativeCount> LimitedCounts(std::int32_t lobbies,
                                                       std::int32_t proposals);

// Parses the two texts (proposals first, as the main window converts them
// first) and applies LimitedCounts. A text that is not an integer, or a
// negative count, is a problem naming where and the range to type; then
// neither count is taken.
std::variant<TypedCounts, CountProblem> ParseTypedCounts(std::string_view lobbiesText,
                                                         std::string_view proposalsText,
                                                         const CountNames& names);

} // namespace concordix
