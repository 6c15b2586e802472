#pragma once

#include "analysis/rules_laboratory.h"
#include "engine/council.h"
#include "engine/negotiation_state.h"

#include <cstddef>
#include <string>
#include <vector>

namespace concordix {

// The rules laboratory in words, written once for the runner, the Analysis
// window's Rules tab and the report: sentences, and tables as rows of cells
// (the first row the header, the first cell of each row its label). Lobbies
// and proposals are named as names names them.

using TextRows = std::vector<std::vector<std::string>>;

// The names the laboratory's words give the lobbies and the proposals, from
// a run's state or a council of any size (defaults included).
struct LaboratoryNames {
    LaboratoryNames(const NegotiationState& state);
    LaboratoryNames(const Council& council);

    std::vector<std::string> lobbies;   // lobby k + 1 at [k]
    std::vector<std::string> proposals; // proposal k + 1 at [k]
    int lobbyCount() const { return static_cast<int>(lobbies.size()); }
    const std::string& lobby(int number) const {
        return lobbies[static_cast<std::size_t>(number - 1)];
    }
    const std::string& proposal(int number) const {
        return proposals[static_cast<std::size_t>(number - 1)];
    }
};

// The most frequent ends of the random orders that OrdersRows lists.
inline constexpr std::size_t MostFrequentEnds = 10;

// "by majority", "by a qualified majority of 2/3 of the weight", "by a double
// majority of 2/3 of the lobbies and 1/2 of the weight".
std::string DecisionRuleInWords(const DecisionRule& rule);

// "not defined, since the weight of Lobby 2 is negative."
std::string RulesNotDefinedSentence(const NegotiationState& names,
                                    const std::vector<int>& negativeWeights);

// A row per trading rule (Sincere, Program, Pairwise, Efficient): YES or NO
// per proposal, the true total, the lobbies worse off than under sincere
// voting and the number of trades. Program's cells are "-" under a rule the
// program does not run, or for a council beyond its table, its last one
// saying so.
TextRows OutcomeRows(const LaboratoryNames& names, const RulesLaboratory& lab);

// A row per lobby: its true satisfaction under each trading rule, then its
// Banzhaf and Shapley-Shubik indices under the decision rule.
TextRows LobbyRows(const LaboratoryNames& names, const RulesLaboratory& lab);

// LobbyRows, its indices headed as under the decision rule, and last each
// lobby's Banzhaf and Shapley-Shubik indices by majority beside them.
TextRows LobbyRowsBesideMajority(const LaboratoryNames& names, const RulesLaboratory& lab,
                                 const PowerIndices& majority);

// One line per trade, in the order made: "Lobby 2 votes with Lobby 1 on
// Proj 6, and Lobby 1 with Lobby 2 on Proj 2".
std::vector<std::string> TradesInWords(const LaboratoryNames& names,
                                       const std::vector<VoteTrade>& trades);

// What first-order pairwise trading did against sincere voting: the paradox
// of vote trading only when it is one (every lobby ends worse off, or the
// true total falls below sincere voting's); otherwise who it helped, whom it
// cost and how the true total moved.
std::string ParadoxSentence(const LaboratoryNames& names, const RulesLaboratory& lab);

// Whether the order of the trades decides the outcome: "3 of 1000 orders end
// elsewhere than the first order, at 2 other outcomes", with the mean true total.
std::string PathDependenceSentence(const OrdersSummary& orders);

// The MostFrequentEnds most frequent ends of the orders: the share of the
// orders, YES or NO per proposal, the true total, the lobbies worse off; and
// a last row for the others when there are more.
TextRows OrdersRows(const LaboratoryNames& names, const OrdersSummary& orders);

} // namespace concordix
