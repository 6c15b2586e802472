#include "simulation.h"

#include "fixed_width.h"

#include <cmath>
#include <cstdlib>

namespace concordix {

void ResetRun(NegotiationCore& state) {
    state.ExchangeCount = 0;
    state.FailureCount = 0;
    state.BestScore = InitialBestScore;
    state.RoundLimit = RoundsPerRun;
}

namespace {

std::int32_t Magnitude(std::int16_t opinion) { return std::abs(std::int32_t{opinion}); }

// A gives way on Q and B on P when each cares more about the proposal it wins
// than the other does, and more than about the one it gives up.
bool ExchangeQualifies(std::int32_t aP, std::int32_t aQ, std::int32_t bP, std::int32_t bQ) {
    const bool eachCaresMoreThanTheOther = aP > bP && bQ > aQ;
    const bool eachGivesUpWhatMattersLess = Low16(aP - aQ) > 0 && Low16(bQ - bP) > 0;
    return eachCaresMoreThanTheOther && eachGivesUpWhatMattersLess;
}

// B gives way on P and A on Q; then the decisions and the score follow, and
// the exchange is logged. Kept out of line: the pass's hot path is refusals.
[[gnu::noinline]] void MakeExchange(NegotiationCore& state, RunReporter& reporter, ExchangeLog* log,
                                    std::int16_t round, int a, int p, int b, int q) {
    ++state.ExchangeCount; // unsigned 16 bits: wraps by definition
    state.Opinion[b][p] = Low16(-std::int32_t{state.Opinion[b][p]});
    state.Opinion[a][q] = Low16(-std::int32_t{state.Opinion[a][q]});
    ComputeTally(state);
    const double bestBefore = state.BestScore;
    ComputeScore(state, reporter);

    if (log == nullptr) return;
    const bool recorded = log->add(
        {round, Low8(a), Low8(p), Low8(b), Low8(q), Low32(static_cast<std::int64_t>(state.Score))});
    if (recorded && state.BestScore != bestBefore) log->bestExchange = log->count();
}

} // namespace

void ExchangePass(NegotiationCore& state, RunReporter& reporter, std::int16_t round,
                  ExchangeLog* log) {
    bool exchanged = false;
    const int lobbies = state.LobbyCount;
    const int proposals = state.ProposalCount;
    for (int a = 1; a <= lobbies; ++a) {
        for (int p = 1; p <= proposals; ++p) {
            if (state.Satisfied[a][p] != 0) continue;
            for (int b = 1; b <= lobbies; ++b) {
                if (b == a || state.Weight[b] <= state.PartnerThreshold[a]) continue;
                for (int q = 1; q <= proposals; ++q) {
                    if (state.Satisfied[b][q] != 0) continue;
                    const bool qualifies = ExchangeQualifies(
                        Magnitude(state.Opinion[a][p]), Magnitude(state.Opinion[a][q]),
                        Magnitude(state.Opinion[b][p]), Magnitude(state.Opinion[b][q]));
                    if (!qualifies) {
                        ++state.FailureCount;
                        continue;
                    }
                    exchanged = true;
                    MakeExchange(state, reporter, log, round, a, p, b, q);
                }
            }
        }
    }
    if (!exchanged) reporter.noticeRaised(NoExchangeNotice);
}

void RunNegotiation(NegotiationCore& state, RunReporter& reporter, ExchangeLog* log) {
    ResetRun(state);
    if (log != nullptr) log->clear();
    // Only an exchange sets the best state; without one, After is where the run began.
    state.BestOpinion = state.Opinion;
    for (std::int32_t round = 1; round <= state.RoundLimit; ++round) {
        if (state.FailureCount > FailureLimit) break;
        ComputeSatisfaction(state);
        ExchangePass(state, reporter, Low16(round), log);
        reporter.progressChanged(static_cast<int>(std::lround(100.0 * round / state.RoundLimit)));
    }
}

} // namespace concordix
