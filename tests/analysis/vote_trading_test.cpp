#include "analysis/vote_trading.h"

#include "analysis/welfare.h"
#include "engine/council.h"
#include "tests/support/table_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace concordix {
namespace {

// Vote trading by its definition, word for word: every (a, p, b, q) tried,
// each with every decision taken again from all the votes and both traders'
// true satisfactions compared, so that none of the shortcuts of VoteTrading
// is taken on trust.
class TradingByDefinition {
  public:
    TradingByDefinition(const NegotiationCore& core, const DecisionRule& rule)
        : m_core(core), m_rule(rule) {
        for (int i = 1; i <= core.LobbyCount; ++i) {
            for (int j = 1; j <= core.ProposalCount; ++j) m_vote[i][j] = side(i, j);
        }
    }

    ProposalSet decisions() const {
        ProposalSet accepted = 0;
        for (int j = 1; j <= m_core.ProposalCount; ++j) {
            VoteCount count;
            for (int i = 1; i <= m_core.LobbyCount; ++i) {
                if (m_vote[i][j] == 0) continue;
                ++count.lobbiesVoting;
                count.weightVoting += m_core.Weight[i];
                if (m_vote[i][j] > 0) {
                    ++count.lobbiesFor;
                    count.weightFor += m_core.Weight[i];
                }
            }
            if (Accepts(m_rule, count)) accepted |= ProposalSet{1} << (j - 1);
        }
        return accepted;
    }

    // In the order a, p, b, q.
    std::vector<VoteTrade> qualifying() const {
        std::vector<VoteTrade> trades;
        const ProposalSet before = decisions();
        const int lobbies = m_core.LobbyCount;
        const int proposals = m_core.ProposalCount;
        for (int a = 1; a <= lobbies; ++a) {
            for (int p = 1; p <= proposals; ++p) {
                for (int b = 1; b <= lobbies; ++b) {
                    for (int q = 1; q <= proposals; ++q) {
                        if (a == b || p == q || side(a, p) == 0 || side(b, q) == 0) continue;
                        if (m_traded[b][p] || m_vote[b][p] == side(a, p)) continue;
                        if (m_traded[a][q] || m_vote[a][q] == side(b, q)) continue;
                        TradingByDefinition after = *this;
                        after.make({a, p, b, q});
                        const ProposalSet decided = after.decisions();
                        if (gains(a, before, decided) && gains(b, before, decided)) {
                            trades.push_back({a, p, b, q});
                        }
                    }
                }
            }
        }
        return trades;
    }

    void make(const VoteTrade& trade) {
        m_vote[trade.b][trade.p] = side(trade.a, trade.p);
        m_vote[trade.a][trade.q] = side(trade.b, trade.q);
        m_traded[trade.b][trade.p] = true;
        m_traded[trade.a][trade.q] = true;
    }

  private:
    int side(int lobby, int proposal) const {
        const std::int16_t opinion = m_core.InitialOpinion[lobby][proposal];
        return opinion > 0 ? 1 : opinion < 0 ? -1 : 0;
    }
    bool gains(int lobby, ProposalSet before, ProposalSet after) const {
        const auto judged = [&](ProposalSet accepted) {
            return TrueSatisfaction(m_core.InitialOpinion, lobby, m_core.ProposalCount, accepted);
        };
        return judged(after) > judged(before);
    }

