#pragma once

#include "analysis/power.h"
#include "analysis/robustness.h"
#include "analysis/rules_laboratory.h"
#include "analysis/sensitivity.h"
#include "analysis/welfare.h"
#include "engine/data_table.h"
#include "engine/negotiation_state.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace concordix {

inline constexpr std::int64_t DefaultSamples = 10000;
// More threads than any machine has cores would only cost memory: each
// keeps its own counts of the totals.
inline constexpr int MaxThreads = 1024;

// A thread for each core of the machine, within 1 to MaxThreads.
int EveryCore();

// A robustness study of samples 0 to samples - 1.
struct RobustnessStudy {
    RobustnessSettings settings;
    std::int64_t samples = DefaultSamples;
};

// Every analysis of one run: who holds the power, what trading did to each
// lobby, which inputs decide the outcome, and how sure it is under noise.
struct RunAnalysis {
    PowerAnalysis power;
    WelfareAnalysis welfare;
    SensitivityMap sensitivity;
    RobustnessSummary robustness;
    // The council under other rules, for a report; the runner prints it apart.
    std::optional<RulesAnalysis> rules;
};

// The run "Compute" makes of data, made on a state of its own by a run that
// shows nothing: no message, no progress, no score.
NegotiationState RunOnCopy(const DataTable& data);

// What the Analysis window shows of a run at once: who holds the power in its
// vote and what trading did to each lobby.
struct AnalyzedRun {
    NegotiationState run; // with its log
    DataTable data;       // what it was run on, as given
    PowerAnalysis power;
    WelfareAnalysis welfare;
};

AnalyzedRun AnalyzeRun(const NegotiationState& run, const DataTable& data);

// The steps of a study in steps: the first shows something within a frame or
// two, each next one is twice as large, up to MaxStepSamples, so that even a
// study of millions of samples shows the part done at least once a second (a
// step of the largest table takes well under that: see analysis_bench).
inline constexpr std::int64_t FirstStepSamples = 1000;
inline constexpr std::int64_t MaxStepSamples = 16384;

// The ranges of the steps of a study of samples samples (from 0), in order;
// one empty range when samples is 0.
std::vector<SampleRange> StudySteps(std::int64_t samples);

// A robustness study of samples samples (from 0) made in StudySteps, so that
// a window can show it filling in: after each step, stepDone gets the part of
// every sample done so far. The last part is the one a single study gives.
// Adds the number of samples done to samplesDone, when given, as they are
// done, within a step too. Returns false when stopped first. The request must
// be sound.
bool ComputeRobustnessInSteps(const DataTable& data, const RobustnessSettings& settings,
                              std::int64_t samples, int threads, std::stop_token stop,
                              const std::function<void(const RobustnessPart&)>& stepDone,
                              std::atomic<std::int64_t>* samplesDone = nullptr);

// Analyses run, the run "Compute" made of data, with the study shared among
// threads. The study must be sound (RobustnessRequestProblem) and ask for a
// sample at least.
RunAnalysis AnalyzeEverything(const NegotiationState& run, const DataTable& data,
                              const RobustnessStudy& study, int threads);
// The same with the study already made: a part of data that holds a sample at least.
RunAnalysis AnalyzeEverything(const NegotiationState& run, const DataTable& data,
                              const RobustnessPart& study);
// And with the rules laboratory of data, for a report.
RunAnalysis AnalyzeEverything(const NegotiationState& run, const DataTable& data,
                              const RobustnessPart& study, const RulesAnalysis& rules);

} // namespace concordix
