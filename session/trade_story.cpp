/*
 * Tells vote trades in sentences: who gives way to whom, what each trade changed for the lobbies
 * by their first opinions, and where a trader votes against a proposal it favours. TradeChanges
 * works out the numbers, the sentence functions word them, and the last two functions go through a
 * list of trades. Each trade is measured on the same council, without carrying over the effect of
 * earlier ones. Trades number lobbies and proposals from 1, while Council and the vector of
 * changes start at 0.
 */
#include "session/trade_story.h"

#include "session/findings.h"

namespace concordix {

namespace {

// A negative number brings its own minus, and zero stays a bare "0".
std::string Signed(std::int64_t value) { return (value > 0 ? "+" : "") + std::to_string(value); }

std::string NamedChange(const LaboratoryNames& names, int lobby,
                        const std::vector<std::int64_t>& changes) {
    return names.lobby(lobby) + " " + Signed(changes[static_cast<std::size_t>(lobby - 1)]);
}

// First opinions, lobbies and proposals numbered from 1 as the trades number them.
int FirstOpinion(const Council& council, int lobby, int proposal) {
    return council.opinion(lobby - 1, proposal - 1);
}

// Where a trader's traded vote goes against a proposal it favours: "Farmers'
// league votes against its own Wind farm"; empty elsewhere.
std::string AgainstItsOwn(const LaboratoryNames& names, const Council& council, int giver,
                          int proposal, int receiver) {
    // Both conditions are strict: the giver must favour the proposal and the receiver oppose it.
    // An opinion of 0 on either side gives nothing to tell.
    if (FirstOpinion(council, giver, proposal) <= 0 ||
        FirstOpinion(council, receiver, proposal) >= 0) {
        return {};
    }
    return names.lobby(giver) + " votes against its own " + names.proposal(proposal);
}

} // namespace

// The change in each lobby's satisfaction, lobby 1 at index 0. The trade settles p on a's side and
// q on b's, so only the signs of those two opinions choose the outcome; an opinion of 0 there
// counts as a rejection.
std::vector<std::int64_t> TradeChanges(const Council& council, const VoteTrade& trade) {
    // Turned to its side, a proposal gains its supporters 2 |o| each and costs its opponents as
    // much.
    const bool pAccepted = FirstOpinion(council, trade.a, trade.p) > 0;
    const bool qAccepted = FirstOpinion(council, trade.b, trade.q) > 0;
    std::vector<std::int64_t> changes;
    for (int i = 1; i <= council.memberCount(); ++i) {
        const std::int64_t onP = FirstOpinion(council, i, trade.p);
        const std::int64_t onQ = FirstOpinion(council, i, trade.q);
        // If both pass, a lobby with +3 on p and -1 on q gets 2 * (3 - 1) = +4, and one with -5
        // and +1 gets 2 * (-5 + 1) = -8. If p is rejected instead, the first gets 2 * (-3 - 1) =
        // -8.
        changes.push_back(2 * ((pAccepted ? onP : -onP) + (qAccepted ? onQ : -onQ)));
    }
    return changes;
}

std::string TradeExchangeSentence(const LaboratoryNames& names, const VoteTrade& trade,
                                  std::size_t number) {
    // a casts its vote on q on b's side, and b its vote on p on a's.
    return "Trade " + std::to_string(number) + ": " + names.lobby(trade.a) + " gives way on " +
           names.proposal(trade.q) + ", in exchange for the vote of " + names.lobby(trade.b) +
           " on " + names.proposal(trade.p) + ".";
}

std::string TradeChangesSentence(const LaboratoryNames& names, const Council& council,
                                 const VoteTrade& trade) {
    const std::vector<std::int64_t> changes = TradeChanges(council, trade);
    std::string sentence =
        NamedChange(names, trade.a, changes) + " and " + NamedChange(names, trade.b, changes);
    std::vector<std::string> others;
    // The traders are named first even when their change is 0; others appear only when theirs is
    // not. The names must not count more lobbies than the council has members, or changes would be
    // read past its end.
    for (int i = 1; i <= names.lobbyCount(); ++i) {
        if (i != trade.a && i != trade.b && changes[static_cast<std::size_t>(i - 1)] != 0)
            others.push_back(NamedChange(names, i, changes));
    }
    sentence += others.empty() ? "; nobody else's changed" : "; " + InWords(others);
    // Each trader is tested on the proposal where it gives way, with the other as receiver: a on q
    // for b, then b on p for a.
    for (const std::string& own : {AgainstItsOwn(names, council, trade.a, trade.q, trade.b),
                                   AgainstItsOwn(names, council, trade.b, trade.p, trade.a)}) {
        if (!own.empty()) sentence += "; " + own;
    }
    return sentence + ".";
}

std::vector<std::string> WhoPaidForEachTrade(const LaboratoryNames& names, const Council& council,
                                             const std::vector<VoteTrade>& trades) {
    std::vector<std::string> lines;
    for (const VoteTrade& trade : trades) {
        // The number is taken from the lines already made, so the first trade is 1, as in
        // TradesTold, and the two lists can be matched.
        lines.push_back("Trade " + std::to_string(lines.size() + 1) + ": " +
                        TradeChangesSentence(names, council, trade));
    }
    return lines;
}

std::vector<std::string> TradesTold(const LaboratoryNames& names, const Council& council,
                                    const std::vector<VoteTrade>& trades) {
    std::vector<std::string> lines;
    for (const VoteTrade& trade : trades) {
        // The size is read before the new line is added, hence the one more.
        lines.push_back(TradeExchangeSentence(names, trade, lines.size() + 1) +
                        " True satisfactions: " + TradeChangesSentence(names, council, trade));
    }
    return lines;
}

} // namespace concordix
