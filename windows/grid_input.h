#pragma once

#include "data_table.h"

#include <QPoint>
#include <QString>

#include <cstdint>

class QLineEdit;

namespace concordix {

class StringGrid;

// The integer in a count box; throws InputError naming the box and its text.
std::int32_t BoxInteger(const QString& text, const QString& boxName);

// Converts every opinion cell (proposal, lobby) and every weight cell (1, lobby)
// in use before anything is stored. Cells that are not integers are marked in
// their grid and an InputError names the first of them, so that the caller
// stores nothing.
DataTable ReadDataGrids(StringGrid& opinions, StringGrid& weights, int lobbyCount,
                        int proposalCount);

// Sizes the opinion and weight grids for the counts and writes their headers;
// value cells keep their texts.
void PrepareDataGrids(StringGrid& opinions, StringGrid& weights, int lobbyCount, int proposalCount);

// A press in grid makes its current cell the window's shared cell and shows the
// cell's text in box; box's change handler then writes that text back.
void TakeCurrentCell(const StringGrid& grid, QPoint& sharedCell, QLineEdit& box);

QString ProposalHeader(int proposal);
QString LobbyHeader(int lobby);
inline const QString WeightsHeader = QStringLiteral("WEIGHTS ");

} // namespace concordix
