#include "analysis/welfare.h"

#include "engine/rules.h"

#include <cstdlib>

namespace concordix {

namespace {

// What a first opinion, or a sum of them, gives a decision: +o when accepted
// and -o when rejected, which is +|o| where o agrees with the decision, -|o|
// where it disagrees and 0 for o = 0.
std::int64_t Judged(std::int64_t opinion, ProposalSet accepted, int proposal) {
    return Contains(accepted, proposal) ? opinion : -opinion;
}

// Makes an exchange on opinions, or undoes it: both reverse the same two opinions.
void ReverseExchange(OpinionMatrix& opinions, const ExchangeRecord& exchange) {
    opinions[exchange.b][exchange.p] = ReversedOpinion(opinions[exchange.b][exchange.p]);
    opinions[exchange.a][exchange.q] = ReversedOpinion(opinions[exchange.a][exchange.q]);
}

// The opinions the run started from: its final ones with every exchange undone,
// in any order, since reversals of different cells do not interfere and two
// of the same cell cancel.
OpinionMatrix RunStart(const NegotiationCore& afterRun, const ExchangeLog& log) {
    OpinionMatrix start = afterRun.Opinion;
    for (const ExchangeRecord& exchange : log) ReverseExchange(start, exchange);
    return start;
}

} // namespace

std::int64_t TrueSatisfaction(const OpinionMatrix& first, int lobby, int proposalCount,
                              ProposalSet accepted) {
    std::int64_t sum = 0;
    for (int j = 1; j <= proposalCount; ++j) sum += Judged(first[lobby][j], accepted, j);
    return sum;
}

Slots<std::int64_t> OpinionSums(const NegotiationCore& core, const OpinionMatrix& opinions) {
    Slots<std::int64_t> sums{};
    for (int i = 1; i <= core.LobbyCount; ++i) {
        for (int j = 1; j <= core.ProposalCount; ++j) sums[j] += opinions[i][j];
    }
    return sums;
}

std::int64_t TrueTotal(const Slots<std::int64_t>& firstOpinionSums, int proposalCount,
                       ProposalSet accepted) {
    std::int64_t total = 0;
    for (int j = 1; j <= proposalCount; ++j) total += Judged(firstOpinionSums[j], accepted, j);
    return total;
}

WelfareAnalysis AnalyzeWelfare(const NegotiationCore& afterRun, const ExchangeLog& log) {
    const int lobbies = afterRun.LobbyCount;
    const int proposals = afterRun.ProposalCount;
    const OpinionMatrix& first = afterRun.InitialOpinion;
    const ProposalSet beforeAccepted = AcceptedProposals(afterRun, first);
    const ProposalSet afterAccepted = AcceptedProposals(afterRun, afterRun.BestOpinion);

    WelfareAnalysis welfare;
    for (int i = 1; i <= lobbies; ++i) {
        welfare.before.push_back(TrueSatisfaction(first, i, proposals, beforeAccepted));
        welfare.after.push_back(TrueSatisfaction(first, i, proposals, afterAccepted));
        welfare.totalBefore += welfare.before.back();
        welfare.totalAfter += welfare.after.back();
        if (welfare.after.back() < welfare.before.back()) welfare.worseOff.push_back(i);
    }

    const Slots<std::int64_t> sums = OpinionSums(afterRun, first);
    for (int j = 1; j <= proposals; ++j) {
        welfare.efficientAccepted.push_back(sums[j] >= 0);
        welfare.efficientTotal += std::abs(sums[j]);
    }

    OpinionMatrix opinions = RunStart(afterRun, log);
    std::int64_t previous = welfare.totalBefore;
    for (const ExchangeRecord& exchange : log) {
        ReverseExchange(opinions, exchange);
        const std::int64_t total =
            TrueTotal(sums, proposals, AcceptedProposals(afterRun, opinions));
        welfare.perExchange.push_back(total);
        if (total < previous) {
            welfare.loweringExchanges.push_back(static_cast<int>(welfare.perExchange.size()));
        }
        previous = total;
    }
    return welfare;
}

} // namespace concordix
