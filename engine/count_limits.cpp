#include "count_limits.h"

#include "negotiation_state.h"

namespace concordix {

void LimitCounts(std::int32_t& lobbyCount, std::int32_t& proposalCount,
                 const std::function<void(std::string_view)>& tell) {
    if (proposalCount > MaxProposals) {
        tell(TooManyProposalsMessage);
        proposalCount = MaxProposals;
    }
    if (lobbyCount > MaxLobbies) {
        tell(TooManyLobbiesMessage);
        lobbyCount = MaxLobbies;
    }
}

} // namespace concordix
