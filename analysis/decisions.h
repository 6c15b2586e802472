#pragma once

#include "engine/negotiation_state.h"
#include "engine/result_table.h"
#include "engine/rules.h"

#include <cstdint>

namespace concordix {

// Proposals as bits, proposal j being bit j - 1: which ones a table accepts.
using ProposalSet = std::uint32_t;
static_assert(MatrixDim <= 32, "every proposal must have a bit");

constexpr bool Contains(ProposalSet set, int proposal) { return (set >> (proposal - 1) & 1U) != 0; }

// The proposals a result table accepts (a zero opinion does not vote; a vote
// of 0 accepts).
ProposalSet AcceptedProposals(const ResultSummary& table, int proposalCount);
ProposalSet AcceptedProposals(const NegotiationCore& core, const OpinionMatrix& opinions);

// Runs the negotiation on what core holds, without a log, and returns the
// proposals that its After table accepts.
ProposalSet RunForAfterDecisions(NegotiationCore& core);

} // namespace concordix
