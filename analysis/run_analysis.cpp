#include "run_analysis.h"

#include "simulation.h"

#include <algorithm>
#include <thread>

namespace concordix {

int EveryCore() {
    return static_cast<int>(
        std::clamp(std::thread::hardware_concurrency(), 1U, static_cast<unsigned>(MaxThreads)));
}

NegotiationState RunOnCopy(const DataTable& data) {
    NegotiationState run;
    CommitData(run, data);
    SilentReporter reporter;
    RunNegotiation(run, reporter);
    return run;
}

RunAnalysis AnalyzeEverything(const NegotiationState& run, const DataTable& data,
                              const RobustnessStudy& study, int threads) {
    RunAnalysis analysis;
    analysis.power = AnalyzePower(data);
    analysis.welfare = AnalyzeWelfare(run, run.Log);
    analysis.sensitivity = AnalyzeSensitivity(data);
    const std::optional<RobustnessPart> part =
        ComputeRobustness(data, study.settings, {0, study.samples}, threads);
    // Never stopped, and the study asks for a sample at least.
    analysis.robustness = *SummarizeRobustness(*part);
    return analysis;
}

} // namespace concordix
