/*
 * Joins names into an English list, in the order given, duplicates kept.
 */
#include "words.h"

#include "names.h"

namespace concordix {

std::string InWords(const std::vector<std::string>& items) {
    std::string words;
    for (std::size_t k = 0; k < items.size(); ++k) {
        // Of three items, the second follows a comma, the third "and"; no items give "".
        if (k > 0) words += k + 1 == items.size() ? " and " : ", ";
        words += items[k];
    }
    return words;
}

std::string LobbiesInWords(const NegotiationState& names, const std::vector<int>& lobbies) {
    std::vector<std::string> named;
    for (const int lobby : lobbies) named.push_back(LobbyName(names, lobby));
    return InWords(named);
}

} // namespace concordix
