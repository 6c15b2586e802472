#include "power.h"

#include "fixed_width.h"

#include <bit>
#include <numeric>

namespace concordix {

namespace {

// Lobbies as bits, lobby i being bit i - 1.
using LobbySet = std::uint32_t;
static_assert(MatrixDim < 32, "every set of lobbies must have a number");

bool Has(LobbySet set, int index) { return (set >> index & 1U) != 0; }

PowerIndices ComputeIndices(const std::vector<std::int64_t>& weights, const DecisionRule& rule) {
    const int lobbies = static_cast<int>(weights.size());
    const auto count = static_cast<std::size_t>(lobbies);
    const std::int64_t total = std::accumulate(weights.begin(), weights.end(), std::int64_t{0});
    const LobbySet setCount = LobbySet{1} << lobbies;

    // The votes of every set voting for with every other lobby against, each
    // from a smaller set without its lowest lobby, and whether the rule passes it.
    std::vector<VoteCount> votes(setCount, {0, lobbies, 0, total});
    std::vector<std::uint8_t> passing(setCount);
    for (LobbySet set = 0; set < setCount; ++set) {
        if (set > 0) {
            const VoteCount& smaller = votes[set & (set - 1)];
            votes[set].lobbiesFor = smaller.lobbiesFor + 1;
            votes[set].weightFor =
                smaller.weightFor + weights[static_cast<std::size_t>(std::countr_zero(set))];
        }
        passing[set] = Accepts(rule, votes[set]) ? 1 : 0;
    }

    // A lobby i critical to a passing set S is the pivot of exactly the orders
    // of arrival in which the rest of S comes first, in any of (|S| - 1)!
    // orders, then i, then the others in any of (L - |S|)! orders. No weight
    // is negative here, so a set passes whenever one inside it does, and the
    // lobbies arrived before i never passed.
    std::vector<std::uint64_t> factorial(count + 1, 1);
    for (std::size_t n = 1; n <= count; ++n) factorial[n] = factorial[n - 1] * n;

    PowerIndices result;
    result.banzhafSwings.assign(count, 0);
    std::vector<std::uint64_t> pivotalOrders(count, 0);
    for (LobbySet set = 0; set < setCount; ++set) {
        if (passing[set] == 0) continue;
        const auto size = static_cast<std::size_t>(votes[set].lobbiesFor);
        for (int i = 0; i < lobbies; ++i) {
            if (!Has(set, i)) continue;
            const LobbySet without = set & ~(LobbySet{1} << i);
            if (passing[without] != 0) continue;
            ++result.banzhafSwings[static_cast<std::size_t>(i)];
            pivotalOrders[static_cast<std::size_t>(i)] +=
                factorial[size - 1] * factorial[count - size];
        }
    }

    const std::int64_t allSwings =
        std::accumulate(result.banzhafSwings.begin(), result.banzhafSwings.end(), std::int64_t{0});
    result.banzhaf.assign(count, 0.0);
    result.shapleyShubik.assign(count, 0.0);
    for (std::size_t k = 0; k < count; ++k) {
        if (allSwings > 0) {
            result.banzhaf[k] =
                static_cast<double>(result.banzhafSwings[k]) / static_cast<double>(allSwings);
        }
        result.shapleyShubik[k] =
            static_cast<double>(pivotalOrders[k]) / static_cast<double>(factorial[count]);
        if (result.banzhafSwings[k] == 0) result.powerless.push_back(static_cast<int>(k) + 1);
        if (allSwings > 0 && result.banzhafSwings[k] == allSwings) {
            result.decidesAlone = static_cast<int>(k) + 1;
        }
    }
    if (total > 0) {
        std::vector<double> shares(count);
        for (std::size_t k = 0; k < count; ++k) {
            shares[k] = static_cast<double>(weights[k]) / static_cast<double>(total);
        }
        result.weightShare = std::move(shares);
    }
    return result;
}

} // namespace

PowerAnalysis AnalyzePower(const DataTable& table, const DecisionRule& rule) {
    PowerAnalysis analysis;
    std::vector<std::int64_t> stored;
    for (int i = 1; i <= table.lobbyCount; ++i) {
        const std::int8_t weight = Low8(table.weight[i]);
        stored.push_back(weight);
        if (weight != table.weight[i]) analysis.narrowed.push_back({i, table.weight[i], weight});
        if (weight < 0) analysis.negativeWeights.push_back(i);
    }
    if (analysis.negativeWeights.empty()) analysis.indices = ComputeIndices(stored, rule);
    return analysis;
}

} // namespace concordix
