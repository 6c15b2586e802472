#pragma once

#include "negotiation_state.h"
#include "rules.h"

#include <cstdint>
#include <string_view>

namespace concordix {

inline constexpr std::string_view NoExchangeNotice =
    "Negociation impossible ! Sorry. No Lobby is anymore interested in negociating";

// Clears the per-run counters; leaves the opinions, weights and best state alone.
void ResetRun(NegotiationState& state);
// One pass over every candidate exchange of a round, with the satisfaction
// flags and thresholds as they stood at the start of the round. Each exchange
// made is added to state.Log under the round's number.
void ExchangePass(NegotiationState& state, RunReporter& reporter, std::int16_t round);
// The whole bounded run on the opinions and weights in the state. A run that
// makes no exchange leaves BestOpinion equal to the opinions it started from.
void RunNegotiation(NegotiationState& state, RunReporter& reporter);

} // namespace concordix
