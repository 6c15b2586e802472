#pragma once

#include "engine/negotiation_state.h"
#include "engine/rules.h"

#include <cstdint>
#include <string_view>

namespace concordix {

inline constexpr std::string_view NoExchangeNotice =
    "Negociation impossible ! Sorry. No Lobby is anymore interested in negociating";

// Clears the per-run counters; leaves the opinions, weights and best state alone.
void ResetRun(NegotiationCore& state);
// One pass over every candidate exchange of a round, with the tally, the
// satisfaction flags and the thresholds as ComputeSatisfaction left them at the
// start of the round. Each exchange made is added to log (when there is one)
// under the round's number.
void ExchangePass(NegotiationCore& state, RunReporter& reporter, std::int16_t round,
                  ExchangeLog* log = nullptr);
// The whole bounded run on the opinions and weights in the state. A run that
// makes no exchange leaves BestOpinion equal to the opinions it started from.
// The log, when given, is cleared first and then holds the run's exchanges.
void RunNegotiation(NegotiationCore& state, RunReporter& reporter, ExchangeLog* log);
// The program's run: the state keeps its log.
inline void RunNegotiation(NegotiationState& state, RunReporter& reporter) {
    RunNegotiation(state, reporter, &state.Log);
}

} // namespace concordix
