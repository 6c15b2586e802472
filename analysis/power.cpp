/*
 * Gives the voting power of the lobbies in a data table and converts between big-number and 64-bit
 * swing counts. AnalyzePower first narrows each weight to 8 bits and notes those that change or
 * turn negative; only without negative ones does it count the council and pass the result through
 * IndicesOf.
 */
#include "analysis/power.h"

#include "engine/fixed_width.h"

#include <numeric>
#include <string>

namespace concordix {

PowerIndices IndicesOf(const CouncilPower& power) {
    PowerIndices indices;
    indices.weightShare = power.weightShare;
    for (const WholeNumber& swings : power.banzhafSwings) {
        // std::stoll throws std::out_of_range for a count past 64 bits.
        indices.banzhafSwings.push_back(std::stoll(swings));
    }
    indices.banzhaf = power.banzhaf;
    indices.shapleyShubik = power.shapleyShubik;
    indices.shapleyShubikExact = power.shapleyShubikExact;
    const std::int64_t allSwings = std::accumulate(indices.banzhafSwings.begin(),
                                                   indices.banzhafSwings.end(), std::int64_t{0});
    for (std::size_t k = 0; k < indices.banzhafSwings.size(); ++k) {
        if (indices.banzhafSwings[k] == 0) indices.powerless.push_back(static_cast<int>(k) + 1);
        // Holding all the swings means an index of 1. Without the test for above 0, every lobby
        // would match 0 == 0 when nobody swings.
        if (allSwings > 0 && indices.banzhafSwings[k] == allSwings) {
            indices.decidesAlone = static_cast<int>(k) + 1;
        }
    }
    return indices;
}

CouncilPower CouncilPowerOf(const PowerIndices& indices) {
    // The method stays Exact and the sampling fields keep their defaults; powerless and
    // decidesAlone have no counterpart here.
    CouncilPower power;
    power.weightShare = indices.weightShare;
    for (const std::int64_t swings : indices.banzhafSwings) {
        power.banzhafSwings.push_back(std::to_string(swings));
    }
    power.banzhaf = indices.banzhaf;
    power.shapleyShubik = indices.shapleyShubik;
    power.shapleyShubikExact = indices.shapleyShubikExact;
    return power;
}

PowerAnalysis AnalyzePower(const DataTable& table, const DecisionRule& rule) {
    PowerAnalysis analysis;
    for (int i = 1; i <= table.lobbyCount; ++i) {
        const std::int8_t weight = Low8(table.weight[i]);
        // A weight of 200 is stored as -56, so it is listed both as narrowed and as negative.
        if (weight != table.weight[i]) analysis.narrowed.push_back({i, table.weight[i], weight});
        if (weight < 0) analysis.negativeWeights.push_back(i);
    }
    if (!analysis.negativeWeights.empty()) return analysis;
    // At most MatrixDim lobbies: always counted, in no time.
    analysis.indices = IndicesOf(std::get<CouncilPower>(ComputeExactPower(CouncilOf(table), rule)));
    return analysis;
}

} // namespace concordix
