#pragma once

#include "engine/fixed_width.h"
#include "engine/negotiation_state.h"

#include <cstdint>
#include <string_view>

namespace concordix {

// Where a run shows what it is doing. The program's read-and-edit window
// implements it with its progress bar, its satisfaction box and a message box;
// the runner and the tests provide their own. Calls happen inside a run, which
// allocates nothing, so texts arrive as views that live only for the call.
class RunReporter {
  public:
    virtual ~RunReporter() = default;
    // Position of a bar that runs from 0 to 100.
    virtual void progressChanged(int position) = 0;
    virtual void scoreChanged(std::string_view scoreText) = 0;
    // Modal in the program: the run goes on once the user has read it.
    virtual void noticeRaised(std::string_view message) = 0;
    // False for a reporter that ignores scoreChanged: the run then does not
    // format the text at all.
    virtual bool wantsScoreText() const { return true; }
    // Before the first round of each run.
    virtual void runStarted() {}
};

// For runs that nobody watches, such as an analysis's trial runs: shows
// nothing, and spares the run the score text.
class SilentReporter final : public RunReporter {
  public:
    void progressChanged(int) override {}
    void scoreChanged(std::string_view) override {}
    void noticeRaised(std::string_view) override {}
    bool wantsScoreText() const override { return false; }
};

// True when a and b are both non-zero and of opposite signs. The rule is
// |a| + |b| - |a + b| >= 0.0001. For integers the difference is 0 unless a and
// b are non-zero with opposite signs, and then it is at least 2: a negative
// product (exact at 32 bits) gives the same answer without a branch. Inline:
// a run asks it for every opinion of every round.
inline bool IsOpposed(std::int16_t a, std::int16_t b) { return std::int32_t{a} * b < 0; }

// How much a lobby cares about a proposal, whichever way.
inline std::int32_t Magnitude(std::int16_t opinion) { return opinion < 0 ? -opinion : opinion; }

// The opinion of a lobby that gives way: negated at 16 bits, so -32768 stays
// itself. Doing it twice gives back the opinion.
constexpr std::int16_t ReversedOpinion(std::int16_t opinion) {
    return Low16(-std::int32_t{opinion});
}

// Weighted vote of each proposal in use; a zero opinion counts against.
void ComputeTally(NegotiationCore& state);
// Tally, then the satisfaction flags and each lobby's partner threshold.
void ComputeSatisfaction(NegotiationCore& state);

// Satisfaction of one lobby with the decisions in tally: the magnitude of each
// of its opinions, negative where it is opposed to the decision. Summed at 16 bits.
std::int16_t LobbySatisfaction(const OpinionMatrix& opinions, const Slots<std::int16_t>& tally,
                               int lobby, int proposalCount);

// The score of the current opinions against the current Tally, kept up to
// date while the exchanges of a pass reverse opinions one at a time. After
// each reversal Tally and the score are exactly what ComputeTally and the sum
// of the lobbies' 16-bit satisfactions would give from scratch.
class ScoreTracker {
  public:
    // Starts from the state's opinions and Tally, which must agree, as
    // ComputeSatisfaction leaves them.
    explicit ScoreTracker(const NegotiationCore& state);

    // Negates Opinion[lobby][proposal]; Tally and the score follow.
    void reverseOpinion(NegotiationCore& state, int lobby, int proposal);
    std::int32_t score() const { return m_score; }

  private:
    std::int32_t proposalShare(const NegotiationCore& state, int proposal) const;
    // Out of line: only tables of extreme opinions take this way.
    [[gnu::noinline]] void reverseAndCountAgain(NegotiationCore& state, int lobby, int proposal);

    // While no lobby's magnitudes add up to 2^15, no lobby's satisfaction can
    // wrap at 16 bits, so the score is also a sum over proposals of what each
    // decision gives the lobbies together, and a reversal changes one
    // proposal's share. Magnitudes never change in a run. Otherwise every
    // reversal counts the score again.
    bool m_byProposal = true;
    Slots<std::int32_t> m_opinionSum{};   // per proposal
    Slots<std::int32_t> m_magnitudeSum{}; // per proposal
    std::int32_t m_score = 0;
};

// Score from the tracker; shows it when the reporter wants the text and keeps
// the best state.
void ComputeScore(NegotiationCore& state, const ScoreTracker& tracker, RunReporter& reporter);
// The state as After when its score passes the best so far; the earliest of
// equal scores stays. Inline: every exchange asks it.
inline void KeepBest(NegotiationCore& state) {
    if (state.Score > state.BestScore) {
        state.BestScore = state.Score;
        state.BestOpinion = state.Opinion;
    }
}

} // namespace concordix
