/*
 * Turns the results of a rules laboratory into text: sentences, and tables of string cells whose
 * first row is the header. The functions work from their arguments alone and keep no state between
 * calls. Results name lobbies and proposals by numbers from 1, while the vectors are indexed from
 * 0, so the code shifts by one where the two meet. Header and rows are built separately, so a
 * column added to one must be added to the other at the same place.
 */
#include "session/rules_findings.h"

#include "analysis/share_text.h"
#include "engine/names.h"
#include "session/findings.h"

#include <array>
#include <cstdio>

namespace concordix {

namespace {

// The lobbies (from 1) by name, in words.
std::string LobbiesInWords(const LaboratoryNames& names, const std::vector<int>& lobbies) {
    // Each number goes through names.lobby, which subtracts 1 and does not check the range, so a 0
    // or a number past the last lobby must not get here.
    std::vector<std::string> named;
    for (const int lobby : lobbies) named.push_back(names.lobby(lobby));
    return InWords(named);
}

// Writes the fraction as given, without reducing it: 2 over 4 gives "2/4".
std::string ShareText(const Share& share) {
    return std::to_string(share.numerator) + "/" + std::to_string(share.denominator);
}

// Only a count of exactly 1 takes the singular, so 0 takes the other form. Both forms may carry a
// verb, as "lobby ends" and "lobbies end" do, which keeps noun and verb in agreement.
std::string Plural(std::int64_t count, const std::string& one, const std::string& more) {
    return std::to_string(count) + " " + (count == 1 ? one : more);
}

// The empty list is tested first, so a council without lobbies reads "none" and not "every lobby".
// The second test compares sizes only, and so relies on worseOff naming a lobby at most once.
std::string WorseOffCell(const LaboratoryNames& names, const std::vector<int>& worseOff) {
    if (worseOff.empty()) return "none";
    if (worseOff.size() == static_cast<std::size_t>(names.lobbyCount())) return "every lobby";
    return LobbiesInWords(names, worseOff);
}

// Keeps the order of the proposals, so the cells fall under the columns that ProposalHeader lays
// out.
std::vector<std::string> DecisionCells(const std::vector<bool>& accepted) {
    std::vector<std::string> cells;
    for (const bool yes : accepted) cells.push_back(yes ? "YES" : "NO");
    return cells;
}

// Callers append their own columns after the proposals, and their rows must add cells in that same
// order.
std::vector<std::string> ProposalHeader(const LaboratoryNames& names, std::string corner) {
    std::vector<std::string> header = {std::move(corner)};
    header.insert(header.end(), names.proposals.begin(), names.proposals.end());
    return header;
}

// Fills the columns in the order of the OutcomeRows header. trades comes as finished text because
// only pairwise trading has a number to show there; the other rows pass "-".
void AddOutcomeRow(TextRows& rows, const LaboratoryNames& names, const std::string& label,
                   const RuleOutcome& outcome, const std::string& trades) {
    std::vector<std::string> row = {label};
    for (std::string& cell : DecisionCells(outcome.accepted)) row.push_back(std::move(cell));
    row.push_back(std::to_string(outcome.total));
    row.push_back(WorseOffCell(names, outcome.worseOff));
    row.push_back(trades);
    rows.push_back(std::move(row));
}

// snprintf cuts the text to the array's 64 bytes, closing null included, so a huge value loses its
// last characters instead of running past the end. 12.34 gives "12.3".
std::string OneDecimal(double value) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.1f", value);
    return text.data();
}

} // namespace

// The state numbers lobbies and proposals from 1, so number 1 lands at index 0, where lobby() and
// proposal() look for it.
LaboratoryNames::LaboratoryNames(const NegotiationState& state) {
    for (int i = 1; i <= state.LobbyCount; ++i) lobbies.push_back(LobbyName(state, i));
    for (int j = 1; j <= state.ProposalCount; ++j) proposals.push_back(ProposalName(state, j));
}

