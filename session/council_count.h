#pragma once

#include "analysis/council_power.h"
#include "analysis/decision_rule.h"
#include "engine/council.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>

namespace concordix {

// How power is counted: exactly, stopping after limitSeconds (and at the
// memory bound), or from samples drawn with seed on threads (0: one per core).
struct PowerRequest {
    DecisionRule rule;
    std::int64_t limitSeconds = DefaultPowerSeconds;
    std::optional<std::int64_t> samples;
    std::uint64_t seed = 1;
    int threads = 0;
    // How the caller samples, named in the message of a count that stopped.
    std::string samplingHint = "--power-samples N";
};

// Why power has no numbers: a weight is negative (a classic table's weight
// as stored), or the count stopped, said in words with where to go.
struct NoPower {
    bool negativeWeight = false;
    std::string message; // the runner's, without its prefix; for a stopped count
};

// The power of the council under the request; a stop requested gives
// NoPower with an empty message. progress, when given, gets the share of the
// count done, from 0 to 1, now and then, rising. A thread that cannot start
// throws its std::system_error. The request must be sound.
std::variant<CouncilPower, NoPower> CountCouncilPower(const Council& council,
                                                      const PowerRequest& request,
                                                      std::stop_token stop = {},
                                                      const PowerProgress& progress = {});

// The threads asked for, 0 for one per core.
int ThreadCount(int threads);

} // namespace concordix
