#pragma once

#include "decision_rule.h"
#include "decisions.h"
#include "negotiation_state.h"
#include "sample_random.h"

#include <array>
#include <cstdint>
#include <vector>

namespace concordix {

// Lobbies as bits, lobby i being bit i - 1.
using LobbyBits = std::uint32_t;
static_assert(MatrixDim <= 32, "every lobby must have a bit");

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
    ProposalSet accepted = 0;
    std::vector<VoteTrade> trades; // in the order they were made
};

// Vote trading between pairs of lobbies, judged by their first opinions.
// Each lobby votes on each proposal for when its opinion is above 0, against
// when below, and not at all at 0. A trade (a, p, b, q) qualifies when a's
// opinion on p and b's on q are not 0, neither vote given has been traded
// before or already stands on the side it is given to, and with every
// decision taken again under the rule both a and b are strictly better off.
// Each trade spends the two votes given, so trading always ends.
//
// Since a rule only moves towards the side a vote moves to, a trade
// qualifies exactly when b's vote turns p to a's side, a's vote turns q to
// b's side, a cares more about p than about q and b more about q than p.
class VoteTrading {
  public:
    // From the first opinions (InitialOpinion) and the stored weights of
    // committed, none of them negative; the rule must be sound.
    VoteTrading(const NegotiationCore& committed, const DecisionRule& rule);

    // The decisions of the votes as cast, without trading.
    ProposalSet sincere() const;
    // Makes the first trade that qualifies, in the order a = 1..L, p = 1..N,
    // b = 1..L, q = 1..N, then looks again from the start, until none does.
    TradingEnd firstOrder() const;
    // Makes a trade drawn uniformly from all that qualify, numbered in the
    // order p, q, a, b and drawn with random.below(their number), until none
    // qualifies; returns the decisions it ends with.
    ProposalSet inRandomOrder(SampleGenerator& random) const;

  private:
    // The votes of one trading as it goes.
    struct Votes {
        Slots<VoteCount> count{};
        Slots<LobbyBits> traded{};
        // Lobbies whose untraded vote, cast on the side that loses the
        // proposal now, would turn its decision.
        Slots<LobbyBits> turning{};
        ProposalSet accepted = 0;
    };

    // Every trade that qualifies with the votes as they are, by pair of
    // proposals: [p][q] for the trades (a, p, b, q). Filled anew before each
    // trade, for the pairs in use only: left unset, the rest costs nothing.
    struct Market {
        template <typename T>
        using ByPair = std::array<std::array<T, MatrixDim + 1>, MatrixDim + 1>;
        ByPair<LobbyBits> as; // the lobbies a; the lobbies b are as[q][p]
        ByPair<int> counts;   // of as
        std::int64_t trades = 0;
    };

    int sincereVote(int lobby, int proposal) const;
    // Lobbies whose first opinion is on the side that loses the proposal now.
    LobbyBits losing(const Votes& votes, int proposal) const;
    void decide(Votes& votes, int proposal) const;
    void open(const Votes& votes, Market& market) const;
    VoteTrade tradeNumbered(const Market& market, std::int64_t number) const;
    VoteTrade firstTrade(const Votes& votes, const Market& market) const;
    void make(Votes& votes, const VoteTrade& trade) const;

    DecisionRule m_rule;
    int m_lobbies = 0;
    int m_proposals = 0;
    Slots<std::int64_t> m_weight{};
    Slots<LobbyBits> m_for{};     // per proposal, lobbies whose first opinion is above 0
    Slots<LobbyBits> m_against{}; // and below 0
    // [p][q]: lobbies that care strictly more about q than about p.
    SlotMatrix<LobbyBits> m_caresMore{};
    Votes m_sincere;
};

} // namespace concordix
