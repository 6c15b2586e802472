#pragma once

#include "analysis/robustness.h"
#include "session/findings.h"
#include "session/rules_findings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace concordix {

// The numbers of the robustness chart as a table (see TextRows): a row per
// proposal, its name, the share of the samples whose After accepts it, and
// the Wilson 95 % interval of that share: "42.0%", "41.0% to 43.0%".
TextRows PassRows(const RunNames& names, const RobustnessPart& part);

// What the Analysis window shows of a study as it fills in: its summary, the
// rows of its chart and its findings (complete once the part holds every
// sample asked for). Nothing before the part holds a sample.
struct RobustnessShown {
    RobustnessSummary summary;
    TextRows passRows;
    std::vector<std::string> findings;
};
std::optional<RobustnessShown> ShowRobustness(const RunNames& names, const RobustnessPart& part,
                                              std::int64_t samplesAsked);

} // namespace concordix
