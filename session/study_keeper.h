#pragma once

#include "analysis/rules_laboratory.h"
#include "analysis/run_analysis.h"
#include "session/run_record.h"
#include "session/shared_jobs.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace concordix {

// The work of a session that takes longer than a frame, done off the
// interface thread and once for everyone who asks for the same (see
// SharedJobs): the analyses of a run, the robustness studies and the rules
// laboratories. The windows follow it and show what it gives; none of them
// does any of it itself. Safe from any thread.

// A robustness study of data; names change no number.
struct StudyRequest {
    DataTable data;
    RobustnessStudy study;
};
using StudyStep = JobStep<RobustnessPart>;
// Counts samples.
using StudyFollower = JobFollower<StudyRequest, RobustnessPart>;

// The rules laboratory of data under settings; names change no number.
struct LaboratoryRequest {
    DataTable data;
    RulesSettings settings;
};
// Counts random orders.
using LaboratoryFollower = JobFollower<LaboratoryRequest, RulesAnalysis>;

// The run to analyse: a record the session made, or, with no record, the run
// that Compute would make of data (Live), recorded as coming from source.
struct RunToAnalyse {
    std::shared_ptr<const RunRecord> record;
    DataTable data;
    std::string source;
};
// What the Analysis window shows of a run: first the run's record, its power
// and what trading did to each lobby; then, in a second step, which inputs
// decide the outcome.
struct RunAnalyses {
    std::shared_ptr<const RunRecord> record;
    std::shared_ptr<const AnalyzedRun> analyzed;
    // Null until the second step.
    std::shared_ptr<const SensitivityMap> sensitivity;
};
// Counts its two steps.
using RunAnalysesFollower = JobFollower<RunToAnalyse, RunAnalyses>;

// The rules laboratories of a session, and the settings a report compares the
// rules under: the Analysis window's, once it has set them.
class RulesKeeper {
  public:
    explicit RulesKeeper(std::size_t keep = 8);

    std::optional<RulesAnalysis> finished(const DataTable& data, const RulesSettings& settings);
    // Follows the laboratory of data under settings (see SharedJobs::follow).
    LaboratoryFollower follow(const DataTable& data, const RulesSettings& settings,
                              JobStep<RulesAnalysis> step = {});

    RulesSettings reportSettings();
    void setReportSettings(const RulesSettings& settings);

  private:
    std::mutex m_mutex;
    // By majority, and the robustness study's seed.
    RulesSettings m_reportSettings{DecisionRule{}, DefaultOrders, RobustnessSettings{}.seed};
    // Last: its threads stop before anything else goes.
    SharedJobs<LaboratoryRequest, RulesAnalysis> m_laboratories;
};

class StudyKeeper {
  public:
    // Each study shares its samples among threads; of each kind of work the
    // last keep finished are kept.
    explicit StudyKeeper(int threads = EveryCore(), std::size_t keep = 8);
    StudyKeeper(const StudyKeeper&) = delete;
    StudyKeeper& operator=(const StudyKeeper&) = delete;

    // The finished study of data as study asks for it, when one is kept.
    std::optional<RobustnessPart> finished(const DataTable& data, const RobustnessStudy& study);
    // Follows the study of data as study asks for it: the one kept or under
    // way, or a new one. step, when given, is called after each step from now
    // on; for a study kept, once before this returns. The study must be sound
    // (RobustnessRequestProblem).
    StudyFollower follow(const DataTable& data, const RobustnessStudy& study, StudyStep step = {});
    // Follows the analyses of run, in two steps: the record of the same run
    // (the same record, or the same data and source) is analysed once.
    RunAnalysesFollower followRun(const RunToAnalyse& run, JobStep<RunAnalyses> step = {});
    // Both steps of the analyses of record, when they are kept.
    std::optional<RunAnalyses> finishedRun(const std::shared_ptr<const RunRecord>& record);
    // The session's rules laboratories, which the reports and the Analysis
    // window share as they share the studies.
    RulesKeeper& rules() { return m_rules; }

  private:
    int m_threads;
    RulesKeeper m_rules;
    // Last: their threads stop before anything else goes.
    SharedJobs<StudyRequest, RobustnessPart> m_studies;
    SharedJobs<RunToAnalyse, RunAnalyses> m_runs;
};

// Every analysis of a run for a report (Export, Print), put together from what
// the keeper made: both steps of its analyses, its robustness study (a sample
// at least) and its rules laboratory. Nothing is analysed again.
RunAnalysis ReportAnalysis(const RunAnalyses& run, const RobustnessPart& study,
                           const RulesAnalysis& rules);

} // namespace concordix
