#pragma once

#include "analysis/decision_rule.h"
#include "engine/council.h"

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

namespace concordix::testing {

// A council for power alone: its weights, default names, no proposal.
inline Council WithWeights(std::vector<std::int64_t> weights) {
    Council council;
    council.memberNames.assign(weights.size(), "");
    council.weights = std::move(weights);
    return council;
}

// A rule written as the runner takes it; the text must be sound.
inline DecisionRule Rule(std::string_view text) {
    return std::get<DecisionRule>(ParseDecisionRule(text));
}

// The UN Security Council: five permanent members of weight 7 and ten elected
// members of weight 1, to be used with quota:39/45.
inline Council SecurityCouncil() {
    std::vector<std::int64_t> weights(5, 7);
    weights.resize(15, 1);
    return WithWeights(weights);
}

// examples/eu-council-2026.csv, Germany first and Malta last.
inline Council EuCouncil2026() {
    return WithWeights({83502300, 68635943, 59635202, 49093546, 37475594, 19036031, 18191086,
                        11900123, 10921096, 10749635, 10583000, 10409547, 9539502,  9180000,
                        6437360,  5985790,  5626971,  5456246,  5440278,  3874350,  2890664,
                        2130850,  1860565,  1369995,  982966,   680084,   574250});
}

} // namespace concordix::testing
