/*
 * Converts between the classic table, whose slots are numbered from 1, and a council, whose
 * members and proposals are numbered from 0. Going to a council narrows the values. The way back
 * needs FitsClassicTable to have said yes first, since ClassicTableOf does not check sizes or
 * ranges.
 */
#include "engine/council.h"

#include "engine/fixed_width.h"
#include "engine/names.h"

#include <algorithm>

namespace concordix {

std::string Council::memberName(int member) const {
    const std::string& given = memberNames[static_cast<std::size_t>(member)];
    return given.empty() ? DefaultLobbyName(member + 1) : given;
}

std::string Council::proposalName(int proposal) const {
    const std::string& given = proposalNames[static_cast<std::size_t>(proposal)];
    return given.empty() ? DefaultProposalName(proposal + 1) : given;
}

Council CouncilOf(const DataTable& table) {
    Council council;
    for (int j = 1; j <= table.proposalCount; ++j) {
        // Copied as stored, so an empty name stays empty and memberName or proposalName puts in
        // the default when asked.
        council.proposalNames.push_back(table.proposalName[j]);
    }
    for (int i = 1; i <= table.lobbyCount; ++i) {
        council.memberNames.push_back(table.lobbyName[i]);
        council.weights.push_back(Low8(table.weight[i]));
        for (int j = 1; j <= table.proposalCount; ++j) {
            // Appending whole rows in member order is what makes the index in Council::opinion
            // right. An opinion of 300 stays 300 here, and FitsClassicTable then refuses the
            // council.
            council.opinions.push_back(Low16(table.opinion[i][j]));
        }
    }
    return council;
}

bool FitsClassicTable(const Council& council) {
    const auto inByte = [](std::int64_t value) {
        return value >= LowestCouncilOpinion && value <= HighestCouncilOpinion;
    };
    // A council without members passes, one without proposals does not. The opinion bounds serve
    // for the weights too.
    return council.memberCount() <= MaxLobbies && council.proposalCount() <= MaxProposals &&
           council.proposalCount() > 0 &&
           std::all_of(council.weights.begin(), council.weights.end(), inByte) &&
           std::all_of(council.opinions.begin(), council.opinions.end(), inByte);
}

DataTable ClassicTableOf(const Council& council) {
    DataTable table;
    table.lobbyCount = council.memberCount();
    table.proposalCount = council.proposalCount();
    for (int j = 1; j <= table.proposalCount; ++j) {
        table.proposalName[j] = council.proposalNames[static_cast<std::size_t>(j - 1)];
    }
    for (int i = 1; i <= table.lobbyCount; ++i) {
        table.lobbyName[i] = council.memberNames[static_cast<std::size_t>(i - 1)];
        // The cast from 64 bits loses nothing for a council that fits, whose weights lie within
        // -128..127.
        table.weight[i] =
            static_cast<std::int32_t>(council.weights[static_cast<std::size_t>(i - 1)]);
        for (int j = 1; j <= table.proposalCount; ++j) {
            table.opinion[i][j] = council.opinion(i - 1, j - 1);
        }
    }
    return table;
}

} // namespace concordix
