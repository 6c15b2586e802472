#pragma once

#include "analysis/council_power.h"
#include "analysis/decision_rule.h"
#include "analysis/robustness.h"
#include "engine/council.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace concordix {

// Power by sampling, for councils beyond exact reach. Sample k (from 0) draws
// from its own generator seeded from (seed, k), so that any split of the
// samples over threads, parts or machines gives the same sums:
// - a coalition holding each member with chance 1/2: a member swings it
//   with the chance that is its Banzhaf probability;
// - a chance p drawn uniformly from (0, 1), then a coalition holding each
//   member with chance p: a member swings it with the chance that is its
//   Shapley-Shubik index (the share of the orders of arrival in which it is
//   the pivot), so one coalition samples every member's index at once.

// A study numbers its samples from 0 to MaxPowerSamples - 1.
inline constexpr std::int64_t MaxPowerSamples = MaxSamples;

// What the estimates are made from; the sums of disjoint sets of samples add
// up exactly. Per-member lists hold member k at [k].
struct PowerSampleSums {
    std::int64_t samples = 0;
    // The Banzhaf coalitions each member swings, and for each such swing the
    // number of members that swing that coalition, added up (for the interval).
    std::vector<std::int64_t> banzhafSwings;
    std::vector<std::int64_t> swingsTimesSwingers;
    // Over the Banzhaf coalitions: the members that swing each, added up, and
    // its square added up.
    std::int64_t swingers = 0;
    std::int64_t swingersSquared = 0;
    // The Shapley-Shubik coalitions each member swings.
    std::vector<std::int64_t> shapleyShubikSwings;

    friend bool operator==(const PowerSampleSums&, const PowerSampleSums&) = default;
};

// The sums of one range of samples of one study of one council (its weights)
// under one rule.
struct PowerPart {
    std::uint64_t seed = 0;
    std::vector<std::int64_t> weights;
    DecisionRule rule;
    SampleRange range;
    PowerSampleSums sums;

    friend bool operator==(const PowerPart&, const PowerPart&) = default;
};

// What is wrong with a request, in words; empty when nothing is. A range
// must lie within samples 0 to MaxPowerSamples - 1.
std::string PowerSamplingProblem(SampleRange range);

// Draws the samples of range on up to `threads` threads (at least one) and
// returns their part, the same for any number of threads; nothing when stop
// is requested first. progress, when given, gets the samples done so far now
// and then, one call at a time, rising. The council and the rule must be
// sound, and so the request; otherwise throws std::invalid_argument.
std::optional<PowerPart> SamplePower(const Council& council, const DecisionRule& rule,
                                     std::uint64_t seed, SampleRange range, int threads,
                                     std::stop_token stop = {},
                                     const std::function<void(std::int64_t)>& progress = {});

// What is wrong with one part, such as one read back from a file: a council
// out of its limits, values out of their ranges, or sums that its samples
// cannot give. Empty when nothing is.
std::string PowerPartProblem(const PowerPart& part);

// One part for all the samples of parts, which must share seed, council and
// rule and cover one range without overlap or gap; exactly the part that one
// study of that whole range gives. Messages call part k nameOf(k).
std::variant<PowerPart, PartsProblem>
MergePowerParts(std::span<const PowerPart> parts,
                const std::function<std::string(std::size_t)>& nameOf = NumberedPart);

// The estimates of a part that holds a sample at least, with their 95 %
// intervals.
CouncilPower SummarizeSampledPower(const PowerPart& part);

} // namespace concordix
