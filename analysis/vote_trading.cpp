/*
 * Finds and makes trades of votes between two lobbies until no trade qualifies, either always
 * taking the first in order or drawing one at random. The constructor turns the council's opinions
 * into bit sets of lobbies and builds one starting state, which every trading copies, so the
 * object itself stays unchanged afterwards. Making a trade changes two vote counts, takes both
 * decisions again and then updates the sets of lobbies for the pairs of proposals touched. The
 * running totals of qualifying trades come from those sets; they end the loops and let a trade be
 * picked by number without listing them all.
 */
#include "analysis/vote_trading.h"

#include <bit>
#include <cassert>
#include <cstdlib>

namespace concordix {

namespace {

using Word = std::uint64_t;

// Pairs of proposals whose caring lobbies are kept rather than made when
// needed: at most this many words.
inline constexpr std::size_t KeptCaringWords = std::size_t{1} << 20;

// std::popcount without a processor instruction for it is a call into the
// compiler's library; random orders count lobbies millions of times.
constexpr int CountBits(Word word) {
    // Adds neighbouring bits in place: each 2-bit field comes to hold its own count, then each
    // 4-bit field, then each byte.
    word = word - ((word >> 1) & 0x5555555555555555ULL);
    word = (word & 0x3333333333333333ULL) + ((word >> 2) & 0x3333333333333333ULL);
    word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    // The multiplication sums all eight byte counts into the top byte. The largest total, 64, fits
    // there without overflowing.
    return static_cast<int>((word * 0x0101010101010101ULL) >> 56);
}

int CountLobbies(const Word* set, std::size_t words) {
    int count = 0;
    for (std::size_t w = 0; w < words; ++w) count += CountBits(set[w]);
    return count;
}

bool Has(const Word* set, int lobby) { return (set[lobby / 64] >> (lobby % 64) & 1U) != 0; }
void Add(Word* set, int lobby) { set[lobby / 64] |= Word{1} << (lobby % 64); }

// The lowest lobby of a set, or -1 for none.
int Lowest(const Word* set, std::size_t words) {
    for (std::size_t w = 0; w < words; ++w) {
        if (set[w] != 0) return static_cast<int>(w * 64) + std::countr_zero(set[w]);
    }
    return -1;
}

// The lobby of the number-th bit (from 0) of a set.
int NumberedLobby(const Word* set, std::size_t words, std::int64_t number) {
    for (std::size_t w = 0; w < words; ++w) {
        const int here = CountBits(set[w]);
        if (number < here) {
            Word word = set[w];
            // Each step clears the lowest bit still set, so the wanted one ends up lowest. For
            // bits 1, 2 and 4 and number 1, bit 1 is cleared and the answer is 2.
            for (; number > 0; --number) word &= word - 1;
            return static_cast<int>(w * 64) + std::countr_zero(word);
        }
        number -= here;
    }
    assert(false && "a lobby numbered beyond the set");
    return -1;
}

// The votes on a proposal once one lobby of weight `weight` moves its vote
// from `from` to `to` (+1 for, -1 against, 0 none).
VoteCount Moved(VoteCount count, int from, int to, std::int64_t weight) {
    // Differences of what the vote counted for before and after. From -1 to +1 gives one more
    // lobby for and no change in those voting; from 0 to -1 gives none more for and one more
    // voting.
    const int lobbiesFor = (to > 0 ? 1 : 0) - (from > 0 ? 1 : 0);
    const int lobbiesVoting = (to != 0 ? 1 : 0) - (from != 0 ? 1 : 0);
    count.lobbiesFor += lobbiesFor;
    count.lobbiesVoting += lobbiesVoting;
    count.weightFor += lobbiesFor * weight;
    count.weightVoting += lobbiesVoting * weight;
    return count;
}

} // namespace

// The order of the steps matters: votes and counts come first, then every decision, and the pairs
// of proposals last, since they are worked out from the decisions.
VoteTrading::VoteTrading(const Council& council, const DecisionRule& rule)
    : m_rule(rule), m_lobbies(council.memberCount()), m_proposals(council.proposalCount()),
      m_words(static_cast<std::size_t>((council.memberCount() + 63) / 64)),
      m_weight(council.weights) {
    const auto lobbies = static_cast<std::size_t>(m_lobbies);
    const auto proposals = static_cast<std::size_t>(m_proposals);
    m_vote.assign(lobbies * proposals, 0);
    m_magnitude.assign(lobbies * proposals, 0);
    m_for.assign(proposals * m_words, 0);
    m_against.assign(proposals * m_words, 0);
    m_sincere.count.assign(proposals, VoteCount{});
    for (int i = 0; i < m_lobbies; ++i) {
        // With a negative weight, a vote moved to one side could push the decision towards the
        // other, and the test for a qualifying trade relies on that not happening.
        assert(m_weight[static_cast<std::size_t>(i)] >= 0);
        for (int j = 0; j < m_proposals; ++j) {
            const int opinion = council.opinion(i, j);
            const std::size_t at =
                static_cast<std::size_t>(j) * lobbies + static_cast<std::size_t>(i);
            m_vote[at] = static_cast<std::int8_t>(opinion > 0 ? 1 : opinion < 0 ? -1 : 0);
            m_magnitude[at] = static_cast<std::uint16_t>(std::abs(opinion));
            if (opinion > 0) Add(bits(m_for, static_cast<std::size_t>(j)), i);
            if (opinion < 0) Add(bits(m_against, static_cast<std::size_t>(j)), i);
            VoteCount& count = m_sincere.count[static_cast<std::size_t>(j)];
            // Counting a vote in is a move from not voting, so an opinion of 0 leaves the count as
            // it was.
            count = Moved(count, 0, m_vote[at], m_weight[static_cast<std::size_t>(i)]);
        }
    }
    // The table grows with the square of the proposals: 1000 proposals and 64 lobbies need
    // 1,000,000 words and are kept, while 65 lobbies need twice that and are not. An empty table
    // tells caresMore to build each set on request.
    if (proposals * proposals * m_words <= KeptCaringWords) {
        m_caresMore.assign(proposals * proposals * m_words, 0);
        for (int p = 0; p < m_proposals; ++p) {
            for (int q = 0; q < m_proposals; ++q) {
                for (int i = 0; i < m_lobbies; ++i) {
                    if (m_magnitude[static_cast<std::size_t>(p) * lobbies +
                                    static_cast<std::size_t>(i)] >
                        m_magnitude[static_cast<std::size_t>(q) * lobbies +
                                    static_cast<std::size_t>(i)]) {
                        Add(bits(m_caresMore, pair(p, q)), i);
                    }
                }
            }
        }
    }
    m_sincere.traded.assign(proposals * m_words, 0);
    m_sincere.turning.assign(proposals * m_words, 0);
    m_sincere.accepted.assign(proposals, false);
    // All proposals are decided before open, because a pair (p, q) reads the decision on p and the
    // turning lobbies of q, whichever of the two comes first.
    for (int j = 0; j < m_proposals; ++j) decide(m_sincere, j);
    open(m_sincere);
}

Decisions VoteTrading::sincere() const { return m_sincere.accepted; }

TradingEnd VoteTrading::firstOrder() const {
    TradingEnd end;
    State state = m_sincere;
    while (state.trades > 0) {
        const VoteTrade trade = firstTrade(state);
        make(state, trade);
        end.trades.push_back(trade);
    }
    end.accepted = state.accepted;
    return end;
}

Decisions VoteTrading::inRandomOrder(SampleGenerator& random) const {
    State state = m_sincere;
    while (state.trades > 0) {
        // The loop condition keeps the bound above 0, and the number drawn is one that
        // tradeNumbered can find.
        const std::uint64_t number = random.below(static_cast<std::uint64_t>(state.trades));
        make(state, tradeNumbered(state, static_cast<std::int64_t>(number)));
    }
    return state.accepted;
}

const VoteTrading::Word* VoteTrading::losing(const State& state, int proposal) const {
    // Taken from first opinions, not from votes as they stand: a lobby that has given its vote on
    // a proposal away still wants its own side to win there.
    return bits(state.accepted[static_cast<std::size_t>(proposal)] ? m_against : m_for,
                static_cast<std::size_t>(proposal));
}

const VoteTrading::Word* VoteTrading::caresMore(int p, int q, std::vector<Word>& scratch) const {
    if (!m_caresMore.empty()) return bits(m_caresMore, pair(p, q));
    // The set returned from here lives in scratch, so it holds only until the next call with the
    // same vector.
    scratch.assign(m_words, 0);
    const std::uint16_t* aboutP =
        m_magnitude.data() + static_cast<std::size_t>(p) * static_cast<std::size_t>(m_lobbies);
    const std::uint16_t* aboutQ =
        m_magnitude.data() + static_cast<std::size_t>(q) * static_cast<std::size_t>(m_lobbies);
    for (int i = 0; i < m_lobbies; ++i) {
        if (aboutP[i] > aboutQ[i]) Add(scratch.data(), i);
    }
    return scratch.data();
}

// Expects the count and the traded set of the proposal to be up to date, and rebuilds its turning
// set from nothing.
void VoteTrading::decide(State& state, int proposal) const {
    const auto j = static_cast<std::size_t>(proposal);
    const bool accepted = Accepts(m_rule, state.count[j]);
    state.accepted[j] = accepted;
    // Only untraded votes can still be traded, and each is cast as it was.
    const int losingSide = accepted ? -1 : 1;
    Word* turning = bits(state.turning, j);
    const Word* traded = bits(state.traded, j);
    std::fill(turning, turning + m_words, Word{0});
    for (int i = 0; i < m_lobbies; ++i) {
        const int vote = sincereVote(i, proposal);
        // A lobby that did not vote passes this test, since its unused vote can also be given to
        // the losing side.
        if (Has(traded, i) || vote == losingSide) continue;
        const VoteCount moved =
            Moved(state.count[j], vote, losingSide, m_weight[static_cast<std::size_t>(i)]);
        if (Accepts(m_rule, moved) != accepted) Add(turning, i);
    }
}

// a of a trade (a, p, b, q) wants p turned, can turn q and cares more about
// p than about q; b wants q turned, can turn p and cares more about q: the
// lobbies a of pair (p, q) are the lobbies b of pair (q, p). No lobby cares
// more about each of two proposals than about the other, so a and b differ.
void VoteTrading::refresh(State& state, int p, int q, std::vector<Word>& scratch) const {
    if (p == q) return; // never a trade
    const std::size_t at = pair(p, q);
    Word* as = bits(state.as, at);
    const Word* wantP = losing(state, p);
    const Word* canTurnQ = bits(state.turning, static_cast<std::size_t>(q));
    const Word* caring = caresMore(p, q, scratch);
    for (std::size_t w = 0; w < m_words; ++w) as[w] = wantP[w] & canTurnQ[w] & caring[w];
    const std::int32_t now = CountLobbies(as, m_words);
    // Pair (p, q) has as many trades as the product of the counts at (p, q) and (q, p), so only
    // the difference is added, and it must be taken before the old count is overwritten. If the
    // count goes from 2 to 5 against 3 partners, the change is 9.
    const std::int64_t change = std::int64_t{now - state.counts[at]} * state.counts[pair(q, p)];
    state.counts[at] = now;
    state.rowTrades[static_cast<std::size_t>(p)] += change;
    state.rowTrades[static_cast<std::size_t>(q)] += change;
    // Each trade is counted twice, as (a, p, b, q) and as (b, q, a, p), so the example adds 9 to
    // both rows and 18 to the total.
    state.trades += 2 * change;
}

void VoteTrading::open(State& state) const {
    const auto proposals = static_cast<std::size_t>(m_proposals);
    // Everything must start at zero because refresh adds differences. The first of two mirrored
    // pairs adds nothing, as its partner count is still 0; the second brings in the whole product.
    state.as.assign(proposals * proposals * m_words, 0);
    state.counts.assign(proposals * proposals, 0);
    state.rowTrades.assign(proposals, 0);
    state.trades = 0;
    std::vector<Word> scratch;
    for (int p = 0; p < m_proposals; ++p) {
        for (int q = 0; q < m_proposals; ++q) refresh(state, p, q, scratch);
    }
}

VoteTrade VoteTrading::tradeNumbered(const State& state, std::int64_t number) const {
    for (int p = 0; p < m_proposals; ++p) {
        const std::int64_t inRow = state.rowTrades[static_cast<std::size_t>(p)];
        // Skips whole rows by their totals, leaving the number relative to the row where the trade
        // lies.
        if (number >= inRow) {
            number -= inRow;
            continue;
        }
        for (int q = 0; q < m_proposals; ++q) {
            const int partners = state.counts[pair(q, p)];
            const std::int64_t here = std::int64_t{state.counts[pair(p, q)]} * partners;
            if (number < here) {
                // Within a pair, b runs fastest: with 2 lobbies a and 3 partners, number 4 gives a
                // at index 1 and b at index 1. Without partners the product is 0 and this branch
                // is not reached, so nothing is divided by 0.
                return {NumberedLobby(bits(state.as, pair(p, q)), m_words, number / partners) + 1,
                        p + 1,
                        NumberedLobby(bits(state.as, pair(q, p)), m_words, number % partners) + 1,
                        q + 1};
            }
            number -= here;
        }
    }
    assert(false && "a trade numbered beyond those that qualify");
    return {};
}

VoteTrade VoteTrading::firstTrade(const State& state) const {
    // The lowest a of any trade: among the lobbies a of the pairs whose
    // lobbies b are not none.
    std::vector<Word> traders(m_words, 0);
    for (int p = 0; p < m_proposals; ++p) {
        for (int q = 0; q < m_proposals; ++q) {
            // A pair yields trades only if both directions have a lobby; one side alone would
            // offer an a without any b.
            if (state.counts[pair(p, q)] == 0 || state.counts[pair(q, p)] == 0) continue;
            const Word* as = bits(state.as, pair(p, q));
            for (std::size_t w = 0; w < m_words; ++w) traders[w] |= as[w];
        }
    }
    const int a = Lowest(traders.data(), m_words);
    assert(a >= 0 && "no trade to make");
    // The lowest a is now fixed and is known to have a trade, so the first p that gives it a
    // partner is the lowest p.
    for (int p = 0; p < m_proposals; ++p) {
        // The lowest b, and for it the lowest q.
        VoteTrade trade{a + 1, p + 1, 0, 0};
        for (int q = 0; q < m_proposals; ++q) {
            if (state.counts[pair(q, p)] == 0 || !Has(bits(state.as, pair(p, q)), a)) continue;
            const int b = Lowest(bits(state.as, pair(q, p)), m_words) + 1;
            // The strict comparison keeps the lower q when b is equal: if q = 1 offers b = 5 and q
            // = 2 and q = 4 both offer b = 3, the result is b = 3 with q = 2.
            if (trade.b == 0 || b < trade.b) trade = {a + 1, p + 1, b, q + 1};
        }
        if (trade.b != 0) return trade;
    }
    assert(false && "no trade to make");
    return {};
}

void VoteTrading::make(State& state, const VoteTrade& trade) const {
    const auto give = [&](int lobby, int proposal, int side) {
        const auto j = static_cast<std::size_t>(proposal);
        // The vote given still stands as first cast, because only untraded votes enter the turning
        // sets; that makes the first vote the right one to move from.
        state.count[j] = Moved(state.count[j], sincereVote(lobby, proposal), side,
                               m_weight[static_cast<std::size_t>(lobby)]);
        // Marking the vote as spent keeps it out of later turning sets, which is what makes the
        // trading end.
        Add(bits(state.traded, j), lobby);
    };
    const int a = trade.a - 1;
    const int b = trade.b - 1;
    const int p = trade.p - 1;
    const int q = trade.q - 1;
    // Both sides are read from first votes, so the second gift does not depend on the first.
    give(b, p, sincereVote(a, p));
    give(a, q, sincereVote(b, q));
    // Both proposals are decided before any pair is refreshed, since pair (p, q) needs the new
    // state of each.
    decide(state, p);
    decide(state, q);
    // Only the pairs of p and q can have changed.
    std::vector<Word> scratch;
    for (int other = 0; other < m_proposals; ++other) {
        refresh(state, p, other, scratch);
        refresh(state, q, other, scratch);
        // When other is p or q, the two calls above already cover (p, q) and (q, p), so these
        // would only repeat them.
        if (other != p && other != q) {
            refresh(state, other, p, scratch);
            refresh(state, other, q, scratch);
        }
    }
}

} // namespace concordix
