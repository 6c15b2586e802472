#include "analysis/sampled_power.h"

#include "analysis/sample_random.h"
#include "analysis/shared_work.h"
#include "analysis/winning_coalitions.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numeric>
#include <stdexcept>

namespace concordix {

namespace {

// Rounds of the comparison of the members' draws with the chance p that run
// whatever: after 10, the 64 members of a word are all decided 94 times in 100.
inline constexpr int BranchFreeRounds = 10;

// Samples handed to a thread at a time.
inline constexpr std::int64_t SamplesPerChunk = 256;

// 1.96: the 95 % point of the normal distribution.
inline constexpr double Normal95 = 1.959963984540054;

// Eight 64-bit lanes, for the vector units.
typedef std::uint64_t Lanes __attribute__((vector_size(64)));

// The weight of the members whose bits are set in members, weights[b] being
// that of bit b: nearly all of a sample's time, so eight lanes at once, and
// compiled for the wider vector units too, where the processor has them.
__attribute__((target_clones("avx512f", "avx2", "default"))) std::int64_t
WeightOf(std::uint64_t members, const std::int64_t* weights) {
    const Lanes shifts = {0, 1, 2, 3, 4, 5, 6, 7};
    Lanes sum = {};
    for (int byte = 0; byte < 8; ++byte) {
        const Lanes bits = ((Lanes{} + (members >> (8 * byte))) >> shifts) & 1U;
        Lanes lane;
        std::memcpy(&lane, weights + 8 * byte, sizeof lane);
        sum += lane & -bits;
    }
    std::uint64_t total = 0;
    for (int k = 0; k < 8; ++k) total += sum[k];
    return static_cast<std::int64_t>(total);
}

// std::popcount without a processor instruction for it is a call into the
// compiler's library.
constexpr int CountMembers(std::uint64_t members) {
    members = members - ((members >> 1) & 0x5555555555555555ULL);
    members = (members & 0x3333333333333333ULL) + ((members >> 2) & 0x3333333333333333ULL);
    members = (members + (members >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((members * 0x0101010101010101ULL) >> 56);
}

PowerSampleSums NoSamples(std::size_t members) {
    PowerSampleSums sums;
    sums.banzhafSwings.assign(members, 0);
    sums.swingsTimesSwingers.assign(members, 0);
    sums.shapleyShubikSwings.assign(members, 0);
    return sums;
}

void AddSums(PowerSampleSums& into, const PowerSampleSums& more) {
    into.samples += more.samples;
    into.swingers += more.swingers;
    into.swingersSquared += more.swingersSquared;
    for (std::size_t k = 0; k < into.banzhafSwings.size(); ++k) {
        into.banzhafSwings[k] += more.banzhafSwings[k];
        into.swingsTimesSwingers[k] += more.swingsTimesSwingers[k];
        into.shapleyShubikSwings[k] += more.shapleyShubikSwings[k];
    }
}

// Draws the samples of one thread. Members are held heaviest first, so that
// the members that swing a coalition are found among the first: a member in
// a winning coalition swings it when its weight is above what the coalition
// has to spare, one outside a losing coalition when its weight makes up
// what the coalition lacks.
class PowerSampler {
  public:
    PowerSampler(const Council& council, const DecisionRule& rule, std::uint64_t seed)
        : m_seed(seed), m_members(static_cast<std::int64_t>(council.weights.size())),
          m_words(static_cast<std::size_t>((m_members + 63) / 64)),
          m_wins(rule, m_members,
                 std::accumulate(council.weights.begin(), council.weights.end(), std::int64_t{0})),
          m_sums(NoSamples(council.weights.size())), m_coalition(m_words) {
        m_heaviestFirst.resize(council.weights.size());
        std::iota(m_heaviestFirst.begin(), m_heaviestFirst.end(), std::size_t{0});
        std::stable_sort(
            m_heaviestFirst.begin(), m_heaviestFirst.end(),
            [&](std::size_t x, std::size_t y) { return council.weights[x] > council.weights[y]; });
        for (const std::size_t member : m_heaviestFirst)
            m_weight.push_back(council.weights[member]);
        // Whole words of weights, the last one filled with members of weight 0.
        m_weight.resize(m_words * 64, 0);
    }

    void run(std::int64_t sample) {
        SampleGenerator random(m_seed, static_cast<std::uint64_t>(sample));
        for (std::uint64_t& word : m_coalition) word = random.next();
        const std::int64_t swingers = findSwings(m_sums.banzhafSwings);
        for (const std::size_t member : m_found) {
            m_sums.swingsTimesSwingers[member] += swingers;
        }
        m_sums.swingers += swingers;
        m_sums.swingersSquared += swingers * swingers;

        // Each member in with chance p = chance / 2^64: its uniform draw U
        // compared with p bit by bit from the top, 64 members at once, until
        // every comparison is decided (U < p: in; U = p: out). The first
        // rounds decide nearly every member and run without a branch.
        const std::uint64_t chance = random.next();
        for (std::uint64_t& word : m_coalition) {
            std::uint64_t in = 0;
            std::uint64_t undecided = ~std::uint64_t{0};
            int bit = 63;
            for (; bit > 63 - BranchFreeRounds; --bit) {
                const std::uint64_t draw = random.next();
                const std::uint64_t one = -(chance >> bit & 1U); // p's bit, in every lane
                in |= undecided & ~draw & one;
                undecided &= ~(draw ^ one);
            }
            for (; bit >= 0 && undecided != 0; --bit) {
                const std::uint64_t draw = random.next();
                const std::uint64_t one = -(chance >> bit & 1U);
                in |= undecided & ~draw & one;
                undecided &= ~(draw ^ one);
            }
            word = in;
        }
        findSwings(m_sums.shapleyShubikSwings);
        ++m_sums.samples;
    }

    const PowerSampleSums& sums() const { return m_sums; }

  private:
    bool holds(std::size_t position) const {
        return (m_coalition[position / 64] >> (position % 64) & 1U) != 0;
    }

    // Counts each member that swings the coalition into swings; returns how many do.
    std::int64_t findSwings(std::vector<std::int64_t>& swings) {
        const std::int64_t n = m_members;
        if (n % 64 != 0) m_coalition.back() &= (std::uint64_t{1} << (n % 64)) - 1;
        std::int64_t size = 0;
        std::int64_t weight = 0;
        for (std::size_t w = 0; w < m_words; ++w) {
            size += CountMembers(m_coalition[w]);
            weight += WeightOf(m_coalition[w], m_weight.data() + w * 64);
        }
        m_found.clear();
        const bool wins = m_wins.wins(size, weight);
        const bool inside = wins;
        // Inside a winning coalition: weight above weight - needed(size - 1);
        // outside a losing one: weight at least needed(size + 1) - weight.
        const std::int64_t needed =
            wins ? (size > 0 ? m_wins.weightNeeded(size - 1) : 0)
                 : (size < n ? m_wins.weightNeeded(size + 1) : WinningCoalitions::Never);
        if (needed == WinningCoalitions::Never && !wins) return 0;
        for (std::size_t position = 0; position < static_cast<std::size_t>(n); ++position) {
            const std::int64_t own = m_weight[position];
            const bool swingsIt = wins ? needed == WinningCoalitions::Never || own > weight - needed
                                       : own >= needed - weight;
            if (!swingsIt) break; // the lighter ones do not either
            if (holds(position) == inside) {
                const std::size_t member = m_heaviestFirst[position];
                ++swings[member];
                m_found.push_back(member);
            }
        }
        return static_cast<std::int64_t>(m_found.size());
    }

    std::uint64_t m_seed;
    std::int64_t m_members;
    std::size_t m_words;
    WinningCoalitions m_wins;
    PowerSampleSums m_sums;
    std::vector<std::size_t> m_heaviestFirst; // member at each position
    std::vector<std::int64_t> m_weight;       // weight at each position
    std::vector<std::uint64_t> m_coalition;   // by position
    std::vector<std::size_t> m_found;         // members that swing the coalition
};

} // namespace

Interval WilsonInterval(std::int64_t hits, std::int64_t samples) {
    const double n = static_cast<double>(samples);
    const double p = static_cast<double>(hits) / n;
    const double z2 = Normal95 * Normal95;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = Normal95 * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::string PowerSamplingProblem(SampleRange range) { return RobustnessRequestProblem({}, range); }

std::optional<PowerPart> SamplePower(const Council& council, const DecisionRule& rule,
                                     std::uint64_t seed, SampleRange range, int threads,
                                     std::stop_token stop,
                                     const std::function<void(std::int64_t)>& progress) {
    for (const std::string& problem :
         {PowerCouncilProblem(council), DecisionRuleProblem(rule), PowerSamplingProblem(range)}) {
        if (!problem.empty()) throw std::invalid_argument(problem);
    }
    ChunkQueue chunks(range.count, SamplesPerChunk, std::move(stop));
    std::vector<PowerSampleSums> workerSums(chunks.workersFor(threads));
    std::mutex progressMutex;
    std::int64_t done = 0;
    RunOnThreads(workerSums.size(), [&](std::size_t worker) {
        PowerSampler sampler(council, rule, seed);
        while (const std::optional<ChunkQueue::Chunk> chunk = chunks.next()) {
            for (std::int64_t k = chunk->first; k < chunk->end; ++k) sampler.run(range.first + k);
            if (progress) {
                const std::scoped_lock lock(progressMutex);
                done += chunk->end - chunk->first;
                progress(done);
            }
        }
        workerSums[worker] = sampler.sums();
    });

    PowerPart part{seed, council.weights, rule, range, NoSamples(council.weights.size())};
    for (const PowerSampleSums& sums : workerSums) AddSums(part.sums, sums);
    // Stopped before every sample was drawn.
    if (part.sums.samples != range.count) return std::nullopt;
    return part;
}

std::string PowerPartProblem(const PowerPart& part) {
    if (std::string problem = PowerSamplingProblem(part.range); !problem.empty()) return problem;
    if (std::string problem = DecisionRuleProblem(part.rule); !problem.empty()) return problem;
    const PowerSampleSums& sums = part.sums;
    const std::int64_t n = sums.samples;
    if (n != part.range.count) {
        return "it sums " + std::to_string(n) + " samples for a range of " +
               std::to_string(part.range.count);
    }
    const std::size_t members = part.weights.size();
    if (members == 0 || members > static_cast<std::size_t>(MaxCouncilMembers) ||
        sums.banzhafSwings.size() != members || sums.swingsTimesSwingers.size() != members ||
        sums.shapleyShubikSwings.size() != members) {
        return "its lists of members are not of one length from 1 to " +
               std::to_string(MaxCouncilMembers);
    }
    std::int64_t weights = 0;
    for (const std::int64_t weight : part.weights) {
        if (weight < 0 || weight > MaxMemberWeight || weight > INT64_MAX - weights) {
            return "its weights are not from 0 to " + std::to_string(MaxMemberWeight) +
                   " summing below 2^63";
        }
        weights += weight;
    }
    const auto members64 = static_cast<std::int64_t>(members);
    std::int64_t swings = 0;
    for (std::size_t k = 0; k < members; ++k) {
        const std::int64_t own = sums.banzhafSwings[k];
        if (own < 0 || own > n || sums.shapleyShubikSwings[k] < 0 ||
            sums.shapleyShubikSwings[k] > n) {
            return "the swings of member " + std::to_string(k + 1) + " are not from 0 to its " +
                   std::to_string(n) + " samples";
        }
        // Each of its swings was one of at least 1 and at most n members' swings.
        if (sums.swingsTimesSwingers[k] < own || sums.swingsTimesSwingers[k] > own * members64) {
            return "the swingers counted beside member " + std::to_string(k + 1) +
                   " cannot come from its swings";
        }
        swings += own;
    }
    if (sums.swingers != swings || sums.swingersSquared < sums.swingers ||
        sums.swingersSquared > sums.swingers * members64) {
        return "its counts of swingers do not add up to the members' swings";
    }
    return {};
}

std::variant<PowerPart, PartsProblem>
MergePowerParts(std::span<const PowerPart> parts,
                const std::function<std::string(std::size_t)>& nameOf) {
    if (parts.empty()) return PartsProblem{0, "there are no parts to merge"};
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (std::string problem = PowerPartProblem(parts[k]); !problem.empty()) {
            return PartsProblem{k, nameOf(k) + ": " + problem};
        }
    }
    const PowerPart& first = parts.front();
    std::vector<SampleRange> ranges;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const PowerPart& part = parts[k];
        if (part.seed != first.seed) {
            return PartsProblem{k, nameOf(k) + " has seed " + std::to_string(part.seed) + ", " +
                                       nameOf(0) + " has seed " + std::to_string(first.seed)};
        }
        if (part.rule != first.rule) {
            return PartsProblem{k, nameOf(k) + " decides by " + DecisionRuleText(part.rule) + ", " +
                                       nameOf(0) + " by " + DecisionRuleText(first.rule)};
        }
        if (part.weights != first.weights) {
            return PartsProblem{k,
                                nameOf(k) + " was computed from another council than " + nameOf(0)};
        }
        ranges.push_back(part.range);
    }
    const std::variant<SampleRange, PartsProblem> joined = JoinRanges(ranges, nameOf);
    if (const auto* problem = std::get_if<PartsProblem>(&joined)) return *problem;
    PowerPart merged = first;
    merged.range = std::get<SampleRange>(joined);
    merged.sums = NoSamples(first.sums.banzhafSwings.size());
    for (const PowerPart& part : parts) AddSums(merged.sums, part.sums);
    return merged;
}

CouncilPower SummarizeSampledPower(const PowerPart& part) {
    const PowerSampleSums& sums = part.sums;
    CouncilPower power;
    power.method = PowerMethod::Sampled;
    power.samples = sums.samples;
    power.seed = part.seed;
    power.weightShare = WeightShares(part.weights);
    const double n = static_cast<double>(sums.samples);
    const double swingers = static_cast<double>(sums.swingers);
    for (std::size_t k = 0; k < sums.banzhafSwings.size(); ++k) {
        const auto own = static_cast<double>(sums.banzhafSwings[k]);
        power.banzhafSwings.push_back(std::to_string(sums.banzhafSwings[k]));
        if (sums.swingers == 0) {
            power.banzhaf.push_back(0.0);
            power.banzhafInterval.push_back({0.0, 0.0});
        } else {
            // A ratio of two sums over the samples: its variance by the
            // delta method, from the sums of X, T, T^2 and X T (X: the
            // member swings, T: how many members swing).
            const double ratio = own / swingers;
            const double spread = own -
                                  2 * ratio * static_cast<double>(sums.swingsTimesSwingers[k]) +
                                  ratio * ratio * static_cast<double>(sums.swingersSquared);
            const double meanSwingers = swingers / n;
            const double half = Normal95 * std::sqrt(std::max(0.0, spread / n) / n) / meanSwingers;
            power.banzhaf.push_back(ratio);
            power.banzhafInterval.push_back(
                {std::max(0.0, ratio - half), std::min(1.0, ratio + half)});
        }
        power.shapleyShubik.push_back(static_cast<double>(sums.shapleyShubikSwings[k]) / n);
        power.shapleyShubikInterval.push_back(
            WilsonInterval(sums.shapleyShubikSwings[k], sums.samples));
    }
    return power;
}

} // namespace concordix
