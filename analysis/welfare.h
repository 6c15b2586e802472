#pragma once

#include "analysis/decisions.h"
#include "engine/negotiation_state.h"

#include <cstdint>
#include <vector>

namespace concordix {

// The run judged by what the lobbies first wanted: each lobby's true
// satisfaction with a set of decisions is, over the proposals, +|o| where its
// first opinion o agrees with the decision (o > 0 and accepted, or o < 0 and
// rejected), -|o| where it disagrees, and 0 where o = 0. Sums are not narrowed.
// Per-lobby lists hold lobby k + 1 at [k], per-proposal lists proposal k + 1.
struct WelfareAnalysis {
    std::vector<std::int64_t> before; // with the Before table's decisions
    std::vector<std::int64_t> after;  // with the After table's decisions
    std::int64_t totalBefore = 0;
    std::int64_t totalAfter = 0;
    // Lobbies (numbered from 1) whose true satisfaction After is below Before.
    std::vector<int> worseOff;

    // Each proposal accepted when the first opinions on it sum to 0 or more:
    // the decisions that give these opinions the most.
    std::vector<bool> efficientAccepted;
    std::int64_t efficientTotal = 0;

    // The true total after each exchange of the log, with the decisions a
    // result table takes from the opinions after that exchange.
    std::vector<std::int64_t> perExchange;
    // 1-based positions in the log of the exchanges that lowered the true total
    // below what it was just before them (Before, for the first).
    std::vector<int> loweringExchanges;
};

// From a state after a run (first opinions in InitialOpinion, After in
// BestOpinion) and that run's whole log.
WelfareAnalysis AnalyzeWelfare(const NegotiationCore& afterRun, const ExchangeLog& log);

// One lobby's true satisfaction with accepted, judged by its first opinions.
std::int64_t TrueSatisfaction(const OpinionMatrix& first, int lobby, int proposalCount,
                              ProposalSet accepted);

// Per proposal, the sum of the lobbies' opinions in opinions.
Slots<std::int64_t> OpinionSums(const NegotiationCore& core, const OpinionMatrix& opinions);

// The sum of the true satisfactions of every lobby with accepted, from the
// sums of their first opinions: accepting a proposal gives it the sum,
// rejecting it minus the sum.
std::int64_t TrueTotal(const Slots<std::int64_t>& firstOpinionSums, int proposalCount,
                       ProposalSet accepted);

} // namespace concordix
