/*
 * Counts each member's swings by splitting the members into two halves and listing every coalition
 * of each half, grouped by size and sorted by weight. For one member, its half is filtered to the
 * coalitions without it. Pairs with one coalition from either half are then counted when their
 * joint weight falls between what wins with the member and what wins alone. The sorted lists are
 * built once and reused for every member, and the filter keeps their order, which the pair
 * counting relies on. Memory and work are estimated separately, from the number of members alone.
 */
#include "analysis/swing_counting.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace concordix {

namespace {

// One coalition of a half: the members as bits of that half, and its weight.
struct HalfCoalition {
    std::int64_t weight = 0;
    std::uint64_t members = 0;
};

// Every coalition of the members first to first + count - 1, by size, each
// size sorted by weight.
std::vector<std::vector<HalfCoalition>> CoalitionsOfHalf(const std::vector<std::int64_t>& weights,
                                                         int first, int count) {
    std::vector<std::vector<HalfCoalition>> bySize(static_cast<std::size_t>(count) + 1);
    const std::uint64_t coalitions = std::uint64_t{1} << count;
    std::vector<std::int64_t> weightOf(coalitions, 0);
    bySize[0].push_back({0, 0});
    for (std::uint64_t set = 1; set < coalitions; ++set) {
        // Each from a smaller one without its lowest member.
        const int lowest = std::countr_zero(set);
        // Clearing the lowest bit gives a smaller number, whose weight is already known: set 6
        // (binary 110) adds member first + 1 to the weight of set 4 (binary 100).
        weightOf[set] =
            weightOf[set & (set - 1)] + weights[static_cast<std::size_t>(first + lowest)];
        bySize[static_cast<std::size_t>(std::popcount(set))].push_back({weightOf[set], set});
    }
    for (auto& coalitions : bySize) {
        std::sort(
            coalitions.begin(), coalitions.end(),
            [](const HalfCoalition& x, const HalfCoalition& y) { return x.weight < y.weight; });
    }
    return bySize;
}

// Here member is a mask with one bit set, counted within the half, not an index. Coalitions are
// copied in order, so each size stays sorted.
std::vector<std::vector<HalfCoalition>>
Without(const std::vector<std::vector<HalfCoalition>>& bySize, std::uint64_t member) {
    std::vector<std::vector<HalfCoalition>> kept(bySize.size());
    for (std::size_t s = 0; s < bySize.size(); ++s) {
        for (const HalfCoalition& coalition : bySize[s]) {
            if ((coalition.members & member) == 0) kept[s].push_back(coalition);
        }
    }
    return kept;
}

// Pairs (x from xs, y from ys) whose weights sum to at most limit; both sorted.
std::uint64_t PairsAtMost(const std::vector<HalfCoalition>& xs,
                          const std::vector<HalfCoalition>& ys, std::int64_t limit) {
    std::uint64_t pairs = 0;
    // As x grows heavier, fewer ys fit, so this bound only moves down and one pass over both lists
    // is enough. With xs 1 and 4, ys 2, 3 and 5 and limit 6, x = 1 fits all three and x = 4 only
    // the first: 4 pairs.
    std::size_t fitting = ys.size();
    for (const HalfCoalition& x : xs) {
        // Weights sum below 2^63: no sum overflows.
        while (fitting > 0 && x.weight + ys[fitting - 1].weight > limit) --fitting;
        // Later xs weigh at least as much, so none of them fits either.
        if (fitting == 0) break;
        pairs += fitting;
    }
    return pairs;
}

} // namespace

std::uint64_t MeetInTheMiddleBytes(int members) {
    // The size of the second half in the count, which takes the odd member: 5 members split into 2
    // and 3.
    const int larger = members - members / 2;
    // Both halves, their weights on the way, and a half without one member.
    return (std::uint64_t{3} << larger) * sizeof(HalfCoalition) + (std::uint64_t{1} << larger) * 8;
}

double MeetInTheMiddleWork(int members) {
    const int larger = members - members / 2;
    return static_cast<double>(members) * (members / 2 + 1) * 4.0 * std::ldexp(1.0, larger);
}

std::optional<SwingCounts> CountSwingsMeetingInTheMiddle(const std::vector<std::int64_t>& weights,
                                                         const WinningCoalitions& rule, bool bySize,
                                                         CountControl& control) {
    const int n = static_cast<int>(weights.size());
    // With one member the first half is empty but still lists the empty coalition, so pairs can
    // form.
    const int firstHalf = n / 2;
    const auto first = CoalitionsOfHalf(weights, 0, firstHalf);
    const auto second = CoalitionsOfHalf(weights, firstHalf, n - firstHalf);

    SwingCounts counts;
    counts.total.resize(static_cast<std::size_t>(n));
    if (bySize) counts.bySize.assign(static_cast<std::size_t>(n), {});
    for (int i = 0; i < n; ++i) {
        // Asked once per member, so a stop waits until the current member is finished.
        if (control.shouldStop()) return std::nullopt;
        control.progress(static_cast<double>(i) / n);
        const bool inFirst = i < firstHalf;
        const auto ownHalf =
            Without(inFirst ? first : second, std::uint64_t{1} << (inFirst ? i : i - firstHalf));
        // Filtering leaves the number of size groups unchanged, so sx and sy remain member counts;
        // the group of the whole half merely becomes empty.
        const auto& xs = inFirst ? ownHalf : first;
        const auto& ys = inFirst ? second : ownHalf;
        const std::int64_t weight = weights[static_cast<std::size_t>(i)];
        std::uint64_t total = 0;
        std::vector<mpz_class> sizes;
        for (int s = 0; s < n; ++s) {
            // The others' coalitions of s members that lose, and win with i:
            // weights from needed(s + 1) - w to needed(s) - 1.
            const std::int64_t withMember = rule.weightNeeded(s + 1);
            const std::int64_t alone = rule.weightNeeded(s);
            std::uint64_t swings = 0;
            // Skips an empty range of weights, for which the unsigned subtraction below could wrap
            // around. If 10 is needed at both sizes and the member weighs 3, the others must weigh
            // 7 to 9.
            if (withMember != WinningCoalitions::Never && alone > withMember - weight) {
                const std::int64_t low = withMember - weight;
                for (std::size_t sx = 0; sx < xs.size() && sx <= static_cast<std::size_t>(s);
                     ++sx) {
                    const std::size_t sy = static_cast<std::size_t>(s) - sx;
                    if (sy >= ys.size()) continue;
                    // Pairs that lose without the member. When no weight wins at size s, that is
                    // every pair, so their number is a plain product.
                    const std::uint64_t upTo =
                        alone == WinningCoalitions::Never
                            ? static_cast<std::uint64_t>(xs[sx].size()) * ys[sy].size()
                            : PairsAtMost(xs[sx], ys[sy], alone - 1);
                    // Takes away the pairs too light to win even with the member: for 7 to 9,
                    // those of at most 9 less those of at most 6.
                    swings += upTo - (low <= 0 ? 0 : PairsAtMost(xs[sx], ys[sy], low - 1));
                }
            }
            // Each coalition of the others is counted at one size only, so the sum is at most 2^(n
            // - 1): 2^39 for 40 members.
            total += swings;
            if (bySize) sizes.emplace_back(static_cast<unsigned long>(swings));
        }
        counts.total[static_cast<std::size_t>(i)] = static_cast<unsigned long>(total);
        if (bySize) counts.bySize[static_cast<std::size_t>(i)] = std::move(sizes);
    }
    control.progress(1.0);
    return counts;
}

} // namespace concordix
