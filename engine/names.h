#pragma once

#include "negotiation_state.h"

#include <string>

namespace concordix {

// The names a lobby or a proposal has until the user gives it one.
std::string DefaultLobbyName(int lobby);       // "Lobby 3"
std::string DefaultProposalName(int proposal); // "Proj 7"

// The name to show: the one given, or the default when none was given.
std::string LobbyName(const NegotiationState& state, int lobby);
std::string ProposalName(const NegotiationState& state, int proposal);

} // namespace concordix
