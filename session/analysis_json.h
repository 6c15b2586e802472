#pragma once

#include "analysis/run_analysis.h"
#include "datafile/json_writing.h"
#include "session/run_input.h"

#include <ostream>

namespace concordix {

// {"power": {...} or null, "welfare": {...}, "sensitivity": {...},
//  "robustness": {...}}, then "rules" (RulesJson) when the analysis has
//  the laboratory: lobbies and proposals in table order, lobbies listed
// as worse off numbered from 1, shares as the shortest text of their double.
JsonDocument AnalysisJson(const RunAnalysis& analysis);

// The same, written as WriteJsonValue writes it.
void WriteAnalysisJson(std::ostream& out, const RunAnalysis& analysis);

// {"weight_share": [...] or null, "banzhaf_swings": [...], "banzhaf": [...],
//  "shapley_shubik": [...], "shapley_shubik_exact": ["421/2145", ...],
//  "method": "exact"}, swings as whole numbers in full; sampled:
// {"weight_share", "banzhaf_swings" (of the sampled coalitions), "banzhaf",
//  "banzhaf_interval": [[low, high], ...], "shapley_shubik",
//  "shapley_shubik_interval", "method": "sampled", "samples": n, "seed": s}
JsonDocument PowerJson(const CouncilPower& power);
JsonDocument PowerJson(const PowerIndices& indices);

// {"samples": n, "noise": k, "seed": s, "accepted_share": [...],
//  "total": {"mean": m, "sd": d, "min": a, "max": b}, "trading_hurt_share": x}
JsonDocument RobustnessJson(const RobustnessSummary& summary);

// A warning as "warnings" lists it: {"lobby", "proposal" (null for a
// weight), "value", "counts_as"}, or {"message"}.
JsonDocument WarningJson(const Warning& warning);

} // namespace concordix
