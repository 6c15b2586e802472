#include "rules.h"

#include "fixed_width.h"

#include <charconv>
#include <cstdlib>

namespace concordix {

bool IsOpposed(std::int16_t a, std::int16_t b) {
    // The rule is |a| + |b| - |a + b| >= 0.0001. For integers the difference is
    // 0 unless a and b are non-zero with opposite signs, and then it is at
    // least 2: the sign test gives the same answer on the hot path of a run.
    return (a > 0 && b < 0) || (a < 0 && b > 0);
}

void ComputeTally(NegotiationCore& state) {
    for (int j = 1; j <= state.ProposalCount; ++j) {
        std::int16_t tally = 0;
        for (int i = 1; i <= state.LobbyCount; ++i) {
            const std::int16_t weight = state.Weight[i];
            tally = Low16(state.Opinion[i][j] > 0 ? tally + weight : tally - weight);
        }
        state.Tally[j] = tally;
    }
}

void ComputeSatisfaction(NegotiationCore& state) {
    ComputeTally(state);
    for (int j = 1; j <= state.ProposalCount; ++j) {
        for (int i = 1; i <= state.LobbyCount; ++i) {
            state.Satisfied[i][j] = IsOpposed(state.Opinion[i][j], state.Tally[j]) ? 0 : 1;
        }
    }
    for (int i = 1; i <= state.LobbyCount; ++i) {
        const std::int16_t threshold = Low16(Low16(state.HalfWeight) - state.Weight[i]);
        state.PartnerThreshold[i] = threshold < 1 ? std::int16_t{0} : threshold;
    }
}

std::int16_t LobbySatisfaction(const OpinionMatrix& opinions, const Slots<std::int16_t>& tally,
                               int lobby, int proposalCount) {
    std::int16_t sum = 0;
    for (int j = 1; j <= proposalCount; ++j) {
        const std::int16_t opinion = opinions[lobby][j];
        const std::int32_t magnitude = std::abs(std::int32_t{opinion});
        sum = Low16(IsOpposed(opinion, tally[j]) ? sum - magnitude : sum + magnitude);
    }
    return sum;
}

void ComputeScore(NegotiationCore& state, RunReporter& reporter) {
    state.Score = 0.0;
    for (int i = 1; i <= state.LobbyCount; ++i) {
        state.Score += LobbySatisfaction(state.Opinion, state.Tally, i, state.ProposalCount);
    }
    // The score is always whole; the box shows the low 16 bits of it.
    char text[8];
    const auto shown = Low16(static_cast<std::int64_t>(state.Score));
    const auto end = std::to_chars(std::begin(text), std::end(text), shown).ptr;
    reporter.scoreChanged(std::string_view(text, static_cast<std::size_t>(end - text)));
    KeepBest(state);
}

void KeepBest(NegotiationCore& state) {
    if (state.Score > state.BestScore) {
        state.BestScore = state.Score;
        state.BestOpinion = state.Opinion;
    }
}

} // namespace concordix
