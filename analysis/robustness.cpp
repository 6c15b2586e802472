/*
 * Repeats a negotiation on a table with random noise added to its opinions, and sums up what the
 * outcomes have in common. ComputeRobustness commits the table once and lets threads take chunks
 * of samples; each thread adds up in its own SampleRunner, and AddSums joins the results into one
 * RobustnessPart. Noise depends on the seed and the sample's own number, so a study can be split
 * into ranges and computed apart. MergeParts joins such parts after checking each and comparing
 * their settings, data and ranges. Everything stays in whole numbers until SummarizeRobustness
 * divides.
 */
#include "analysis/robustness.h"

#include "analysis/decisions.h"
#include "analysis/sample_random.h"
#include "analysis/shared_work.h"
#include "analysis/welfare.h"
#include "engine/fixed_width.h"
#include "engine/result_table.h"
#include "engine/simulation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace concordix {

namespace {

// An After total is a 16-bit table total.
inline constexpr std::int64_t LowestTotal = INT16_MIN;
// Both ends are possible totals, so a table indexed by total has 32767 + 32768 + 1 = 65,536
// places.
inline constexpr std::int64_t HighestTotal = INT16_MAX;

// Samples handed to a thread at a time: small enough to share the work evenly
// and to stop soon, large enough that taking one costs nothing.
inline constexpr std::int64_t ChunkSize = 256;

// The starting point for adding: acceptCounts has its full length from the outset, since neither
// AddSums nor SampleRunner lengthens it.
RobustnessSums NoSamples(int proposalCount) {
    RobustnessSums sums;
    sums.acceptCounts.assign(static_cast<std::size_t>(proposalCount), 0);
    return sums;
}

// Adds the sums of other samples; both must count the same proposals.
void AddSums(RobustnessSums& into, const RobustnessSums& more) {
    // Empty sums hold 0 as minimum and maximum though no total was met. Skipping them here, and
    // taking the other side's values when into is empty, keeps that 0 out: 5 to 9 added to nothing
    // gives 5 to 9, not 0 to 9.
    if (more.samples == 0) return;
    into.totalMin = into.samples == 0 ? more.totalMin : std::min(into.totalMin, more.totalMin);
    into.totalMax = into.samples == 0 ? more.totalMax : std::max(into.totalMax, more.totalMax);
    // Raised only after the minimum and maximum, which need to know whether into was still empty.
    into.samples += more.samples;
    for (std::size_t k = 0; k < into.acceptCounts.size(); ++k) {
        into.acceptCounts[k] += more.acceptCounts[k];
    }
    into.totalSum += more.totalSum;
    into.totalSquares += more.totalSquares;
    into.hurtCount += more.hurtCount;

    std::vector<TotalCount> merged;
    merged.reserve(into.totalCounts.size() + more.totalCounts.size());
    auto mine = into.totalCounts.begin();
    auto theirs = more.totalCounts.begin();
    // Both lists rise by total and hold each total once, and the merged one does too. Two samples
    // at 3 and one at 5, merged with four at 5, give two at 3 and five at 5.
    while (mine != into.totalCounts.end() || theirs != more.totalCounts.end()) {
        // The tests for an ended list come before the comparisons, so neither iterator is read at
        // its end.
        if (theirs == more.totalCounts.end() ||
            (mine != into.totalCounts.end() && mine->total < theirs->total)) {
            merged.push_back(*mine++);
        } else if (mine == into.totalCounts.end() || theirs->total < mine->total) {
            merged.push_back(*theirs++);
        } else {
            merged.push_back({mine->total, mine->samples + theirs->samples});
            ++mine;
            ++theirs;
        }
    }
    into.totalCounts = std::move(merged);
}

// Runs samples one after another in a core of its own and adds them up; one
// per thread, so that nothing it writes is shared.
class SampleRunner {
  public:
    // The committed state is kept by reference and must outlive the runner; m_core is a copy,
    // because the negotiation writes to it.
    SampleRunner(const NegotiationCore& committed, const RobustnessSettings& settings)
        : m_committed(committed), m_core(committed), m_settings(settings),
          m_sums(NoSamples(committed.ProposalCount)),
          m_samplesByTotal(static_cast<std::size_t>(HighestTotal - LowestTotal + 1)) {}

