#include "engine/rules.h"

#include "engine/fixed_width.h"

#include <charconv>
#include <cstdlib>

namespace concordix {

namespace {

// What one lobby adds to the engine's tally of a proposal: a zero opinion counts against.
std::int32_t VoteOf(std::int16_t opinion, std::int8_t weight) {
    return opinion > 0 ? weight : -weight;
}

// A decision as the engine's rules see it: the sign of a tally. A lobby is
// opposed to it when its opinion has the other sign; a tally of 0 opposes nobody.
int DecisionOf(std::int16_t tally) { return (tally > 0) - (tally < 0); }

// What an opinion o adds to its lobby's satisfaction under one decision: |o|,
// negative when opposed. That is linear in o and |o| (o times the decision
// when it is 1 or -1, |o| when it is 0), so it applies to sums of opinions
// and magnitudes as well.
struct SatisfactionTerm {
    explicit SatisfactionTerm(int decision)
        : perOpinion(decision), perMagnitude(decision == 0 ? 1 : 0) {}

    std::int32_t of(std::int32_t opinion, std::int32_t magnitude) const {
        return perOpinion * opinion + perMagnitude * magnitude;
    }

    int perOpinion;
    int perMagnitude;
};

std::int32_t SumOfLobbySatisfactions(const NegotiationCore& state) {
    std::int32_t sum = 0;
    for (int i = 1; i <= state.LobbyCount; ++i) {
        sum += LobbySatisfaction(state.Opinion, state.Tally, i, state.ProposalCount);
    }
    return sum;
}

} // namespace

void ComputeTally(NegotiationCore& state) {
    const int lobbies = state.LobbyCount;
    const int proposals = state.ProposalCount;
    // Summed at 32 bits, which cannot overflow here, and then cut to 16: the
    // same value as wrapping at every step, since wrapping is arithmetic modulo 2^16.
    Slots<std::int32_t> sums{};
    for (int i = 1; i <= lobbies; ++i) {
        const std::int8_t weight = state.Weight[i];
        for (int j = 1; j <= proposals; ++j) sums[j] += VoteOf(state.Opinion[i][j], weight);
    }
    for (int j = 1; j <= proposals; ++j) state.Tally[j] = Low16(sums[j]);
}

void ComputeSatisfaction(NegotiationCore& state) {
    ComputeTally(state);
    const int lobbies = state.LobbyCount;
    const int proposals = state.ProposalCount;
    for (int i = 1; i <= lobbies; ++i) {
        for (int j = 1; j <= proposals; ++j) {
            state.Satisfied[i][j] = IsOpposed(state.Opinion[i][j], state.Tally[j]) ? 0 : 1;
        }
    }
    for (int i = 1; i <= lobbies; ++i) {
        const std::int16_t threshold = Low16(Low16(state.HalfWeight) - state.Weight[i]);
        state.PartnerThreshold[i] = threshold < 1 ? std::int16_t{0} : threshold;
    }
}

std::int16_t LobbySatisfaction(const OpinionMatrix& opinions, const Slots<std::int16_t>& tally,
                               int lobby, int proposalCount) {
    // At most MatrixDim terms of at most 2^15: the 32-bit sum cut to 16 bits
    // is the 16-bit sum.
    std::int32_t sum = 0;
    for (int j = 1; j <= proposalCount; ++j) {
        const std::int16_t opinion = opinions[lobby][j];
        sum += SatisfactionTerm(DecisionOf(tally[j])).of(opinion, Magnitude(opinion));
    }
    return Low16(sum);
}

// Inline: each reversal asks it twice.
[[gnu::always_inline]] inline std::int32_t ScoreTracker::proposalShare(const NegotiationCore& state,
                                                                       int proposal) const {
    return SatisfactionTerm(DecisionOf(state.Tally[proposal]))
        .of(m_opinionSum[proposal], m_magnitudeSum[proposal]);
}

ScoreTracker::ScoreTracker(const NegotiationCore& state) {
    const int proposals = state.ProposalCount;
    for (int i = 1; i <= state.LobbyCount; ++i) {
        std::int32_t lobbyMagnitude = 0;
        for (int j = 1; j <= proposals; ++j) {
            const std::int16_t opinion = state.Opinion[i][j];
            m_opinionSum[j] += opinion;
            m_magnitudeSum[j] += Magnitude(opinion);
            lobbyMagnitude += Magnitude(opinion);
        }
        if (lobbyMagnitude > INT16_MAX) m_byProposal = false;
    }
    if (!m_byProposal) {
        m_score = SumOfLobbySatisfactions(state);
        return;
    }
    for (int j = 1; j <= proposals; ++j) m_score += proposalShare(state, j);
}

void ScoreTracker::reverseOpinion(NegotiationCore& state, int lobby, int proposal) {
    if (!m_byProposal) {
        reverseAndCountAgain(state, lobby, proposal);
        return;
    }
    std::int16_t& opinion = state.Opinion[lobby][proposal];
    const std::int16_t oldOpinion = opinion;
    opinion = ReversedOpinion(oldOpinion);
    const std::int32_t oldShare = proposalShare(state, proposal);
    const std::int8_t weight = state.Weight[lobby];
    // A 16-bit sum changed by one vote: the same value as summing again.
    std::int16_t& tally = state.Tally[proposal];
    tally = Low16(tally - VoteOf(oldOpinion, weight) + VoteOf(opinion, weight));
    m_opinionSum[proposal] += opinion - oldOpinion;
    m_score += proposalShare(state, proposal) - oldShare;
}

void ScoreTracker::reverseAndCountAgain(NegotiationCore& state, int lobby, int proposal) {
    state.Opinion[lobby][proposal] = ReversedOpinion(state.Opinion[lobby][proposal]);
    ComputeTally(state);
    m_score = SumOfLobbySatisfactions(state);
}

void ComputeScore(NegotiationCore& state, const ScoreTracker& tracker, RunReporter& reporter) {
    // A whole number far below 2^53: the sum a double would make of the
    // lobbies' satisfactions.
    state.Score = tracker.score();
    if (reporter.wantsScoreText()) {
        // The box shows the low 16 bits of the score.
        char text[8];
        const auto end =
            std::to_chars(std::begin(text), std::end(text), Low16(tracker.score())).ptr;
        reporter.scoreChanged(std::string_view(text, static_cast<std::size_t>(end - text)));
    }
    KeepBest(state);
}

} // namespace concordix