// A council counts from 0, unlike the state above, yet the vectors come out in the same layout.
LaboratoryNames::LaboratoryNames(const Council& council) {
    for (int i = 0; i < council.memberCount(); ++i) lobbies.push_back(council.memberName(i));
    for (int j = 0; j < council.proposalCount(); ++j) proposals.push_back(council.proposalName(j));
}

// Quota reads only the weight share; Double reads the lobbies share as well, and may add a clause
// for the blocking minority.
std::string DecisionRuleInWords(const DecisionRule& rule) {
    switch (rule.kind) {
    case DecisionKind::Majority:
        return "by majority";
    case DecisionKind::Quota:
        return "by a qualified majority of " + ShareText(rule.weight) + " of the weight";
    case DecisionKind::Double: {
        std::string words = "by a double majority of " + ShareText(rule.lobbies) +
                            " of the lobbies and " + ShareText(rule.weight) + " of the weight";
        // A blockingMinority of 4 adds ", or with a lobby for and fewer than 4 against"; 0 adds
        // nothing.
        if (rule.blockingMinority > 0) {
            words += ", or with a lobby for and fewer than " +
                     std::to_string(rule.blockingMinority) + " against";
        }
        return words;
    }
    }
    // Reached only by a kind that matches no case. Without a default label, a compiler can warn
    // when a new enumerator is left out of the switch.
    return {};
}

std::string RulesNotDefinedSentence(const NegotiationState& names,
                                    const std::vector<int>& negativeWeights) {
    // One flag picks both "of" or "s of" and "is" or "are", so the two ends of the sentence agree.
    // An empty list would take the plural and name nobody, so the list should hold at least one
    // lobby.
    const bool one = negativeWeights.size() == 1;
    return std::string("not defined, since the weight") + (one ? " of " : "s of ") +
           LobbiesInWords(RunNames::Of(names), negativeWeights) + (one ? " is" : " are") +
           " negative.";
}

TextRows OutcomeRows(const LaboratoryNames& names, const RulesLaboratory& lab) {
    std::vector<std::string> header = ProposalHeader(names, "");
    header.insert(header.end(), {"True total", "Worse off", "Trades"});
    TextRows rows = {std::move(header)};
    AddOutcomeRow(rows, names, "Sincere", lab.sincere, "-");
    if (lab.program) {
        AddOutcomeRow(rows, names, "Program", *lab.program, "-");
    } else {
        // Sized from the header, so the row keeps the table's width for any number of proposals: 6
        // proposals make 1 + 6 + 3 = 10 cells, of which the first and the last are then
        // overwritten.
        std::vector<std::string> row(rows.front().size(), "-");
        row.front() = "Program";
        // The size of the council is given as the reason when beyondProgram is set; otherwise the
        // decision rule is.
        row.back() = lab.beyondProgram ? "takes at most 8 x 10" : "runs only by majority";
        rows.push_back(std::move(row));
    }
    AddOutcomeRow(rows, names, "Pairwise", lab.pairwise,
                  std::to_string(lab.pairwise.trades.size()));
    AddOutcomeRow(rows, names, "Efficient", lab.efficient, "-");
    return rows;
}

// The Program column depends on lab.program in the header and again in each row; the two tests
// must stay alike or the later cells shift by one column. The two indices come last, which
// LobbyRowsBesideMajority relies on.
TextRows LobbyRows(const LaboratoryNames& names, const RulesLaboratory& lab) {
    std::vector<std::string> header = {"", "Sincere"};
    if (lab.program) header.push_back("Program");
    header.insert(header.end(), {"Pairwise", "Efficient", "Banzhaf", "Shapley-Shubik"});
    TextRows rows = {std::move(header)};
    for (int i = 1; i <= names.lobbyCount(); ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        std::vector<std::string> row = {names.lobby(i),
                                        std::to_string(lab.sincere.trueSatisfaction[k])};
        if (lab.program) row.push_back(std::to_string(lab.program->trueSatisfaction[k]));
        row.insert(row.end(),
                   {std::to_string(lab.pairwise.trueSatisfaction[k]),
                    std::to_string(lab.efficient.trueSatisfaction[k]),
                    PercentText(lab.power.banzhaf[k]), PercentText(lab.power.shapleyShubik[k])});
        rows.push_back(std::move(row));
    }
    return rows;
}