    void run(std::int64_t sample) {
        const int lobbies = m_core.LobbyCount;
        const int proposals = m_core.ProposalCount;
        // A new generator for each sample, set by its number: sample 700 gets the same noise
        // whichever thread runs it and whatever range it belongs to.
        SampleGenerator random(m_settings.seed, static_cast<std::uint64_t>(sample));
        // As "Compute" commits the table with the noise added to its full
        // values: the low 16 bits of a sum depend only on those of its terms.
        for (int i = 1; i <= lobbies; ++i) {
            // The order of these loops decides which opinion gets which draw, so changing it
            // changes the results of a given seed.
            for (int j = 1; j <= proposals; ++j) {
                // The noise is added to the committed opinion, not to the one left by the last
                // sample, so it does not pile up. The sum wraps as a stored opinion does: 32760 +
                // 10 = 32770 becomes -32766.
                const std::int16_t opinion = Low16(std::int64_t{m_committed.Opinion[i][j]} +
                                                   random.between(m_settings.noise));
                m_core.Opinion[i][j] = opinion;
                m_core.InitialOpinion[i][j] = opinion;
            }
        }
        // These sums of the starting opinions value both outcomes below, the one before trading
        // and the one after.
        const Slots<std::int64_t> firstSums = OpinionSums(m_core, m_core.InitialOpinion);
        const ProposalSet before = AcceptedProposals(m_core, m_core.InitialOpinion);

        RunNegotiation(m_core, m_reporter, nullptr);
        // Summed up once, for the accepted proposals as well as for the total.
        const ResultSummary after = SummarizeResult(m_core, m_core.BestOpinion);
        const ProposalSet afterAccepted = AcceptedProposals(after, proposals);

        for (int j = 1; j <= proposals; ++j) {
            if (Contains(afterAccepted, j)) ++m_sums.acceptCounts[static_cast<std::size_t>(j - 1)];
        }
        const std::int64_t total = after.total;
        // The sample count must still be the old one here: 0 marks the first sample, whose total
        // replaces the initial 0 in both minimum and maximum.
        m_sums.totalMin = m_sums.samples == 0 ? total : std::min(m_sums.totalMin, total);
        m_sums.totalMax = m_sums.samples == 0 ? total : std::max(m_sums.totalMax, total);
        ++m_sums.samples;
        m_sums.totalSum += total;
        // A total is 16 bits, so its square is at most 2^30 and the sum stays within 63 bits for
        // fewer than 2^33 samples.
        m_sums.totalSquares += total * total;
        // A total of -32768 goes to place 0, a total of 0 to place 32768 and 32767 to the last
        // place.
        ++m_samplesByTotal[static_cast<std::size_t>(total - LowestTotal)];
        // Both sets of proposals are valued by the same starting opinions, so the difference comes
        // from what was accepted alone. A tie does not count as hurt.
        if (TrueTotal(firstSums, proposals, afterAccepted) <
            TrueTotal(firstSums, proposals, before)) {
            ++m_sums.hurtCount;
        }
    }

    // The sums of every sample run so far.
    RobustnessSums sums() const {
        // Works on a copy, so the runner's own sums stay as they are. Walking the places upwards
        // lists the totals in rising order, each once, which AddSums and DistributionProblem rely
        // on.
        RobustnessSums sums = m_sums;
        for (std::size_t k = 0; k < m_samplesByTotal.size(); ++k) {
            if (m_samplesByTotal[k] == 0) continue;
            sums.totalCounts.push_back(
                {LowestTotal + static_cast<std::int64_t>(k), m_samplesByTotal[k]});
        }
        return sums;
    }

