#pragma once

#include "analysis/decision_rule.h"
#include "engine/council.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace concordix {

// Voting power in a council of any size, every member voting for or against:
// a coalition voting for passes as the decision rule decides (see
// WinningCoalitions). Per-member lists hold member k at [k].

// A whole number of any size, in decimal digits: results stay plain data.
using WholeNumber = std::string;

// A fraction in lowest terms, the denominator above 0: "421/2145", "0/1", "1/1".
struct Fraction {
    WholeNumber numerator = "0";
    WholeNumber denominator = "1";

    std::string text() const { return numerator + "/" + denominator; }
    friend bool operator==(const Fraction&, const Fraction&) = default;
};

enum class PowerMethod { Exact, Sampled };

// A 95 % interval.
struct Interval {
    double low = 0.0;
    double high = 0.0;

    friend bool operator==(const Interval&, const Interval&) = default;
};

// The Wilson 95 % interval of a chance seen in hits of samples (at least one).
Interval WilsonInterval(std::int64_t hits, std::int64_t samples);

struct CouncilPower {
    PowerMethod method = PowerMethod::Exact;
    // Each weight over the sum of the weights; absent when that sum is 0.
    std::optional<std::vector<double>> weightShare;
    // Exact: the coalitions of the others that lose without the member and
    // win with it. Sampled: how many of the sampled coalitions it swings.
    std::vector<WholeNumber> banzhafSwings;
    // The swings over the sum of all swings; all 0 when nobody ever swings.
    std::vector<double> banzhaf;
    // The share of the orders of arrival in which the member's arrival makes
    // the arrived members pass; all 0 when nobody is needed.
    std::vector<double> shapleyShubik;
    // Exact only: the same as fractions in lowest terms.
    std::vector<Fraction> shapleyShubikExact;

    // Sampled only: the samples and seed they were drawn with, and a 95 %
    // interval around each index.
    std::int64_t samples = 0;
    std::uint64_t seed = 0;
    std::vector<Interval> banzhafInterval;
    std::vector<Interval> shapleyShubikInterval;

    friend bool operator==(const CouncilPower&, const CouncilPower&) = default;
};

// The bounds of an exact count: memory is checked before any is taken, the
// deadline while counting. Past either, the count stops and says so.
inline constexpr std::uint64_t DefaultPowerMemoryBytes = std::uint64_t{2} << 30; // 2 GiB
inline constexpr std::int64_t DefaultPowerSeconds = 60;

// How to count: by default whichever way fits the bounds and costs least;
// the others, to compare the two ways on one council.
enum class ExactCount { Cheapest, MeetInTheMiddle, OverWeights };

struct PowerLimits {
    std::uint64_t memoryBytes = DefaultPowerMemoryBytes;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    ExactCount how = ExactCount::Cheapest;
};

// Which indices to count: Shapley-Shubik needs coalitions counted by size as
// well as weight, which costs far more when the weights are small.
enum class PowerCount { BanzhafOnly, Both };

// Gets the share of the work done, from 0 to 1, now and then, rising.
using PowerProgress = std::function<void(double done)>;

// Why an exact count did not finish.
struct PowerRefusal {
    enum class Kind { Stopped, TimedOut, TooLarge };
    Kind kind = Kind::Stopped;
    // In words, with the size met and a pointer to sampling: empty for Stopped.
    std::string message;
};

// What is wrong with the council for power, in words; empty when nothing is:
// a member at least, every weight from 0 and their sum below 2^63.
std::string PowerCouncilProblem(const Council& council);

// The indices counted exactly: Banzhaf swings of any size, Shapley-Shubik as
// fractions. Small councils are counted by meeting in the middle over halves
// of the members, any weights; larger ones over the weights (divided by their
// greatest common divisor) up to the quota, when that fits the memory bound.
// The council must be sound (PowerCouncilProblem), and so the rule. With
// BanzhafOnly, shapleyShubik and shapleyShubikExact are left empty.
std::variant<CouncilPower, PowerRefusal>
ComputeExactPower(const Council& council, const DecisionRule& rule, const PowerLimits& limits = {},
                  PowerCount count = PowerCount::Both, std::stop_token stop = {},
                  const PowerProgress& progress = {});

// Each weight over the sum, or nothing when the sum is 0.
std::optional<std::vector<double>> WeightShares(const std::vector<std::int64_t>& weights);

} // namespace concordix
