#pragma once

#include "analysis/decision_rule.h"

#include <cstdint>

namespace concordix {

// How a rule decides a vote in which every member of a council takes part: a
// coalition of `size` members of total weight `weight` voting for, every
// other member against, passes exactly when weight >= weightNeeded(size).
// The weight needed never grows with the size (a larger coalition never does
// worse), which is what every count of swings relies on. Exact for any
// council of at most INT64_MAX members whose weights sum below 2^63.
class WinningCoalitions {
  public:
    // No weight is enough at this size.
    static constexpr std::int64_t Never = INT64_MAX;

    // The rule must be sound (DecisionRuleProblem); no weight negative.
    WinningCoalitions(const DecisionRule& rule, std::int64_t members, std::int64_t totalWeight);

    std::int64_t weightNeeded(std::int64_t size) const {
        if (size >= m_everyWeightFrom) return 0;
        return size >= m_sizeNeeded ? m_quota : Never;
    }
    bool wins(std::int64_t size, std::int64_t weight) const { return weight >= weightNeeded(size); }
    // The weight needed is the same at every size from 0 to the council's.
    bool weightAlone() const { return m_sizeNeeded == 0 && m_everyWeightFrom > m_members; }
    // The largest weight needed at some size; 0 when every coalition passes.
    std::int64_t quota() const { return m_quota; }

  private:
    std::int64_t m_members;
    std::int64_t m_quota = 0;           // the weight a coalition needs
    std::int64_t m_sizeNeeded = 0;      // and the members it needs
    std::int64_t m_everyWeightFrom = 0; // members that pass whatever their weight
};

} // namespace concordix
