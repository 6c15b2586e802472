/*
 * Runs a negotiation on a state of its own and gathers the analyses of a run into one result. A
 * robustness study is computed whole, or in growing steps whose parts are merged as they come. The
 * AnalyzeEverything overloads build on the one that takes a finished part. Nothing is kept between
 * calls.
 */
#include "analysis/run_analysis.h"

#include "engine/simulation.h"

#include <algorithm>
#include <thread>
#include <variant>

namespace concordix {

int EveryCore() {
    // hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into 1.
    return static_cast<int>(
        std::clamp(std::thread::hardware_concurrency(), 1U, static_cast<unsigned>(MaxThreads)));
}

NegotiationState RunOnCopy(const DataTable& data) {
    NegotiationState run;
    // The data must be in the state before the negotiation runs on it.
    CommitData(run, data);
    SilentReporter reporter;
    RunNegotiation(run, reporter);
    return run;
}

AnalyzedRun AnalyzeRun(const NegotiationState& run, const DataTable& data) {
    return {run, data, AnalyzePower(data), AnalyzeWelfare(run, run.Log)};
}

std::vector<SampleRange> StudySteps(std::int64_t samples) {
    std::vector<SampleRange> steps;
    std::int64_t first = 0;
    // For 10000 samples the counts are 1000, 2000, 4000 and 3000, the last cut to what remains.
    // With 0 samples, steps.empty() still lets one pass through, giving {0, 0}.
    for (std::int64_t step = FirstStepSamples; first < samples || steps.empty();
         step = std::min(2 * step, MaxStepSamples)) {
        steps.push_back({first, std::min(step, samples - first)});
        first = steps.back().end();
    }
    return steps;
}

bool ComputeRobustnessInSteps(const DataTable& data, const RobustnessSettings& settings,
                              std::int64_t samples, int threads, std::stop_token stop,
                              const std::function<void(const RobustnessPart&)>& stepDone,
                              std::atomic<std::int64_t>* samplesDone) {
    std::optional<RobustnessPart> done;
    for (const SampleRange& range : StudySteps(samples)) {
        std::optional<RobustnessPart> part =
            ComputeRobustness(data, settings, range, threads, stop, samplesDone);
        // The steps finished before a stop have already gone to stepDone; this one never does.
        if (!part) return false;
        if (done) {
            const RobustnessPart parts[] = {*done, *part};
            // Parts of one study that follow each other always merge.
            part = std::get<RobustnessPart>(MergeParts(parts));
        }
        done = std::move(part);
        // Called between steps, so a slow stepDone delays the next one. The next step overwrites
        // done, so a callback that keeps the part must copy it.
        stepDone(*done);
    }
    return true;
}

RunAnalysis AnalyzeEverything(const NegotiationState& run, const DataTable& data,
                              const RobustnessStudy& study, int threads) {
    const std::optional<RobustnessPart> part =
        ComputeRobustness(data, study.settings, {0, study.samples}, threads);
    // Never stopped.
    return AnalyzeEverything(run, data, *part);
}

RunAnalysis AnalyzeEverything(const NegotiationState& run, const DataTable& data,
                              const RobustnessPart& study) {
    RunAnalysis analysis;
    analysis.power = AnalyzePower(data);
    analysis.welfare = AnalyzeWelfare(run, run.Log);
    analysis.sensitivity = AnalyzeSensitivity(data);
    // The study holds a sample at least.
    analysis.robustness = *SummarizeRobustness(study);
    return analysis;
}

RunAnalysis AnalyzeEverything(const NegotiationState& run, const DataTable& data,
                              const RobustnessPart& study, const RulesAnalysis& rules) {
    RunAnalysis analysis = AnalyzeEverything(run, data, study);
    analysis.rules = rules;
    return analysis;
}

} // namespace concordix
