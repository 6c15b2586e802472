#pragma once

#include "engine/negotiation_state.h"
#include "engine/text_grid.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace concordix {

inline constexpr std::string_view BeforeAcceptedLabel = "Accepted";
inline constexpr std::string_view AfterAcceptedLabel = "Accepted ";
inline constexpr int BeforeLastColumnWidth = 70;
inline constexpr int AfterLastColumnWidth = 65;

// The decisions and satisfactions that one opinion matrix leads to. Unlike the
// engine's own tally, a zero opinion does not vote here.
struct ResultSummary {
    Slots<std::int16_t> vote{};
    Slots<std::int16_t> satisfaction{}; // per lobby
    std::int16_t total = 0;

    bool accepted(int proposal) const { return vote[proposal] >= 0; }
};

ResultSummary SummarizeResult(const NegotiationCore& state, const OpinionMatrix& opinions);

// Writes the table the results window shows for opinions into grid, with the
// names of the lobbies and proposals in its headers, and returns the votes,
// decisions and satisfactions it shows. The state is only read: showing a
// result never changes the run.
ResultSummary BuildResultTable(const NegotiationState& state, TextGrid& grid,
                               const OpinionMatrix& opinions, int lastColumnWidth,
                               std::string_view acceptedLabel);

} // namespace concordix
