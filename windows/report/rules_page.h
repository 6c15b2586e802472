#pragma once

#include "analysis/power.h"
#include "analysis/rules_laboratory.h"
#include "session/run_record.h"

#include <optional>

class QPainter;
class QRectF;

namespace concordix {

// The report's comparison of rules: the outcome of each trading rule side by
// side, the paradox and the path dependence in words, where the random
// orders end, and each lobby's power under the decision rule beside its
// power by majority (majority, absent when a weight is negative); lobbies
// and proposals by the names of record's run.
void DrawRulesPage(QPainter& painter, const QRectF& area, const RunRecord& record,
                   const RulesAnalysis& rules, const std::optional<PowerIndices>& majority);

} // namespace concordix
