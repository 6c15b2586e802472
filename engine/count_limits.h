#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace concordix {

// The most lobbies and proposals the negotiation and its windows take.
inline constexpr int MaxLobbies = 8;
inline constexpr int MaxProposals = 10;

inline constexpr std::string_view TooManyProposalsMessage =
    "No more than 10 Projects ! I rectify !";
inline constexpr std::string_view TooManyLobbiesMessage = "No more than 8 Lobbies ! I rectify !";

enum class CountKind { Lobbies, Proposals };

struct NegativeCount {
    CountKind kind;
    std::int32_t value;
};

// The count that is negative, proposals checked first, as the main window
// converts them first.
std::optional<NegativeCount> FindNegativeCount(std::int32_t lobbyCount, std::int32_t proposalCount);

// The rules every way into the program applies to the counts. A negative
// count is refused and neither count changes (proposals are checked first,
// as the main window converts them first); otherwise each count above its
// limit is kept at MaxLobbies or MaxProposals, and the user is told of each
// cut in the main window's order: proposals first.
[[nodiscard]] std::optional<NegativeCount>
LimitCounts(std::int32_t& lobbyCount, std::int32_t& proposalCount,
            const std::function<void(std::string_view)>& tell);

} // namespace concordix
