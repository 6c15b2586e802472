/*
 * Turns a result table, a negotiation state or a finished run into the set of proposals accepted,
 * one bit for each.
 */
#include "analysis/decisions.h"

#include "engine/simulation.h"

namespace concordix {

ProposalSet AcceptedProposals(const ResultSummary& table, int proposalCount) {
    ProposalSet accepted = 0;
    for (int j = 1; j <= proposalCount; ++j) {
        if (table.accepted(j)) accepted |= ProposalSet{1} << (j - 1);
    }
    return accepted;
}

ProposalSet AcceptedProposals(const NegotiationCore& core, const OpinionMatrix& opinions) {
    return AcceptedProposals(SummarizeResult(core, opinions), core.ProposalCount);
}

ProposalSet RunForAfterDecisions(NegotiationCore& core) {
    SilentReporter reporter;
    RunNegotiation(core, reporter, nullptr);
    // Read after the run, which works on the caller's core itself and not on a copy.
    return AcceptedProposals(core, core.BestOpinion);
}

} // namespace concordix
