#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace concordix {

inline constexpr std::string_view TooManyProposalsMessage = "No more than 10 Projects ! I rectify !";
inline constexpr std::string_view TooManyLobbiesMessage = "No more than 8 Lobbies ! I rectify !";

// Brings the counts down to MaxLobbies and MaxProposals, telling the user of
// each cut in the main window's order: proposals first.
void LimitCounts(std::int32_t& lobbyCount, std::int32_t& proposalCount,
                 const std::function<void(std::string_view)>& tell);

} // namespace concordix
