#include "names.h"

namespace concordix {

std::string DefaultLobbyName(int lobby) { return "Lobby " + std::to_string(lobby); }

std::string DefaultProposalName(int proposal) { return "Proj " + std::to_string(proposal); }

std::string LobbyName(const NegotiationState& state, int lobby) {
    const std::string& given = state.LobbyName[lobby];
    return given.empty() ? DefaultLobbyName(lobby) : given;
}

std::string ProposalName(const NegotiationState& state, int proposal) {
    const std::string& given = state.ProposalName[proposal];
    return given.empty() ? DefaultProposalName(proposal) : given;
}

} // namespace concordix
