/*
 * Finds which opinions and weights of a table, changed alone, change the set of accepted
 * proposals, and how near the closest such change lies. A runner takes its own copy of the table
 * and records the outcome of the unchanged data. It then overwrites one cell at a time, commits
 * and runs again for each tried value, and puts the cell back. The trials share that one copy and
 * one core, so a cell left changed would distort those after it. The inputs that flipped are
 * ranked last.
 */
#include "analysis/sensitivity.h"

#include "analysis/decisions.h"

#include <algorithm>
#include <cstdlib>

namespace concordix {

namespace {

// Runs the table as "Compute" would commit it, in a core kept between trials:
// every field a run reads is either committed or recomputed by the run.
class TrialRunner {
  public:
    // Run in the body, once the table copy and the core exist; later trials are compared with this
    // outcome.
    explicit TrialRunner(const DataTable& table) : m_table(table) { m_unchanged = run(); }

    // Tries every value of [low, high] but the current one in the cell that
    // value points to, then puts the current one back.
    InputSensitivity tryValues(std::int32_t& value, std::int32_t low, std::int32_t high) {
        InputSensitivity result;
        result.current = value;
        std::int64_t nearestDistance = INT64_MAX;
        for (std::int32_t tried = low; tried <= high; ++tried) {
            // A current value outside the range skips nothing: an opinion of 12 gets 21 trials,
            // one of 3 gets 20.
            if (tried == result.current) continue;
            ++result.tried;
            value = tried;
            if (run() == m_unchanged) continue;
            ++result.flips;
            // Widened first, as the difference of two 32-bit values may not fit in 32 bits.
            const std::int64_t distance = std::abs(std::int64_t{tried} - result.current);
            // Strict, so a tie keeps the earlier, lower value: from 3, flips at 1 and 5 give 1.
            if (distance < nearestDistance) {
                nearestDistance = distance;
                result.nearest = tried;
            }
        }
        value = result.current;
        return result;
    }

    // The cell given to tryValues must come from this copy, the one run() commits; changing the
    // caller's table would affect no run.
    DataTable& table() { return m_table; }

  private:
    ProposalSet run() {
        CommitData(m_core, m_table);
        return RunForAfterDecisions(m_core);
    }

    DataTable m_table;
    NegotiationCore m_core;
    ProposalSet m_unchanged = 0;
};

// Needs at least one flip, or nearest is empty; RankMostDecisive drops the other inputs before it
// sorts.
std::int64_t NearestDistance(const InputSensitivity& input) {
    return std::abs(std::int64_t{*input.nearest} - input.current);
}

std::vector<DecisiveInput> RankMostDecisive(const SensitivityMap& map) {
    std::vector<DecisiveInput> flipping;
    for (std::size_t i = 0; i < map.opinions.size(); ++i) {
        for (std::size_t j = 0; j < map.opinions[i].size(); ++j) {
            if (map.opinions[i][j].flips == 0) continue;
            flipping.push_back({DecisiveInput::Kind::Opinion, static_cast<int>(i) + 1,
                                static_cast<int>(j) + 1, map.opinions[i][j]});
        }
    }
    for (std::size_t i = 0; i < map.weights.size(); ++i) {
        if (map.weights[i].flips == 0) continue;
        flipping.push_back(
            {DecisiveInput::Kind::Weight, static_cast<int>(i) + 1, 0, map.weights[i]});
    }
    std::stable_sort(flipping.begin(), flipping.end(),
                     [](const DecisiveInput& x, const DecisiveInput& y) {
                         const std::int64_t dx = NearestDistance(x.sensitivity);
                         const std::int64_t dy = NearestDistance(y.sensitivity);
                         // Distance outranks count: one flip at distance 2 comes before fifteen at
                         // distance 3.
                         if (dx != dy) return dx < dy;
                         return x.sensitivity.flips > y.sensitivity.flips;
                     });
    if (flipping.size() > MostDecisiveCount) flipping.resize(MostDecisiveCount);
    return flipping;
}

} // namespace

SensitivityMap AnalyzeSensitivity(const DataTable& table) {
    TrialRunner trials(table);
    DataTable& trial = trials.table();
    SensitivityMap map;
    for (int i = 1; i <= table.lobbyCount; ++i) {
        auto& row = map.opinions.emplace_back();
        for (int j = 1; j <= table.proposalCount; ++j) {
            row.push_back(
                trials.tryValues(trial.opinion[i][j], LowestTriedOpinion, HighestTriedOpinion));
        }
    }
    for (int i = 1; i <= table.lobbyCount; ++i) {
        map.weights.push_back(
            trials.tryValues(trial.weight[i], LowestTriedWeight, HighestTriedWeight));
    }
    map.mostDecisive = RankMostDecisive(map);
    return map;
}

} // namespace concordix
