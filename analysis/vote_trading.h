#pragma once

#include "analysis/decision_rule.h"
#include "analysis/sample_random.h"
#include "engine/council.h"

#include <cstdint>
#include <vector>

namespace concordix {

// Which proposals a council accepts: [proposal - 1].
using Decisions = std::vector<bool>;

// Lobby b casts its vote on proposal p on lobby a's side, and a casts its
// vote on q on b's side (all numbered from 1).
struct VoteTrade {
    int a = 0;
    int p = 0;
    int b = 0;
    int q = 0;

    friend bool operator==(const VoteTrade&, const VoteTrade&) = default;
};

struct TradingEnd {
    Decisions accepted;
    std::vector<VoteTrade> trades; // in the order they were made
};

// Vote trading between pairs of lobbies (the members of a council), judged by
// their first opinions. Each lobby votes on each proposal for when its
// opinion is above 0, against when below, and not at all at 0. A trade (a,
// p, b, q) qualifies when a's opinion on p and b's on q are not 0, neither
// vote given has been traded before or already stands on the side it is
// given to, and with every decision taken again under the rule both a and b
// are strictly better off. Each trade spends the two votes given, so trading
// always ends.
//
// Since a rule only moves towards the side a vote moves to, a trade
// qualifies exactly when b's vote turns p to a's side, a's vote turns q to
// b's side, a cares more about p than about q and b more about q than p.
// Lobbies are held as bits, 64 to a word, whatever their number.
class VoteTrading {
  public:
    // From the council's opinions and weights, none of them negative; the
    // rule must be sound.
    VoteTrading(const Council& council, const DecisionRule& rule);

    // The decisions of the votes as cast, without trading.
    Decisions sincere() const;
    // Makes the first trade that qualifies, in the order a = 1..L, p = 1..N,
    // b = 1..L, q = 1..N, then looks again from the start, until none does.
    TradingEnd firstOrder() const;
    // Makes a trade drawn uniformly from all that qualify, numbered in the
    // order p, q, a, b and drawn with random.below(their number), until none
    // qualifies; returns the decisions it ends with.
    Decisions inRandomOrder(SampleGenerator& random) const;

  private:
    using Word = std::uint64_t;

    // The votes of one trading as it goes, and every trade that qualifies
    // with them, by pair of proposals: the lobbies a of the trades (a, p,
    // b, q) at (p, q); the lobbies b are those at (q, p).
    struct State {
        std::vector<VoteCount> count; // [p]
        std::vector<Word> traded;     // [p]: lobbies whose vote on p is spent
        // [p]: lobbies whose untraded vote, cast on the side that loses the
        // proposal now, would turn its decision.
        std::vector<Word> turning;
        Decisions accepted;
        std::vector<Word> as;                // [(p, q)]
        std::vector<std::int32_t> counts;    // [(p, q)]: lobbies in as
        std::vector<std::int64_t> rowTrades; // [p]: trades with this p
        std::int64_t trades = 0;
    };

    const Word* bits(const std::vector<Word>& sets, std::size_t set) const {
        return sets.data() + set * m_words;
    }
    Word* bits(std::vector<Word>& sets, std::size_t set) const {
        return sets.data() + set * m_words;
    }
    std::size_t pair(int p, int q) const {
        return static_cast<std::size_t>(p) * static_cast<std::size_t>(m_proposals) +
               static_cast<std::size_t>(q);
    }
    int sincereVote(int lobby, int proposal) const {
        return m_vote[static_cast<std::size_t>(proposal) * static_cast<std::size_t>(m_lobbies) +
                      static_cast<std::size_t>(lobby)];
    }
    // Lobbies whose first opinion is on the side that loses the proposal now.
    const Word* losing(const State& state, int proposal) const;
    // Lobbies that care strictly more about p than about q, into scratch
    // when they are not kept.
    const Word* caresMore(int p, int q, std::vector<Word>& scratch) const;
    void decide(State& state, int proposal) const;
    void refresh(State& state, int p, int q, std::vector<Word>& scratch) const;
    void open(State& state) const;
    VoteTrade tradeNumbered(const State& state, std::int64_t number) const;
    VoteTrade firstTrade(const State& state) const;
    void make(State& state, const VoteTrade& trade) const;

    DecisionRule m_rule;
    int m_lobbies = 0; // numbered from 0 here
    int m_proposals = 0;
    std::size_t m_words = 0;
    std::vector<std::int64_t> m_weight;
    std::vector<std::int8_t> m_vote;        // [p * lobbies + i]: +1, -1 or 0
    std::vector<std::uint16_t> m_magnitude; // [p * lobbies + i]: |first opinion|
    std::vector<Word> m_for;                // [p]
    std::vector<Word> m_against;            // [p]
    // [(p, q)]: lobbies that care strictly more about p than about q, kept
    // when they fit in a few megabytes, else made when needed.
    std::vector<Word> m_caresMore;
    State m_sincere;
};

} // namespace concordix
