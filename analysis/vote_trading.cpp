#include "vote_trading.h"

#include <bit>
#include <cassert>
#include <cstdlib>

namespace concordix {

namespace {

constexpr LobbyBits Bit(int lobby) { return LobbyBits{1} << (lobby - 1); }

constexpr bool Has(LobbyBits lobbies, int lobby) { return (lobbies & Bit(lobby)) != 0; }

constexpr ProposalSet ProposalBit(int proposal) { return ProposalSet{1} << (proposal - 1); }

// std::popcount without a processor instruction for it is a call into the
// compiler's library; random orders count lobbies millions of times.
constexpr int CountLobbies(LobbyBits lobbies) {
    lobbies = lobbies - ((lobbies >> 1) & 0x55555555U);
    lobbies = (lobbies & 0x33333333U) + ((lobbies >> 2) & 0x33333333U);
    lobbies = (lobbies + (lobbies >> 4)) & 0x0F0F0F0FU;
    return static_cast<int>((lobbies * 0x01010101U) >> 24);
}

// The lobby of the number-th bit (from 0) of lobbies.
int NumberedLobby(LobbyBits lobbies, std::int64_t number) {
    for (; number > 0; --number) lobbies &= lobbies - 1;
    return std::countr_zero(lobbies) + 1;
}

// The votes on a proposal once one lobby of weight `weight` moves its vote
// from `from` to `to` (+1 for, -1 against, 0 none).
VoteCount Moved(VoteCount count, int from, int to, std::int64_t weight) {
    const int lobbiesFor = (to > 0 ? 1 : 0) - (from > 0 ? 1 : 0);
    const int lobbiesVoting = (to != 0 ? 1 : 0) - (from != 0 ? 1 : 0);
    count.lobbiesFor += lobbiesFor;
    count.lobbiesVoting += lobbiesVoting;
    count.weightFor += lobbiesFor * weight;
    count.weightVoting += lobbiesVoting * weight;
    return count;
}

} // namespace

VoteTrading::VoteTrading(const NegotiationCore& committed, const DecisionRule& rule)
    : m_rule(rule), m_lobbies(committed.LobbyCount), m_proposals(committed.ProposalCount) {
    const OpinionMatrix& first = committed.InitialOpinion;
    for (int i = 1; i <= m_lobbies; ++i) {
        assert(committed.Weight[i] >= 0);
        m_weight[i] = committed.Weight[i];
        for (int j = 1; j <= m_proposals; ++j) {
            if (first[i][j] > 0) m_for[j] |= Bit(i);
            if (first[i][j] < 0) m_against[j] |= Bit(i);
            m_sincere.count[j] = Moved(m_sincere.count[j], 0, sincereVote(i, j), m_weight[i]);
            for (int k = 1; k <= m_proposals; ++k) {
                if (std::abs(std::int32_t{first[i][k]}) > std::abs(std::int32_t{first[i][j]})) {
                    m_caresMore[j][k] |= Bit(i);
                }
            }
        }
    }
    for (int j = 1; j <= m_proposals; ++j) decide(m_sincere, j);
}

ProposalSet VoteTrading::sincere() const { return m_sincere.accepted; }

TradingEnd VoteTrading::firstOrder() const {
    TradingEnd end;
    Votes votes = m_sincere;
    Market market;
    for (open(votes, market); market.trades > 0; open(votes, market)) {
        const VoteTrade trade = firstTrade(votes, market);
        make(votes, trade);
        end.trades.push_back(trade);
    }
    end.accepted = votes.accepted;
    return end;
}

ProposalSet VoteTrading::inRandomOrder(SampleGenerator& random) const {
    Votes votes = m_sincere;
    Market market;
    for (open(votes, market); market.trades > 0; open(votes, market)) {
        const std::uint64_t number = random.below(static_cast<std::uint64_t>(market.trades));
        make(votes, tradeNumbered(market, static_cast<std::int64_t>(number)));
    }
    return votes.accepted;
}

int VoteTrading::sincereVote(int lobby, int proposal) const {
    return Has(m_for[proposal], lobby) ? 1 : Has(m_against[proposal], lobby) ? -1 : 0;
}

LobbyBits VoteTrading::losing(const Votes& votes, int proposal) const {
    return (votes.accepted & ProposalBit(proposal)) != 0 ? m_against[proposal] : m_for[proposal];
}

void VoteTrading::decide(Votes& votes, int proposal) const {
    const bool accepted = Accepts(m_rule, votes.count[proposal]);
    votes.accepted =
        accepted ? votes.accepted | ProposalBit(proposal) : votes.accepted & ~ProposalBit(proposal);
    // Only untraded votes can still be traded, and each is cast as it was.
    const int losingSide = accepted ? -1 : 1;
    LobbyBits turning = 0;
    for (int i = 1; i <= m_lobbies; ++i) {
        const int vote = sincereVote(i, proposal);
        if (Has(votes.traded[proposal], i) || vote == losingSide) continue;
        const VoteCount moved = Moved(votes.count[proposal], vote, losingSide, m_weight[i]);
        if (Accepts(m_rule, moved) != accepted) turning |= Bit(i);
    }
    votes.turning[proposal] = turning;
}

// a of a trade (a, p, b, q) wants p turned, can turn q and cares more about
// p than about q; b wants q turned, can turn p and cares more about q: the
// lobbies a of pair (p, q) are the lobbies b of pair (q, p). No lobby cares
// more about each of two proposals than about the other, so a and b differ.
void VoteTrading::open(const Votes& votes, Market& market) const {
    market.trades = 0;
    for (int p = 1; p <= m_proposals; ++p) {
        const LobbyBits wantP = losing(votes, p);
        for (int q = 1; q <= m_proposals; ++q) {
            market.as[p][q] = q == p ? 0 : wantP & votes.turning[q] & m_caresMore[q][p];
            market.counts[p][q] = CountLobbies(market.as[p][q]);
        }
    }
    for (int p = 1; p <= m_proposals; ++p) {
        for (int q = 1; q < p; ++q) market.trades += 2 * market.counts[p][q] * market.counts[q][p];
    }
}

VoteTrade VoteTrading::tradeNumbered(const Market& market, std::int64_t number) const {
    for (int p = 1; p <= m_proposals; ++p) {
        for (int q = 1; q <= m_proposals; ++q) {
            const int partners = market.counts[q][p];
            const std::int64_t here = market.counts[p][q] * partners;
            if (number < here) {
                return {NumberedLobby(market.as[p][q], number / partners), p,
                        NumberedLobby(market.as[q][p], number % partners), q};
            }
            number -= here;
        }
    }
    assert(false && "a trade numbered beyond those that qualify");
    return {};
}

VoteTrade VoteTrading::firstTrade(const Votes& votes, const Market& market) const {
    for (int a = 1; a <= m_lobbies; ++a) {
        for (int p = 1; p <= m_proposals; ++p) {
            if (!Has(losing(votes, p), a)) continue;
            // The lowest b, and for it the lowest q.
            VoteTrade trade{a, p, 0, 0};
            for (int q = 1; q <= m_proposals; ++q) {
                if (!Has(market.as[p][q], a) || market.as[q][p] == 0) continue;
                const int b = std::countr_zero(market.as[q][p]) + 1;
                if (trade.b == 0 || b < trade.b) trade = {a, p, b, q};
            }
            if (trade.b != 0) return trade;
        }
    }
    assert(false && "no trade to make");
    return {};
}

void VoteTrading::make(Votes& votes, const VoteTrade& trade) const {
    const auto give = [&](int lobby, int proposal, int side) {
        votes.count[proposal] =
            Moved(votes.count[proposal], sincereVote(lobby, proposal), side, m_weight[lobby]);
        votes.traded[proposal] |= Bit(lobby);
    };
    give(trade.b, trade.p, sincereVote(trade.a, trade.p));
    give(trade.a, trade.q, sincereVote(trade.b, trade.q));
    decide(votes, trade.p);
    decide(votes, trade.q);
}

} // namespace concordix
