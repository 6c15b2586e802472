/*
 * Checks the two counts and cuts them down to what the classic table holds, telling the user of
 * each cut.
 */
#include "engine/count_limits.h"

namespace concordix {

std::optional<NegativeCount> FindNegativeCount(std::int32_t lobbyCount,
                                               std::int32_t proposalCount) {
    // Proposals are looked at first, so they are the ones reported when both counts are negative.
    if (proposalCount < 0) return NegativeCount{CountKind::Proposals, proposalCount};
    if (lobbyCount < 0) return NegativeCount{CountKind::Lobbies, lobbyCount};
    return std::nullopt;
}

std::optional<NegativeCount> LimitCounts(std::int32_t& lobbyCount, std::int32_t& proposalCount,
                                         const std::function<void(std::string_view)>& tell) {
    // Must come before the cuts: on a negative count both values stay unchanged and tell is not
    // called.
    if (const auto negative = FindNegativeCount(lobbyCount, proposalCount)) return negative;
    if (proposalCount > MaxProposals) {
        tell(TooManyProposalsMessage);
        proposalCount = MaxProposals;
    }
    if (lobbyCount > MaxLobbies) {
        tell(TooManyLobbiesMessage);
        lobbyCount = MaxLobbies;
    }
    return std::nullopt;
}

} // namespace concordix
