/*
 * Works out the votes and satisfactions that an opinion matrix leads to and lays them out as a
 * grid. The matrix is passed apart from the state, which supplies counts, weights and names, so
 * one state can serve several matrices. The grid's cells are filled from the same summary that is
 * returned.
 */
#include "engine/result_table.h"

#include "engine/data_table.h"
#include "engine/fixed_width.h"
#include "engine/names.h"
#include "engine/rules.h"

#include <string>

namespace concordix {

// With weights 10, 20 and 5 and opinions 3, -2 and 0 on one proposal, the vote is 10 - 20 = -10:
// not accepted. The satisfactions are -3, 2 and 0, so the total is -1.
ResultSummary SummarizeResult(const NegotiationCore& state, const OpinionMatrix& opinions) {
    ResultSummary summary;
    for (int j = 1; j <= state.ProposalCount; ++j) {
        std::int16_t vote = 0;
        for (int i = 1; i <= state.LobbyCount; ++i) {
            const std::int16_t opinion = opinions[i][j];
            if (opinion < 0) vote = Low16(vote - state.Weight[i]);
            if (opinion > 0) vote = Low16(vote + state.Weight[i]);
        }
        summary.vote[j] = vote;
    }
    for (int i = 1; i <= state.LobbyCount; ++i) {
        // Needs the finished votes of all proposals, hence a second pass; a vote of 0 opposes
        // nobody, so each opinion there adds its magnitude.
        summary.satisfaction[i] = LobbySatisfaction(opinions, summary.vote, i, state.ProposalCount);
        summary.total = Low16(summary.total + summary.satisfaction[i]);
    }
    return summary;
}

ResultSummary BuildResultTable(const NegotiationState& state, TextGrid& grid,
                               const OpinionMatrix& opinions, int lastColumnWidth,
                               std::string_view acceptedLabel) {
    const int lobbies = state.LobbyCount;
    const int proposals = state.ProposalCount;
    const int lastColumn = proposals + 1;
    const int acceptedRow = lobbies + 1;
    const ResultSummary summary = SummarizeResult(state, opinions);

    // Two more than the lobbies: the header row 0 and the accepted row.
    grid.setRowCount(lobbies + 2);
    grid.setColumnCount(proposals + 2);
    // Every column is set anew, so that no width stays from a table of other counts.
    for (int column = 1; column < lastColumn; ++column) grid.setColumnWidth(column, 0);
    grid.setColumnWidth(0, 60);
    grid.setColumnWidth(lastColumn, lastColumnWidth);
    grid.setCell(lastColumn, 0, "Satisfaction");
    // The lobby headers and the accepted label are written per proposal, so a
    // table without proposals has none.
    for (int j = 1; j <= proposals; ++j) {
        grid.setCell(j, 0, ProposalName(state, j));
        for (int i = 1; i <= lobbies; ++i) {
            grid.setCell(0, i, LobbyName(state, i));
            grid.setCell(j, i, DisplayText(opinions[i][j]));
        }
        grid.setCell(0, acceptedRow, std::string(acceptedLabel));
        grid.setCell(j, acceptedRow, summary.accepted(j) ? "YES" : "NO");
    }
    for (int i = 1; i <= lobbies; ++i) {
        grid.setCell(lastColumn, i, DisplayText(summary.satisfaction[i]));
    }
    grid.setCell(lastColumn, acceptedRow, "Tot = " + DisplayText(summary.total));
    return summary;
}

} // namespace concordix