TextRows LobbyRowsBesideMajority(const LaboratoryNames& names, const RulesLaboratory& lab,
                                 const PowerIndices& majority) {
    TextRows rows = LobbyRows(names, lab);
    std::vector<std::string>& header = rows.front();
    // The headings are found from the end because the Program column may be absent, which moves
    // the positions counted from the front. header refers into rows, so no row may be added while
    // it is in use.
    header[header.size() - 2] = "Banzhaf, this rule";
    header.back() = "Shapley-Shubik, this rule";
    header.insert(header.end(), {"Banzhaf, majority", "Shapley-Shubik, majority"});
    // Row 0 is the header, so row k belongs to lobby k, whose indices sit at k - 1. majority must
    // cover at least as many lobbies as names does.
    for (std::size_t k = 1; k < rows.size(); ++k) {
        rows[k].push_back(PercentText(majority.banzhaf[k - 1]));
        rows[k].push_back(PercentText(majority.shapleyShubik[k - 1]));
    }
    return rows;
}

std::vector<std::string> TradesInWords(const LaboratoryNames& names,
                                       const std::vector<VoteTrade>& trades) {
    std::vector<std::string> lines;
    // p is the proposal on which b follows a, and q the one on which a follows b; exchanging them
    // would reverse the meaning of the line.
    for (const VoteTrade& trade : trades) {
        const std::string& a = names.lobby(trade.a);
        const std::string& b = names.lobby(trade.b);
        lines.push_back(b + " votes with " + a + " on " + names.proposal(trade.p) + ", and " + a +
                        " with " + b + " on " + names.proposal(trade.q));
    }
    return lines;
}

// Each case returns, so the later ones may take the earlier ones as false: no trades, every lobby
// worse off, a fallen total, and last the outcomes that are no paradox. Testing the total first
// would hide that every lobby lost.
std::string ParadoxSentence(const LaboratoryNames& names, const RulesLaboratory& lab) {
    const std::vector<int>& worseOff = lab.paradox.worseOff;
    if (lab.pairwise.trades.empty()) {
        return "Pairwise trading finds no trade that helps both traders: the votes stay as cast.";
    }
    const std::int64_t before = lab.sincere.total;
    const std::int64_t after = lab.pairwise.total;
    const std::string totals = std::to_string(before) + " to " + std::to_string(after);
    const std::string paradox = "The paradox of vote trading: every trade helped both its "
                                "traders, yet ";
    if (lab.paradox.everyLobby) {
        return paradox + "every lobby ends worse off than under sincere voting.";
    }
    // With 12 before and 9 after, the text says that the true total fell from 12 to 9.
    if (after < before) {
        return paradox + "the true total fell from " + totals + ", and " +
               Plural(static_cast<std::int64_t>(worseOff.size()), "lobby ends", "lobbies end") +
               " worse off than under sincere voting: " + LobbiesInWords(names, worseOff) + ".";
    }
    // after is at least before here, so two wordings are enough. The text carries the full stop,
    // since both sentences below end with it.
    const std::string total = after == before
                                  ? "the true total stays at " + std::to_string(after) + "."
                                  : "the true total rose from " + totals + ".";
    if (worseOff.empty()) {
        return "Pairwise trading leaves no lobby worse off than sincere voting; " + total;
    }
    // Lobbies that traded can still end worse off, when later trades cost them
    // more than their own gained them.
    std::vector<bool> traded(static_cast<std::size_t>(names.lobbyCount()), false);
    // Marks both sides of each trade, shifting their numbers to indices; a lobby that trades more
    // than once is simply marked again.
    for (const VoteTrade& trade : lab.pairwise.trades) {
        traded[static_cast<std::size_t>(trade.a - 1)] = true;
        traded[static_cast<std::size_t>(trade.b - 1)] = true;
    }
    std::vector<int> others;
    std::vector<int> tradersWorseOff;
    // Splits worseOff without changing its order. If lobbies 1 and 2 traded and 2 and 4 end worse
    // off, 2 goes to tradersWorseOff and 4 to others.
    for (const int lobby : worseOff) {
        (traded[static_cast<std::size_t>(lobby - 1)] ? tradersWorseOff : others).push_back(lobby);
    }
    // worseOff is not empty here, so at least one of the two clauses below is added to this
    // opening.
    std::string sentence = "Trading helped the lobbies that traded";
    if (!others.empty()) {
        sentence += " and cost " +
                    Plural(static_cast<std::int64_t>(others.size()), "other", "others") + " (" +
                    LobbiesInWords(names, others) + ")";
    }
    if (!tradersWorseOff.empty()) {
        sentence += ", though " + LobbiesInWords(names, tradersWorseOff) +
                    (tradersWorseOff.size() == 1 ? " ends" : " end") +
                    " worse off after the trades of others";
    }
    return sentence + "; " + total;
}

