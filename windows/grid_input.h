#pragma once

#include "data_table.h"

#include <QString>

#include <cstdint>

namespace concordix {

class StringGrid;

// The integer in a count box; throws InputError naming the box and its text.
std::int32_t BoxInteger(const QString& text, const QString& boxName);

// Converts every opinion cell (proposal, lobby) and every weight cell (1, lobby)
// in use before anything is stored. Cells that are not integers are marked in
// their grid and an InputError names the first of them, so that the caller
// stores nothing.
DataTable ReadDataGrids(StringGrid& opinions, StringGrid& weights, int lobbyCount, int proposalCount);

// Sizes the opinion and weight grids for the counts and writes their headers;
// value cells keep their texts.
void PrepareDataGrids(StringGrid& opinions, StringGrid& weights, int lobbyCount, int proposalCount);

QString ProposalHeader(int proposal);
QString LobbyHeader(int lobby);
inline const QString WeightsHeader = QStringLiteral("WEIGHTS ");

} // namespace concordix