    NegotiationCore m_core;
    DecisionRule m_rule;
    SlotMatrix<int> m_vote{};
    SlotMatrix<bool> m_traded{};
};

// Small tables of every shape, with ties, zero opinions and weights of 0,
// drawn with the program's own generator so that they are the same everywhere.
DataTable RandomTable(SampleGenerator& random) {
    std::vector<std::vector<std::int32_t>> rows(static_cast<std::size_t>(1 + random.below(6)));
    const auto proposals = static_cast<std::size_t>(random.below(7));
    for (auto& row : rows) {
        for (std::size_t j = 0; j < proposals; ++j) {
            row.push_back(static_cast<std::int32_t>(random.between(4)));
        }
        row.push_back(static_cast<std::int32_t>(random.below(4)));
    }
    return testing::TableOf(rows);
}

Decisions AsDecisions(ProposalSet accepted, int proposals) {
    Decisions decisions;
    for (int j = 1; j <= proposals; ++j) decisions.push_back(Contains(accepted, j));
    return decisions;
}

TEST(VoteTradingTest, TradesAsTheDefinitionSays) {
    const DecisionRule rules[] = {DecisionRule{},
                                  {DecisionKind::Quota, {}, {2, 3}},
                                  {DecisionKind::Quota, {}, {1, 1}},
                                  {DecisionKind::Double, {2, 3}, {1, 2}}};
    SampleGenerator tables(2024, 0);
    int tablesWithTrades = 0;
    for (int table = 0; table < 1000; ++table) {
        NegotiationCore core;
        const DataTable data = RandomTable(tables);
        CommitData(core, data);
        const int proposals = core.ProposalCount;
        for (const DecisionRule& rule : rules) {
            const VoteTrading trading(CouncilOf(data), rule);
            TradingByDefinition literal(core, rule);
            ASSERT_EQ(trading.sincere(), AsDecisions(literal.decisions(), proposals))
                << "table " << table;

            // First order: always the first that qualifies.
            std::vector<VoteTrade> trades;
            TradingByDefinition first = literal;
            for (auto qualifying = first.qualifying(); !qualifying.empty();
                 qualifying = first.qualifying()) {
                trades.push_back(qualifying.front());
                first.make(qualifying.front());
            }
            const TradingEnd end = trading.firstOrder();
            ASSERT_EQ(end.trades, trades) << "table " << table;
            ASSERT_EQ(end.accepted, AsDecisions(first.decisions(), proposals)) << "table " << table;
            tablesWithTrades += trades.empty() ? 0 : 1;

            // A random order: the qualifying trades numbered by p, q, a, b.
            SampleGenerator mine(table, 1);
            SampleGenerator theirs(table, 1);
            TradingByDefinition random = literal;
            for (auto qualifying = random.qualifying(); !qualifying.empty();
                 qualifying = random.qualifying()) {
                std::sort(qualifying.begin(), qualifying.end(), [](const auto& x, const auto& y) {
                    return std::tie(x.p, x.q, x.a, x.b) < std::tie(y.p, y.q, y.a, y.b);
                });
                random.make(qualifying[theirs.below(qualifying.size())]);
            }
            ASSERT_EQ(trading.inRandomOrder(mine), AsDecisions(random.decisions(), proposals))
                << "table " << table;
        }
    }
    // The tables must exercise trading, not only its absence.
    EXPECT_GT(tablesWithTrades, 250);
}

// Lobbies that never vote, weigh nothing and care about nothing take part in
// no trade, and neither do proposals nobody has an opinion on: a council of
// the same lobbies behind 70 such lobbies, with 40 such proposals after
// theirs, trades as the table does, with every lobby 70 further on. The
// lobbies then lie beyond a word of bits, and the proposals too many to keep
// which lobbies care more about which.
TEST(VoteTradingTest, LobbiesBeyondOneWordTradeAsTheFirstOnesDo) {
    const DecisionRule rules[] = {DecisionRule{}, {DecisionKind::Double, {2, 3}, {1, 2}}};
    SampleGenerator tables(7, 0);
    constexpr int Silent = 70;
    constexpr int Unwanted = 40;
    int tablesWithTrades = 0;
    for (int table = 0; table < 100; ++table) {
        const Council small = CouncilOf(RandomTable(tables));
        Council large;
        const int proposals = small.proposalCount() + Unwanted;
        large.proposalNames.assign(static_cast<std::size_t>(proposals), "");
        for (int i = 0; i < Silent + small.memberCount(); ++i) {
            const int own = i - Silent;
            large.memberNames.emplace_back();
            large.weights.push_back(own < 0 ? 0 : small.weights[static_cast<std::size_t>(own)]);
            for (int j = 0; j < proposals; ++j) {
                large.opinions.push_back(
                    own < 0 || j >= small.proposalCount() ? 0 : small.opinion(own, j));
            }
        }
        for (const DecisionRule& rule : rules) {
            const VoteTrading few(small, rule);
            const VoteTrading many(large, rule);
            const auto padded = [&](Decisions decisions) {
                decisions.resize(static_cast<std::size_t>(proposals), true); // nobody votes: passes
                return decisions;
            };
            ASSERT_EQ(many.sincere(), padded(few.sincere())) << "table " << table;
            TradingEnd expected = few.firstOrder();
            for (VoteTrade& trade : expected.trades) {
                trade.a += Silent;
                trade.b += Silent;
            }
            const TradingEnd end = many.firstOrder();
            ASSERT_EQ(end.trades, expected.trades) << "table " << table;
            ASSERT_EQ(end.accepted, padded(expected.accepted)) << "table " << table;
            tablesWithTrades += expected.trades.empty() ? 0 : 1;
            SampleGenerator mine(table, 2);
            SampleGenerator theirs(table, 2);
            ASSERT_EQ(many.inRandomOrder(mine), padded(few.inRandomOrder(theirs)))
                << "table " << table;
        }
    }
    EXPECT_GT(tablesWithTrades, 25);
}

} // namespace
} // namespace concordix
