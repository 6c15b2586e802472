#pragma once

#include "engine/data_table.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace concordix {

// A robustness study draws variations of the table, each adding to every
// opinion a whole number drawn uniformly from [-noise, noise] (not clamped),
// runs each, and counts what After decides. Sample i (from 0) has its own
// generator seeded from (seed, i), so any split of the samples, over threads,
// parts or machines, gives the same sums.

inline constexpr std::int64_t MaxNoise = INT32_MAX;
// A study numbers its samples from 0 to MaxSamples - 1, so that one study or
// one merge counts at most MaxSamples: the sums of squared totals then stay
// well inside 64 bits.
inline constexpr std::int64_t MaxSamples = std::int64_t{1} << 32;

struct RobustnessSettings {
    std::uint64_t seed = 1;
    std::int64_t noise = 1; // 0 to MaxNoise
};

// Samples first to first + count - 1.
struct SampleRange {
    std::int64_t first = 0;
    std::int64_t count = 0;

    std::int64_t end() const { return first + count; }
    friend bool operator==(const SampleRange&, const SampleRange&) = default;
};

// How many samples gave one After total.
struct TotalCount {
    std::int64_t total = 0;
    std::int64_t samples = 0;

    friend bool operator==(const TotalCount&, const TotalCount&) = default;
};

// What the summary is made from; sums of disjoint sets of samples add up
// exactly. Every field is a plain integer.
struct RobustnessSums {
    std::int64_t samples = 0;
    // [proposal - 1]: samples whose After accepts the proposal.
    std::vector<std::int64_t> acceptCounts{};
    // Of the After table's total of each sample.
    std::int64_t totalSum = 0;
    std::int64_t totalSquares = 0;
    std::int64_t totalMin = 0; // both 0 when there is no sample
    std::int64_t totalMax = 0;
    // Samples whose true total After is below their true total Before, each
    // judged against its own starting opinions.
    std::int64_t hurtCount = 0;
    // The distribution of the After totals, by increasing total, for a
    // histogram; only totals that occur.
    std::vector<TotalCount> totalCounts{};

    friend bool operator==(const RobustnessSums&, const RobustnessSums&) = default;
};

// The sums of one range of samples of one study of one table.
struct RobustnessPart {
    std::uint64_t seed = 0;
    std::int64_t noise = 0;
    std::uint64_t fingerprint = 0; // DataFingerprint of the table
    SampleRange range;
    RobustnessSums sums;

    friend bool operator==(const RobustnessPart&, const RobustnessPart&) = default;
};

struct TotalStatistics {
    double mean = 0.0;
    double sd = 0.0; // divides by the number of samples
    std::int64_t min = 0;
    std::int64_t max = 0;
};

struct RobustnessSummary {
    std::int64_t samples = 0;
    std::int64_t noise = 0;
    std::uint64_t seed = 0;
    std::vector<double> acceptedShare; // [proposal - 1]
    TotalStatistics total;
    double tradingHurtShare = 0.0;
};

// FNV-1a over the counts, the opinions and the weights at their full values
// as 32-bit little-endian integers, in table order: the same on every host.
std::uint64_t DataFingerprint(const DataTable& table);

// What is wrong with a request, in words; empty when nothing is. A range
// must lie within samples 0 to MaxSamples - 1.
std::string RobustnessRequestProblem(const RobustnessSettings& settings, SampleRange range);

// Runs the samples of range on up to `threads` threads (at least one) and
// returns their part. Gives the same result for any number of threads. When
// stop is requested first, returns nothing. Adds the number of samples done to
// samplesDone, when given, as they are done. The request must be sound (see
// RobustnessRequestProblem); otherwise throws std::invalid_argument. Every
// thread starts before the first sample: one that cannot start throws its
// std::system_error before any sample is run.
std::optional<RobustnessPart> ComputeRobustness(const DataTable& table,
                                                const RobustnessSettings& settings,
                                                SampleRange range, int threads,
                                                std::stop_token stop = {},
                                                std::atomic<std::int64_t>* samplesDone = nullptr);

// What is wrong with one part, such as one read back from a file: values out
// of their ranges or sums that its samples cannot give. Empty when nothing is.
std::string PartProblem(const RobustnessPart& part);

struct PartsProblem {
    std::size_t part = 0; // index in the list given to MergeParts
    std::string message;  // names every part it speaks of
};

// "part 1" for index 0, and so on.
std::string NumberedPart(std::size_t index);

// The one range that ranges (those of parts 0, 1, ...) cover together,
// without overlap or gap, in any order; a range of no samples takes no room.
// Each must lie within samples 0 to MaxSamples - 1. Messages call part k
// nameOf(k).
std::variant<SampleRange, PartsProblem>
JoinRanges(std::span<const SampleRange> ranges,
           const std::function<std::string(std::size_t)>& nameOf);

// One part for all the samples of parts: they must each be sound, share seed,
// noise and data, and cover one range without overlap or gap, in any order.
// The result is exactly the part one study of that whole range gives.
// Messages call part k nameOf(k), such as the name of the file it came from.
std::variant<RobustnessPart, PartsProblem>
MergeParts(std::span<const RobustnessPart> parts,
           const std::function<std::string(std::size_t)>& nameOf = NumberedPart);

// Shares, mean and deviation of a part; absent when it holds no sample.
std::optional<RobustnessSummary> SummarizeRobustness(const RobustnessPart& part);

} // namespace concordix
