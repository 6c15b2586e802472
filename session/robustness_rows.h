#pragma once

#include "analysis/robustness.h"
#include "session/findings.h"
#include "session/rules_findings.h"

namespace concordix {

// The numbers of the robustness chart as a table (see TextRows): a row per
// proposal, its name, the share of the samples whose After accepts it, and
// the Wilson 95 % interval of that share: "42.0%", "41.0% to 43.0%".
TextRows PassRows(const RunNames& names, const RobustnessPart& part);

} // namespace concordix
