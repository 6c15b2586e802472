#pragma once

#include "engine/data_table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace concordix {

// A council of any size: the members' weights and their opinions on the
// proposals. The program's own negotiation keeps its 8 x 10, 8-bit data
// model; the power analysis and the rules laboratory take councils.

inline constexpr int MaxCouncilMembers = 10000;
inline constexpr int MaxCouncilProposals = 1000;
inline constexpr std::int64_t MaxMemberWeight = 1'000'000'000'000'000; // 10^15
// A council's opinions are whole numbers in this range.
inline constexpr int LowestCouncilOpinion = -128;
inline constexpr int HighestCouncilOpinion = 127;

struct Council {
    // Members and proposals numbered from 0 here; "" is the default name.
    std::vector<std::string> memberNames;
    std::vector<std::string> proposalNames;
    std::vector<std::int64_t> weights;
    // Row by row: member m's opinion on proposal p at [m * proposalCount() + p].
    // 16 bits, so that a classic table's opinions, kept at 16 bits, fit as they are.
    std::vector<std::int16_t> opinions;

    int memberCount() const { return static_cast<int>(weights.size()); }
    int proposalCount() const { return static_cast<int>(proposalNames.size()); }
    std::int16_t opinion(int member, int proposal) const {
        return opinions[static_cast<std::size_t>(member) *
                            static_cast<std::size_t>(proposalCount()) +
                        static_cast<std::size_t>(proposal)];
    }
    // The name shown for member m (from 0): the one given or "Lobby m+1".
    std::string memberName(int member) const;
    std::string proposalName(int proposal) const;

    friend bool operator==(const Council&, const Council&) = default;
};

// The council a classic table is: its opinions and weights as "Compute"
// stores them (opinions at 16 bits, weights at 8, so 200 counts as -56), and
// its names.
Council CouncilOf(const DataTable& table);

// Whether a council fits the program's own negotiation: at most 8 members and
// 10 proposals, a proposal at least, every weight and opinion within -128..127.
bool FitsClassicTable(const Council& council);

// The classic table of a council that fits one (FitsClassicTable).
DataTable ClassicTableOf(const Council& council);

} // namespace concordix
