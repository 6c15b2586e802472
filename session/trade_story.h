#pragma once

#include "analysis/vote_trading.h"
#include "engine/council.h"
#include "session/rules_findings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace concordix {

// The first-order pairwise trades told one by one for a student: who gave way
// on what in exchange for whose vote, and who gained and who paid, judged by
// the first opinions of council, which the laboratory traded on.

// What trade did to each lobby's true satisfaction: lobby k + 1's change at
// [k]. A first-order trade turns both of its proposals: p to a's side and q
// to b's, so a lobby gains twice its first opinion on a proposal that now
// goes its way and loses as much on one that no longer does.
std::vector<std::int64_t> TradeChanges(const Council& council, const VoteTrade& trade);

// "Trade 3: Farmers' league gives way on Wind farm, in exchange for the vote of
// Shopkeepers' union on Swimming pool." (number from 1)
std::string TradeExchangeSentence(const LaboratoryNames& names, const VoteTrade& trade,
                                  std::size_t number);

// "Farmers' league +2 and Shopkeepers' union +3; Cyclists' club -7; Farmers'
// league votes against its own Wind farm.": the two traders, then every
// other lobby whose true satisfaction the trade changed, then each trader
// that cast its traded vote against a proposal it favours.
std::string TradeChangesSentence(const LaboratoryNames& names, const Council& council,
                                 const VoteTrade& trade);

// Per trade, in order: "Trade 3: " and its TradeChangesSentence.
std::vector<std::string> WhoPaidForEachTrade(const LaboratoryNames& names, const Council& council,
                                             const std::vector<VoteTrade>& trades);

// Per trade, in order: its TradeExchangeSentence, then "True satisfactions: "
// and its TradeChangesSentence.
std::vector<std::string> TradesTold(const LaboratoryNames& names, const Council& council,
                                    const std::vector<VoteTrade>& trades);

} // namespace concordix