std::string PathDependenceSentence(const OrdersSummary& orders) {
    // Orders that did not end where the first order does: 1000 orders with a firstOrderCount of
    // 997 leave 3.
    const std::int64_t elsewhere = orders.orders - orders.firstOrderCount;
    const std::string mean = "; mean true total " + OneDecimal(orders.meanTotal) + ".";
    const std::string drawn = " (seed " + std::to_string(orders.seed) + ")";
    if (elsewhere == 0) {
        return (orders.orders == 1
                    ? std::string("The random order ends")
                    : "All " + std::to_string(orders.orders) + " random orders end") +
               " where the first order does" + drawn + mean;
    }
    // The first order's own end is among the outcomes only if some random order reached it, so it
    // is taken off only then. Three outcomes leave 2 others when firstOrderCount is 997, but all 3
    // when it is 0.
    const auto others =
        static_cast<std::int64_t>(orders.outcomes.size()) - (orders.firstOrderCount > 0 ? 1 : 0);
    return std::to_string(elsewhere) + " of " +
           Plural(orders.orders, "random order", "random orders") +
           (elsewhere == 1 ? " ends" : " end") + " elsewhere than the first order" + drawn +
           ", at " + Plural(others, "other outcome", "other outcomes") + mean;
}

TextRows OrdersRows(const LaboratoryNames& names, const OrdersSummary& orders) {
    std::vector<std::string> header = ProposalHeader(names, "Orders");
    header.insert(header.end(), {"True total", "Worse off"});
    TextRows rows = {std::move(header)};
    std::int64_t listed = 0;
    // Takes the outcomes as they come, without sorting, so they must already be ordered with the
    // most frequent first.
    for (std::size_t k = 0; k < orders.outcomes.size() && k < MostFrequentEnds; ++k) {
        const OrdersOutcome& outcome = orders.outcomes[k];
        std::vector<std::string> row = {PercentText(outcome.share)};
        for (std::string& cell : DecisionCells(outcome.accepted)) row.push_back(std::move(cell));
        row.push_back(std::to_string(outcome.total));
        row.push_back(WorseOffCell(names, outcome.worseOff));
        rows.push_back(std::move(row));
        // Counts the orders shown so far, from which the last row gets its remainder.
        listed += outcome.orders;
    }
    if (orders.outcomes.size() > MostFrequentEnds) {
        // Cells between the first and the last stay blank, as the remaining ends share no single
        // decision or total.
        std::vector<std::string> row(rows.front().size(), "");
        // Worked out from counts, not from the shares above: if the listed rows hold 950 of 1000
        // orders, this is 50 / 1000 = 0.05. The casts keep the division from being cut to a whole
        // number.
        row.front() = PercentText(static_cast<double>(orders.orders - listed) /
                                  static_cast<double>(orders.orders));
        row.back() = "(" +
                     Plural(static_cast<std::int64_t>(orders.outcomes.size() - MostFrequentEnds),
                            "other end", "other ends") +
                     ")";
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace concordix
