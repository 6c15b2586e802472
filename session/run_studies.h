#pragma once

#include "analysis/robustness.h"
#include "analysis/rules_laboratory.h"
#include "analysis/run_analysis.h"
#include "engine/data_table.h"
#include "session/run_record.h"

#include <optional>
#include <stop_token>
#include <string>
#include <system_error>

namespace concordix {

// The analyses of one run made at once, on threads, for the runner and the
// Python module; the windows follow the same work through the study keeper.

// What the study or the random orders say when one of their threads cannot
// start: "cannot run the robustness study on 4 threads: <the system's reason>".
std::string StudyThreadsFailure(int threads, const std::system_error& error);
std::string OrdersThreadsFailure(int threads, const std::system_error& error);

// The analysis of the recorded run, its robustness study shared among
// threads (at least one); nothing when stop is requested first. The
// study must be sound and ask for a sample at least. A thread that cannot
// start throws its std::system_error.
std::optional<RunAnalysis> AnalyzeRunStudy(const RunRecord& record, const RobustnessStudy& study,
                                           int threads, std::stop_token stop = {});

// The rules laboratory of table, its random orders shared among threads (at
// least one); nothing when stop is requested first. The request must be sound.
std::optional<RulesAnalysis> AnalyzeRunRules(const DataTable& table, const RulesSettings& settings,
                                             int threads, std::stop_token stop = {});

} // namespace concordix