  private:
    // Read by the runners of all threads at once, and written by none of them.
    const NegotiationCore& m_committed;
    NegotiationCore m_core;
    RobustnessSettings m_settings;
    SilentReporter m_reporter;
    // Its totalCounts stays empty; the distribution is filled in only in the copy that sums()
    // returns.
    RobustnessSums m_sums;
    // Indexed by total - LowestTotal: counting costs no search and no allocation.
    std::vector<std::int64_t> m_samplesByTotal;
};

// Both ends are included, so callers pass end() - 1 for the last.
std::string Samples(std::int64_t first, std::int64_t last) {
    return "samples " + std::to_string(first) + " to " + std::to_string(last);
}

// The distribution must hold exactly the samples that the other sums count.
std::string DistributionProblem(const RobustnessSums& sums) {
    std::int64_t samples = 0;
    std::int64_t sum = 0;
    std::int64_t squares = 0;
    // One below the minimum, so that the first entry may equal the minimum but not lie under it.
    std::int64_t previous = sums.totalMin - 1;
    for (const TotalCount& entry : sums.totalCounts) {
        // Totals must rise strictly, which refuses a total listed twice as well as one out of
        // order.
        if (entry.total <= previous || entry.total > sums.totalMax) {
            return "its distribution of totals lists " + std::to_string(entry.total) +
                   " out of order or outside " + std::to_string(sums.totalMin) + " to " +
                   std::to_string(sums.totalMax);
        }
        // Compares with the samples not yet accounted for, so the running count cannot pass the
        // stated number: with 7 of 10 used, an entry of 4 is refused. This also bounds the
        // products below.
        if (entry.samples < 1 || entry.samples > sums.samples - samples) {
            return "its distribution of totals counts " + std::to_string(entry.samples) +
                   " samples for " + std::to_string(entry.total) + ", more than it holds";
        }
        previous = entry.total;
        samples += entry.samples;
        sum += entry.total * entry.samples;
        squares += entry.total * entry.total * entry.samples;
    }
    // The first and last entries must be the stated minimum and maximum; otherwise one of these
    // was not met by any sample.
    const bool ends = !sums.totalCounts.empty() &&
                      sums.totalCounts.front().total == sums.totalMin &&
                      sums.totalCounts.back().total == sums.totalMax;
    if (samples != sums.samples || sum != sums.totalSum || squares != sums.totalSquares || !ends) {
        return "its distribution of totals does not give its other sums";
    }
    return {};
}

// Expects the sample count to be checked already, as PartProblem does. Later checks lean on
// earlier ones: the products of n and the totals are formed only once the totals are known to fit
// 16 bits.
std::string SumsProblem(const RobustnessPart& part) {
    const RobustnessSums& sums = part.sums;
    const std::int64_t n = sums.samples;
    const std::string outOfSamples = " is not from 0 to its " + std::to_string(n) + " samples";
    if (sums.acceptCounts.size() > static_cast<std::size_t>(MatrixDim)) {
        return "it counts " + std::to_string(sums.acceptCounts.size()) + " proposals, more than " +
               std::to_string(MatrixDim);
    }
    for (std::size_t k = 0; k < sums.acceptCounts.size(); ++k) {
        if (sums.acceptCounts[k] < 0 || sums.acceptCounts[k] > n) {
            return "its accept count " + std::to_string(sums.acceptCounts[k]) + " for proposal " +
                   std::to_string(k + 1) + outOfSamples;
        }
    }
    if (sums.hurtCount < 0 || sums.hurtCount > n) {
        return "its hurt count " + std::to_string(sums.hurtCount) + outOfSamples;
    }
    // The accept and hurt counts were held to 0 to n above, so they are 0 here and only the totals
    // are left to check.
    if (n == 0) {
        if (sums.totalSum != 0 || sums.totalSquares != 0 || sums.totalMin != 0 ||
            sums.totalMax != 0 || !sums.totalCounts.empty()) {
            return "it holds no sample but its totals are not 0";
        }
        return {};
    }
    if (sums.totalMin < LowestTotal || sums.totalMax > HighestTotal ||
        sums.totalMin > sums.totalMax) {
        return "its total minimum " + std::to_string(sums.totalMin) + " and maximum " +
               std::to_string(sums.totalMax) + " are not two totals in order from " +
               std::to_string(LowestTotal) + " to " + std::to_string(HighestTotal);
    }
    // Each total lies between the minimum and the maximum, which bounds their
    // sum and the sum of their squares; this also keeps merges inside 64 bits.
    const std::int64_t largestSquare =
        std::max(sums.totalMin * sums.totalMin, sums.totalMax * sums.totalMax);
    // A range that touches or crosses 0 can hold a total of 0, so its smallest square is 0, as for
    // -3 to 5. For 2 to 5, or -5 to -2, it is 4.
    const std::int64_t smallestSquare = sums.totalMin > 0   ? sums.totalMin * sums.totalMin
                                        : sums.totalMax < 0 ? sums.totalMax * sums.totalMax
                                                            : 0;
    // Four samples between 2 and 5 must have a sum from 8 to 20 and a sum of squares from 16 to
    // 100.
    if (sums.totalSum < n * sums.totalMin || sums.totalSum > n * sums.totalMax ||
        sums.totalSquares < n * smallestSquare || sums.totalSquares > n * largestSquare) {
        return "its total sum " + std::to_string(sums.totalSum) + " or sum of squares " +
               std::to_string(sums.totalSquares) + " cannot come from totals between " +
               std::to_string(sums.totalMin) + " and " + std::to_string(sums.totalMax);
    }
    return DistributionProblem(sums);
}

} // namespace

