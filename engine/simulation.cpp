#include "engine/simulation.h"

#include "engine/fixed_width.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace concordix {

void ResetRun(NegotiationCore& state) {
    state.ExchangeCount = 0;
    state.FailureCount = 0;
    state.BestScore = InitialBestScore;
    state.RoundLimit = RoundsPerRun;
}

namespace {

// A gives way on Q and B on P when each cares more about the proposal it wins
// than the other does, and more than about the one it gives up.
bool ExchangeQualifies(std::int32_t aP, std::int32_t aQ, std::int32_t bP, std::int32_t bQ) {
    const bool eachCaresMoreThanTheOther = aP > bP && bQ > aQ;
    const bool eachGivesUpWhatMattersLess = Low16(aP - aQ) > 0 && Low16(bQ - bP) > 0;
    return eachCaresMoreThanTheOther && eachGivesUpWhatMattersLess;
}

// Lobbies or proposals as bits: number n is bit n - 1.
using NumberSet = std::uint32_t;
static_assert(MatrixDim <= 32, "every number must have a bit");

int Lowest(NumberSet set) { return std::countr_zero(set) + 1; }
NumberSet WithoutLowest(NumberSet set) { return set & (set - 1); }
NumberSet Only(int number) { return NumberSet{1} << (number - 1); }

// B gives way on P and A on Q; then the decisions and the score follow, and
// the exchange is logged. The run's first exchange starts the tracker from
// the round's tally. Kept out of line: the pass's hot path is refusals.
[[gnu::noinline]] void MakeExchange(NegotiationCore& state, std::optional<ScoreTracker>& tracker,
                                    RunReporter& reporter, ExchangeLog* log, std::int16_t round,
                                    int a, int p, int b, int q) {
    ++state.ExchangeCount; // unsigned 16 bits: wraps by definition
    if (!tracker) tracker.emplace(state);
    tracker->reverseOpinion(state, b, p);
    tracker->reverseOpinion(state, a, q);
    const double bestBefore = state.BestScore;
    ComputeScore(state, *tracker, reporter);

    if (log == nullptr) return;
    const bool recorded = log->add(
        {round, Low8(a), Low8(p), Low8(b), Low8(q), Low32(static_cast<std::int64_t>(state.Score))});
    if (recorded && state.BestScore != bestBefore) log->bestExchange = log->count();
}

// The pass, with the tracker of the run: made at the run's first exchange,
// it follows every reversal, and each round's tally, counted again from the
// opinions, is the one it keeps, so it serves every pass after.
void TrackedPass(NegotiationCore& state, RunReporter& reporter, std::int16_t round,
                 ExchangeLog* log, std::optional<ScoreTracker>& tracker) {
    const int lobbies = state.LobbyCount;
    const int proposals = state.ProposalCount;
    // The flags and thresholds hold for the whole pass, so each lobby's
    // unhappy proposals become a set once; the sets visit numbers in
    // increasing order, as the loops over all of them would.
    Slots<NumberSet> opposedOn{};
    for (int i = 1; i <= lobbies; ++i) {
        for (int j = 1; j <= proposals; ++j) {
            if (state.Satisfied[i][j] == 0) opposedOn[i] |= Only(j);
        }
    }
    bool exchanged = false;
    for (int a = 1; a <= lobbies; ++a) {
        if (opposedOn[a] == 0) continue;
        NumberSet partners = 0;
        for (int b = 1; b <= lobbies; ++b) {
            if (state.Weight[b] > state.PartnerThreshold[a]) partners |= Only(b);
        }
        partners &= ~Only(a);
        for (NumberSet ps = opposedOn[a]; ps != 0; ps = WithoutLowest(ps)) {
            const int p = Lowest(ps);
            for (NumberSet bs = partners; bs != 0; bs = WithoutLowest(bs)) {
                const int b = Lowest(bs);
                for (NumberSet qs = opposedOn[b]; qs != 0; qs = WithoutLowest(qs)) {
                    const int q = Lowest(qs);
                    const bool qualifies = ExchangeQualifies(
                        Magnitude(state.Opinion[a][p]), Magnitude(state.Opinion[a][q]),
                        Magnitude(state.Opinion[b][p]), Magnitude(state.Opinion[b][q]));
                    if (!qualifies) {
                        ++state.FailureCount;
                        continue;
                    }
                    exchanged = true;
                    MakeExchange(state, tracker, reporter, log, round, a, p, b, q);
                }
            }
        }
    }
    if (!exchanged) reporter.noticeRaised(NoExchangeNotice);
}

} // namespace

void ExchangePass(NegotiationCore& state, RunReporter& reporter, std::int16_t round,
                  ExchangeLog* log) {
    std::optional<ScoreTracker> tracker;
    TrackedPass(state, reporter, round, log, tracker);
}

void RunNegotiation(NegotiationCore& state, RunReporter& reporter, ExchangeLog* log) {
    ResetRun(state);
    if (log != nullptr) log->clear();
    reporter.runStarted();
    // Only an exchange sets the best state; without one, After is where the run began.
    state.BestOpinion = state.Opinion;
    std::optional<ScoreTracker> tracker;
    for (std::int32_t round = 1; round <= state.RoundLimit; ++round) {
        if (state.FailureCount > FailureLimit) break;
        ComputeSatisfaction(state);
        TrackedPass(state, reporter, Low16(round), log, tracker);
        reporter.progressChanged(static_cast<int>(std::lround(100.0 * round / state.RoundLimit)));
    }
}

} // namespace concordix
