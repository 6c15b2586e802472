/*
 * Supplies the three kinds of shared job with their rule for "the same request" and their work,
 * and puts their results together for a report. A follow call finds or starts a job through
 * SharedJobs; the work then runs on the job's thread, counts its progress in done, publishes what
 * it has and returns false when stopped, so that an unfinished job is not kept. The keepers' own
 * methods mostly turn their arguments into requests.
 */
#include "session/study_keeper.h"

#include <stdexcept>
#include <string>

namespace concordix {

namespace {

// What a study's or a laboratory's numbers depend on: names do not count.
bool SameData(const DataTable& a, const DataTable& b) {
    // The sizes must agree before the loops, which run over a's counts and read b at the same
    // places. Cells outside the counts are not compared, so leftovers there do not make a new
    // study.
    if (a.lobbyCount != b.lobbyCount || a.proposalCount != b.proposalCount) return false;
    for (int i = 1; i <= a.lobbyCount; ++i) {
        if (a.weight[i] != b.weight[i]) return false;
        for (int j = 1; j <= a.proposalCount; ++j) {
            if (a.opinion[i][j] != b.opinion[i][j]) return false;
        }
    }
    return true;
}

bool SameStudy(const StudyRequest& a, const StudyRequest& b) {
    // The cheap comparisons come first; the tables are walked only when the settings agree.
    return a.study.samples == b.study.samples && a.study.settings.seed == b.study.settings.seed &&
           a.study.settings.noise == b.study.settings.noise && SameData(a.data, b.data);
}

bool SameLaboratory(const LaboratoryRequest& a, const LaboratoryRequest& b) {
    return a.settings == b.settings && SameData(a.data, b.data);
}

// The names of a run are shown with its analyses, so they count here.
bool SameRun(const RunToAnalyse& a, const RunToAnalyse& b) {
    // Records are compared by identity, not content: two records of equal runs are two requests,
    // and a request with a record never matches one without.
    if (a.record || b.record) return a.record == b.record;
    return a.data == b.data && a.source == b.source;
}

bool MakeLaboratory(SharedJob<LaboratoryRequest, RulesAnalysis>& job) {
    std::optional<RulesAnalysis> made = AnalyzeRulesUnlessStopped(
        job.request.data, job.request.settings, EveryCore(), job.stop.get_token(),
        [&job](std::int64_t orders) { job.done.store(orders); });
    // Nothing is published on a stop, so followers never see a partial laboratory.
    if (!made) return false;
    // Set before publishing, so that a follower reading its progress from the step already finds
    // the total.
    job.done.store(job.total);
    job.publish(*made, true);
    return true;
}

bool AnalyzeRunInSteps(SharedJob<RunToAnalyse, RunAnalyses>& job) {
    const std::stop_token stop = job.stop.get_token();
    const RunToAnalyse& run = job.request;
    RunAnalyses analyses;
    analyses.record = run.record ? run.record : RecordSilentRun(run.data, run.source);
    analyses.analyzed = std::make_shared<const AnalyzedRun>(
        AnalyzeRun(analyses.record->run, analyses.record->data));
    // The analyses take no stop token, so a stop is noticed between them: the one under way is
    // completed, then thrown away.
    if (stop.stop_requested()) return false;
    job.done.store(1);
    // Sensitivity is still null here; followers can show the record, power and welfare while the
    // slower part is pending.
    job.publish(analyses, false);
    // Replaces the pointer in the local copy only; what the first step published is left as it
    // was.
    analyses.sensitivity =
        std::make_shared<const SensitivityMap>(AnalyzeSensitivity(analyses.record->data));
    if (stop.stop_requested()) return false;
    job.done.store(2);
    job.publish(analyses, true);
    return true;
}

} // namespace

RulesKeeper::RulesKeeper(std::size_t keep) : m_laboratories(SameLaboratory, MakeLaboratory, keep) {}

std::optional<RulesAnalysis> RulesKeeper::finished(const DataTable& data,
                                                   const RulesSettings& settings) {
    return m_laboratories.finished({data, settings});
}

LaboratoryFollower RulesKeeper::follow(const DataTable& data, const RulesSettings& settings,
                                       JobStep<RulesAnalysis> step) {
    return m_laboratories.follow({data, settings}, settings.orders, std::move(step));
}

RulesSettings RulesKeeper::reportSettings() {
    // Guards the settings alone, which are copied out under the lock; the laboratories have a lock
    // of their own.
    std::lock_guard lock(m_mutex);
    return m_reportSettings;
}

void RulesKeeper::setReportSettings(const RulesSettings& settings) {
    std::lock_guard lock(m_mutex);
    m_reportSettings = settings;
}

StudyKeeper::StudyKeeper(int threads, std::size_t keep)
    : m_threads(threads), m_rules(keep),
      m_studies(
          SameStudy,
          [this](SharedJob<StudyRequest, RobustnessPart>& job) {
              const std::int64_t samples = job.request.study.samples;
              return ComputeRobustnessInSteps(
                  job.request.data, job.request.study.settings, samples, m_threads,
                  job.stop.get_token(),
                  [&job, samples](const RobustnessPart& part) {
                      // A part that covers all the samples is the last step. With 1000 samples, a
                      // part of 400 is published as unfinished and the one of 1000 as finished.
                      job.publish(part, part.range.count == samples);
                  },
                  &job.done);
          },
          keep),
      m_runs(SameRun, AnalyzeRunInSteps, keep) {}

std::optional<RobustnessPart> StudyKeeper::finished(const DataTable& data,
                                                    const RobustnessStudy& study) {
    return m_studies.finished({data, study});
}

StudyFollower StudyKeeper::follow(const DataTable& data, const RobustnessStudy& study,
                                  StudyStep step) {
    // Checked on the caller's thread before a job exists, so an unsound study throws here and not
    // on the job's thread.
    if (std::string problem = RobustnessRequestProblem(study.settings, {0, study.samples});
        !problem.empty()) {
        throw std::invalid_argument(problem);
    }
    return m_studies.follow({data, study}, study.samples, std::move(step));
}

RunAnalysesFollower StudyKeeper::followRun(const RunToAnalyse& run, JobStep<RunAnalyses> step) {
    // The total of 2 matches the two values that AnalyzeRunInSteps stores in done.
    return m_runs.follow(run, 2, std::move(step));
}

std::optional<RunAnalyses>
StudyKeeper::finishedRun(const std::shared_ptr<const RunRecord>& record) {
    // Data and source can stay empty, since SameRun looks no further than a record that is set.
    // Analyses followed without a record are therefore not found by the record they made.
    return m_runs.finished({record, {}, {}});
}

RunAnalysis ReportAnalysis(const RunAnalyses& run, const RobustnessPart& study,
                           const RulesAnalysis& rules) {
    RunAnalysis analysis;
    analysis.power = run.analyzed->power;
    analysis.welfare = run.analyzed->welfare;
    // Null until the second step, so run must come from a finished job; likewise the summary below
    // needs a study with a sample in it.
    analysis.sensitivity = *run.sensitivity;
    analysis.robustness = *SummarizeRobustness(study);
    analysis.rules = rules;
    return analysis;
}

} // namespace concordix
