#pragma once

#include "run_analysis.h"

#include <ostream>

namespace concordix {

// {"power": {...} or null, "welfare": {...}, "sensitivity": {...},
//  "robustness": {...}}, then "rules" (WriteRulesJson) when the analysis has
//  the laboratory: lobbies and proposals in table order, lobbies listed
// as worse off numbered from 1, shares as the shortest text of their double.
void WriteAnalysisJson(std::ostream& out, const RunAnalysis& analysis);

// {"weight_share": [...] or null, "banzhaf_swings": [...], "banzhaf": [...],
//  "shapley_shubik": [...]}
void WritePowerJson(std::ostream& out, const PowerIndices& indices);

// {"samples": n, "noise": k, "seed": s, "accepted_share": [...],
//  "total": {"mean": m, "sd": d, "min": a, "max": b}, "trading_hurt_share": x}
void WriteRobustnessJson(std::ostream& out, const RobustnessSummary& summary);

} // namespace concordix
