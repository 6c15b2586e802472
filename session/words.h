#pragma once

#include "negotiation_state.h"

#include <string>
#include <vector>

namespace concordix {

// "A", "A and B", "A, B and C".
std::string InWords(const std::vector<std::string>& items);

// The lobbies (numbered from 1) by name, in words.
std::string LobbiesInWords(const NegotiationState& names, const std::vector<int>& lobbies);

} // namespace concordix
