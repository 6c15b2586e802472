#include "run_analysis.h"

#include "simulation.h"

#include <algorithm>
#include <thread>
#include <variant>

namespace concordix {

namespace {

// The first step shows something within a frame or two; each next one doubles.
inline constexpr std::int64_t FirstStepSamples = 1000;

} // namespace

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

AnalyzedRun AnalyzeRun(const NegotiationState& run, const DataTable& data) {
    return {run, data, AnalyzePower(data), AnalyzeWelfare(run, run.Log)};
}

bool ComputeRobustnessInSteps(const DataTable& data, const RobustnessSettings& settings,
                              std::int64_t samples, int threads, std::stop_token stop,
                              const std::function<void(const RobustnessPart&)>& stepDone) {
    std::optional<RobustnessPart> done;
    for (std::int64_t step = FirstStepSamples, first = 0; first < samples || !done; step *= 2) {
        const SampleRange range{first, std::min(step, samples - first)};
        std::optional<RobustnessPart> part =
            ComputeRobustness(data, settings, range, threads, stop);
        if (!part) return false;
        if (done) {
            const RobustnessPart parts[] = {*done, *part};
            // Parts of one study that follow each other always merge.
            part = std::get<RobustnessPart>(MergeParts(parts));
        }
        done = std::move(part);
        first = range.end();
        stepDone(*done);
    }
    return true;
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