// Hashes the values as the table gives them, at 32 bits and before any narrowing, so the order and
// width used here are part of what makes two fingerprints comparable.
std::uint64_t DataFingerprint(const DataTable& table) {
    std::uint64_t hash = 14695981039346656037ULL; // FNV-1a 64-bit offset basis
    const auto add = [&hash](std::int32_t value) {
        // Unsigned bits, taken lowest byte first by shifting, give the same hash whatever the
        // machine's byte order.
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (bits >> shift) & 0xFFU;
            hash *= 1099511628211ULL; // FNV-1a 64-bit prime
        }
    };
    // The sizes tell apart tables whose values line up: 1 lobby with 3 proposals and 2 lobbies
    // with 1 proposal both add four values after them.
    add(table.lobbyCount);
    add(table.proposalCount);
    for (int i = 1; i <= table.lobbyCount; ++i) {
        for (int j = 1; j <= table.proposalCount; ++j) add(table.opinion[i][j]);
    }
    for (int i = 1; i <= table.lobbyCount; ++i) add(table.weight[i]);
    return hash;
}

std::string RobustnessRequestProblem(const RobustnessSettings& settings, SampleRange range) {
    if (settings.noise < 0 || settings.noise > MaxNoise) {
        return "the noise must be from 0 to " + std::to_string(MaxNoise) + ", not " +
               std::to_string(settings.noise);
    }
    if (range.count < 0 || range.count > MaxSamples) {
        return "the number of samples must be from 0 to " + std::to_string(MaxSamples) + ", not " +
               std::to_string(range.count);
    }
    if (range.first < 0) {
        return "the first sample must be 0 or more, not " + std::to_string(range.first);
    }
    // Subtracted, not added: first + count could pass 64 bits.
    if (range.first > MaxSamples - range.count) {
        return "the range reaches past sample " + std::to_string(MaxSamples - 1) +
               ", the last of a study (FIRST + COUNT must be at most " +
               std::to_string(MaxSamples) + ")";
    }
    return {};
}

