#pragma once

#include "analysis/council_power.h"
#include "engine/council.h"

#include <QString>

#include <memory>

class QChartView;

namespace concordix {

// Up to this many members, each one's power stands as bars beside its share
// of the weight; beyond, as points against the diagonal where power would
// equal weight.
inline constexpr int MostMembersAsBars = 40;

// Replaces what view shows with the power of council's members against
// their shares of the weight: bars side by side, or a scatter with the
// diagonal. Each member is named on hover, and the view's accessible
// description tells each member's numbers (or, for a council too large to
// be read out, where the table lists them).
void ShowPowerChart(QChartView& view, const std::shared_ptr<const Council>& council,
                    const CouncilPower& power);

// The same numbers in words, one member a line, for screen readers and the
// page; at most MostMembersAsBars members.
QString PowerPointsInWords(const Council& council, const CouncilPower& power);

} // namespace concordix
