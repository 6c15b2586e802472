#pragma once

#include "analysis/rules_laboratory.h"
#include "datafile/json_writing.h"

#include <ostream>

namespace concordix {

// The rules laboratory as the runner's "rules" field and Export's
// analysis.json write it, or null when it is not defined:
// {"decision": {"rule": "quota", "share": [2, 3]}, "power": {...},
//  "outcomes": {"sincere": o, "program": o or null, "pairwise": o with
//               "trades": [{"a": 1, "p": 6, "b": 2, "q": 2}, ...], "efficient": o},
//  "orders": {"orders": n, "seed": s, "outcomes": [{"accepted": [...],
//             "share": x, "total": t, "worse_off": [...]}, ...],
//             "mean_total": m, "first_order_share": x} or null,
//  "paradox": {"worse_off": [...], "every_lobby": b}}
// where o is {"accepted": [...], "true_satisfaction": [...], "total": t,
// "worse_off": [...]}, lobbies numbered from 1, shares as written.
JsonDocument RulesJson(const RulesAnalysis& analysis);

// {"rule": "majority"}, {"rule": "quota", "share": [N, D]} or {"rule":
// "double", "lobbies": [N1, D1], "weight": [N2, D2]} with "block": K when the
// rule has a blocking minority; the shares as written.
JsonDocument DecisionJson(const DecisionRule& rule);

// The same, written as WriteJsonValue writes it.
void WriteRulesJson(std::ostream& out, const RulesAnalysis& analysis);

} // namespace concordix