std::optional<RobustnessPart>
ComputeRobustness(const DataTable& table, const RobustnessSettings& settings, SampleRange range,
                  int threads, std::stop_token stop, std::atomic<std::int64_t>* samplesDone) {
    // A bad request throws, because an empty result is kept for a run that was stopped.
    if (std::string problem = RobustnessRequestProblem(settings, range); !problem.empty()) {
        throw std::invalid_argument(problem);
    }
    NegotiationCore committed;
    CommitData(committed, table);

    ChunkQueue chunks(range.count, ChunkSize, std::move(stop));
    // One place for each worker, made before the threads start; a worker writes to its own place
    // only, so no lock is needed.
    std::vector<RobustnessSums> workerSums(chunks.workersFor(threads),
                                           NoSamples(table.proposalCount));
    // Each thread adds up in a runner of its own and hands the sums over at
    // the end: sums side by side in one array would share cache lines.
    RunOnThreads(workerSums.size(), [&](std::size_t worker) {
        SampleRunner runner(committed, settings);
        while (const std::optional<ChunkQueue::Chunk> chunk = chunks.next()) {
            // The stop is looked at before each sample, not just between chunks, so a thread
            // finishes at most the sample it is in.
            for (std::int64_t k = chunk->first; k < chunk->end && !chunks.stopped(); ++k)
                runner.run(range.first + k);
            // Added once for each chunk, which keeps the threads from contending for the counter
            // on every sample.
            if (samplesDone != nullptr) *samplesDone += chunk->end - chunk->first;
        }
        workerSums[worker] = runner.sums();
    });

    RobustnessPart part;
    part.seed = settings.seed;
    part.noise = settings.noise;
    part.fingerprint = DataFingerprint(table);
    part.range = range;
    part.sums = NoSamples(table.proposalCount);
    // Which worker ran which samples varies from run to run, but whole-number sums come out the
    // same in any order.
    for (const RobustnessSums& sums : workerSums) AddSums(part.sums, sums);
    // Stopped before every sample was done.
    if (part.sums.samples != range.count) return std::nullopt;
    return part;
}

std::string PartProblem(const RobustnessPart& part) {
    // The request goes first: it bounds the sample count that SumsProblem multiplies with.
    const std::string request = RobustnessRequestProblem({part.seed, part.noise}, part.range);
    if (!request.empty()) return request;
    // Ties the sums to the range; a part that covers only some of its range is refused.
    if (part.sums.samples != part.range.count) {
        return "it sums " + std::to_string(part.sums.samples) + " samples for a range of " +
               std::to_string(part.range.count);
    }
    return SumsProblem(part);
}

std::string NumberedPart(std::size_t index) { return "part " + std::to_string(index + 1); }

std::variant<SampleRange, PartsProblem>
JoinRanges(std::span<const SampleRange> ranges,
           const std::function<std::string(std::size_t)>& nameOf) {
    // In order of their ranges, each must start where the one before ends.
    // Ranges without samples take no room anywhere.
    std::vector<std::size_t> order;
    // Holds places in the list as given, not the ranges themselves, so that a problem can name the
    // part the caller knows.
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        if (ranges[k].count > 0) order.push_back(k);
    }
    // Ranges with the same start keep their given order, so of two equal ones the later is
    // reported as overlapping the earlier.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return ranges[x].first < ranges[y].first;
    });
    std::int64_t samples = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const SampleRange range = ranges[order[k]];
        if (k > 0) {
            const SampleRange previous = ranges[order[k - 1]];
            // Looking at the neighbour is enough: all ranges before it were found to join end to
            // end, so it ends last.
            if (range.first < previous.end()) {
                return PartsProblem{
                    order[k], nameOf(order[k]) + " holds " + Samples(range.first, range.end() - 1) +
                                  ", which overlap " + Samples(previous.first, previous.end() - 1) +
                                  " of " + nameOf(order[k - 1])};
            }
            // A range of 100 samples from 0, followed by one starting at 120, leaves samples 100
            // to 119 to no part.
            if (range.first > previous.end()) {
                return PartsProblem{
                    order[k], "no part holds " + Samples(previous.end(), range.first - 1) +
                                  ", between " + nameOf(order[k - 1]) + " and " + nameOf(order[k])};
            }
        }
        // Each range ends by MaxSamples and none overlaps another, so the
        // sum stays within MaxSamples.
        samples += range.count;
    }
    // When no range holds a sample, the result is an empty range at the start of the first one
    // given, so the list itself must not be empty.
    return SampleRange{order.empty() ? ranges.front().first : ranges[order.front()].first, samples};
}

