#pragma once

#include "analysis/council_power.h"
#include "analysis/decision_rule.h"
#include "analysis/rules_laboratory.h"
#include "engine/council.h"
#include "session/run_input.h"

#include <optional>
#include <ostream>
#include <vector>

namespace concordix {

// What concordix-run prints for a council (--power, and --rules on a council
// beyond the negotiation's limits), and what the Council window exports: the
// council, its power under the rule and its laboratory when asked for. No
// negotiation is run.
struct CouncilResult {
    Council council;
    std::vector<Warning> warnings;
    DecisionRule decision;
    bool powerAsked = false;
    std::optional<CouncilPower> power; // none when a weight is negative
    bool rulesAsked = false;
    std::optional<RulesAnalysis> rules; // none when a weight is negative
};

// {"members": n, "proposals": m, "member_names": [...], "proposal_names": [...],
//  "weights": [...], "warnings": [...], "decision": {...}, "power": {...} or null,
//  "rules": {...} or null} ("power" and "rules" only when asked for), on one line.
void WriteCouncilJson(std::ostream& out, const CouncilResult& result);

} // namespace concordix
