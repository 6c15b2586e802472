/*
 * Counts a council's power by sampling when the request gives a number of samples, and exactly
 * under a time limit otherwise. Either way the caller gets the power or a NoPower, whose message,
 * if any, ends by naming the sampling option.
 */
#include "session/council_count.h"

#include "analysis/run_analysis.h"
#include "analysis/sampled_power.h"

#include <chrono>
#include <utility>

namespace concordix {

std::variant<CouncilPower, NoPower> CountCouncilPower(const Council& council,
                                                      const PowerRequest& request,
                                                      std::stop_token stop,
                                                      const PowerProgress& progress) {
    if (!PowerCouncilProblem(council).empty()) return NoPower{true, {}};
    if (request.samples) {
        const auto samplesDone = [&](std::int64_t done) {
            // Turns the count done into a share: 250 of 1000 samples reports 0.25.
            if (progress)
                progress(static_cast<double>(done) / static_cast<double>(*request.samples));
        };
        std::optional<PowerPart> part =
            SamplePower(council, request.rule, request.seed, {0, *request.samples},
                        ThreadCount(request.threads), std::move(stop), samplesDone);
        if (!part) return NoPower{};
        return SummarizeSampledPower(*part);
    }
    PowerLimits limits;
    limits.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(request.limitSeconds);
    std::variant<CouncilPower, PowerRefusal> exact = ComputeExactPower(
        council, request.rule, limits, PowerCount::Both, std::move(stop), progress);
    if (auto* power = std::get_if<CouncilPower>(&exact)) return std::move(*power);
    const PowerRefusal& refusal = std::get<PowerRefusal>(exact);
    std::string message = refusal.message;
    if (refusal.kind == PowerRefusal::Kind::TimedOut) {
        // The phrase is 20 characters long, so the limit goes in right behind it; the refusal's
        // message must contain it.
        message.insert(message.find(" in the time allowed") + 20,
                       " (" + std::to_string(request.limitSeconds) + " seconds)");
    }
    // An empty message stays empty; pop_back needs at least one character.
    if (!message.empty()) {
        message.pop_back(); // its full stop, after which the option is named
        message += ": " + request.samplingHint + ".";
    }
    return NoPower{false, std::move(message)};
}

// Zero or less asks for every core.
int ThreadCount(int threads) { return threads > 0 ? threads : EveryCore(); }

} // namespace concordix