std::variant<RobustnessPart, PartsProblem>
MergeParts(std::span<const RobustnessPart> parts,
           const std::function<std::string(std::size_t)>& nameOf) {
    // The index 0 stands for no part here, as there is none to name.
    if (parts.empty()) return PartsProblem{0, "there are no parts to merge"};
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (std::string problem = PartProblem(parts[k]); !problem.empty()) {
            return PartsProblem{k, nameOf(k) + ": " + problem};
        }
    }
    // Comparing each part with the first is enough, since parts equal to it in these values are
    // equal to each other.
    const RobustnessPart& first = parts.front();
    for (std::size_t k = 1; k < parts.size(); ++k) {
        const RobustnessPart& part = parts[k];
        const auto differs = [&](const char* what, const std::string& value,
                                 const std::string& firstValue) {
            return PartsProblem{k, nameOf(k) + " has " + what + " " + value + ", " + nameOf(0) +
                                       " has " + what + " " + firstValue};
        };
        if (part.seed != first.seed) {
            return differs("seed", std::to_string(part.seed), std::to_string(first.seed));
        }
        if (part.noise != first.noise) {
            return differs("noise", std::to_string(part.noise), std::to_string(first.noise));
        }
        // The number of accept counts is compared as well, because AddSums goes through both lists
        // by the length of one.
        if (part.fingerprint != first.fingerprint ||
            part.sums.acceptCounts.size() != first.sums.acceptCounts.size()) {
            return PartsProblem{k, nameOf(k) + " was computed from other data than " + nameOf(0)};
        }
    }

    std::vector<SampleRange> ranges;
    for (const RobustnessPart& part : parts) ranges.push_back(part.range);
    const std::variant<SampleRange, PartsProblem> joined = JoinRanges(ranges, nameOf);
    if (const auto* problem = std::get_if<PartsProblem>(&joined)) return *problem;

    // Takes over the seed, noise and fingerprint, which all parts share. The sums must start again
    // from nothing, since the loop below adds the first part too.
    RobustnessPart merged = first;
    merged.range = std::get<SampleRange>(joined);
    merged.sums = NoSamples(static_cast<int>(first.sums.acceptCounts.size()));
    for (const RobustnessPart& part : parts) AddSums(merged.sums, part.sums);
    return merged;
}

std::optional<RobustnessSummary> SummarizeRobustness(const RobustnessPart& part) {
    const RobustnessSums& sums = part.sums;
    // Every figure below is divided by the number of samples.
    if (sums.samples == 0) return std::nullopt;
    const auto n = static_cast<double>(sums.samples);
    RobustnessSummary summary;
    summary.samples = sums.samples;
    summary.noise = part.noise;
    summary.seed = part.seed;
    for (const std::int64_t count : sums.acceptCounts) {
        summary.acceptedShare.push_back(static_cast<double>(count) / n);
    }
    summary.total.mean = static_cast<double>(sums.totalSum) / n;
    // n times the sum of squared deviations, exactly: n sum(x^2) - (sum x)^2.
    __extension__ typedef __int128 Wide;
    // The first product can pass 64 bits, hence the wide type. Being exact, the difference cannot
    // fall below 0 by rounding, which would break the square root.
    const Wide spread =
        Wide{sums.samples} * sums.totalSquares - Wide{sums.totalSum} * sums.totalSum;
    // Divided by n twice, as spread is n^2 times the variance. Totals 1 and 3 give 2 x 10 - 4 x 4
    // = 4, then 4 / 2 / 2 = 1 and a deviation of 1.
    summary.total.sd = std::sqrt(static_cast<double>(spread) / n / n);
    summary.total.min = sums.totalMin;
    summary.total.max = sums.totalMax;
    summary.tradingHurtShare = static_cast<double>(sums.hurtCount) / n;
    return summary;
}

} // namespace concordix
