#pragma once

#include "data_table.h"
#include "negotiation_state.h"
#include "power.h"
#include "robustness.h"
#include "run_analysis.h"
#include "welfare.h"

#include <cstdint>
#include <functional>
#include <stop_token>

namespace concordix {

// What the Analysis window shows of a run at once: who holds the power in its
// vote and what trading did to each lobby.
struct AnalyzedRun {
    NegotiationState run; // with its log
    DataTable data;       // what it was run on, as given
    PowerAnalysis power;
    WelfareAnalysis welfare;
};

AnalyzedRun AnalyzeRun(const NegotiationState& run, const DataTable& data);

// A robustness study of samples samples (from 0) made in steps that grow, so
// that a window can show it filling in: after each step, stepDone gets the
// part of every sample done so far. The last part is the one a single study
// gives. Returns false when stopped first. The request must be sound.
bool ComputeRobustnessInSteps(const DataTable& data, const RobustnessSettings& settings,
                              std::int64_t samples, int threads, std::stop_token stop,
                              const std::function<void(const RobustnessPart&)>& stepDone);

} // namespace concordix
