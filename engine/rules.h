#pragma once

#include "negotiation_state.h"

#include <cstdint>
#include <string_view>

namespace concordix {

// Where a run shows what it is doing. The program's read-and-edit window
// implements it with its progress bar, its satisfaction box and a message box;
// the runner and the tests provide their own. Calls happen inside a run, which
// allocates nothing, so texts arrive as views that live only for the call.
class RunReporter {
  public:
    virtual ~RunReporter() = default;
    // Position of a bar that runs from 0 to 100.
    virtual void progressChanged(int position) = 0;
    virtual void scoreChanged(std::string_view scoreText) = 0;
    // Modal in the program: the run goes on once the user has read it.
    virtual void noticeRaised(std::string_view message) = 0;
};

// True when a and b are both non-zero and of opposite signs.
bool IsOpposed(std::int16_t a, std::int16_t b);

// Weighted vote of each proposal in use; a zero opinion counts against.
void ComputeTally(NegotiationCore& state);
// Tally, then the satisfaction flags and each lobby's partner threshold.
void ComputeSatisfaction(NegotiationCore& state);
// Total satisfaction against the current Tally (callers recompute it first);
// shows the score and keeps the best state.
void ComputeScore(NegotiationCore& state, RunReporter& reporter);
void KeepBest(NegotiationCore& state);

// Satisfaction of one lobby with the decisions in tally: the magnitude of each
// of its opinions, negative where it is opposed to the decision. Summed at 16 bits.
std::int16_t LobbySatisfaction(const OpinionMatrix& opinions, const Slots<std::int16_t>& tally,
                               int lobby, int proposalCount);

} // namespace concordix
