#pragma once

#include "engine/data_table.h"
#include "engine/simulation.h"

#include <cstdint>
#include <vector>

namespace concordix::testing {

// A table written as a data file writes it: one row per lobby, its opinions
// and then its weight.
inline DataTable TableOf(const std::vector<std::vector<std::int32_t>>& rows) {
    DataTable table;
    table.lobbyCount = static_cast<std::int32_t>(rows.size());
    for (int i = 1; i <= table.lobbyCount; ++i) {
        const auto& row = rows[static_cast<std::size_t>(i - 1)];
        table.proposalCount = static_cast<std::int32_t>(row.size()) - 1;
        for (int j = 1; j <= table.proposalCount; ++j) {
            table.opinion[i][j] = row[static_cast<std::size_t>(j - 1)];
        }
        table.weight[i] = row.back();
    }
    return table;
}

// examples/three-lobbies.txt
inline DataTable ThreeLobbies() { return TableOf({{8, -1, 2}, {-1, 8, 2}, {-2, -2, 3}}); }

// examples/town-council.txt
inline DataTable TownCouncil() {
    return TableOf({{4, 2, 9, -3, 5, 1, -6, 0, -4, 6, 10},
                    {7, 4, -5, 3, -8, 9, 6, 7, 5, -2, 10},
                    {8, 3, -9, 10, -1, 6, -5, 2, 3, 4, 2},
                    {-8, 1, 10, -7, 2, -1, 9, 0, -2, -5, 2},
                    {1, 10, 3, 2, -2, 5, 0, 4, 0, 2, 2},
                    {7, -3, -8, 9, -9, 10, -10, 2, 4, 8, 3},
                    {5, 6, -2, 4, 1, 6, 3, 10, 2, 1, 6},
                    {-3, 2, 6, -1, 10, -6, 8, 3, -1, 5, 4}});
}

// A table committed as "Compute" commits it and run, with its log.
struct CompletedRun {
    explicit CompletedRun(const DataTable& table) {
        core.LobbyCount = table.lobbyCount;
        core.ProposalCount = table.proposalCount;
        CommitData(core, table);
        runAgain();
    }

    // Runs again on the opinions the last run left, without a new commit.
    void runAgain() {
        SilentReporter reporter;
        RunNegotiation(core, reporter, &log);
    }

    NegotiationCore core;
    ExchangeLog log;
};

} // namespace concordix::testing
