#include "study_keeper.h"

#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace concordix {

struct StudyFollower::Study {
    Study(const DataTable& data, const RobustnessStudy& study) : data(data), study(study) {}

    const DataTable data;
    const RobustnessStudy study;
    std::atomic<std::int64_t> samplesDone{0};
    std::stop_source stop;
    // Held while the followers' steps are called: a follower that cancels
    // waits for the call under way, and is called no more.
    std::mutex stepping;
    // Guards what follows; changed only with stepping held too.
    std::mutex mutex;
    std::optional<RobustnessPart> soFar;
    bool finished = false;
    // Every follower, by its number; a follower may have no step.
    std::map<std::uint64_t, StudyStep> followers;
    std::uint64_t lastFollower = 0;
    // Its thread has nothing more to do.
    std::atomic<bool> ended{false};
};

namespace {

// What a study's numbers depend on: names do not count.
bool SameData(const DataTable& a, const DataTable& b) {
    if (a.lobbyCount != b.lobbyCount || a.proposalCount != b.proposalCount) return false;
    for (int i = 1; i <= a.lobbyCount; ++i) {
        if (a.weight[i] != b.weight[i]) return false;
        for (int j = 1; j <= a.proposalCount; ++j) {
            if (a.opinion[i][j] != b.opinion[i][j]) return false;
        }
    }
    return true;
}

bool SameStudy(const RobustnessStudy& a, const RobustnessStudy& b) {
    return a.samples == b.samples && a.settings.seed == b.settings.seed &&
           a.settings.noise == b.settings.noise;
}

bool SameRules(const RulesSettings& a, const RulesSettings& b) {
    return a.decision == b.decision && a.orders == b.orders && a.seed == b.seed;
}

} // namespace

std::optional<RulesAnalysis> RulesKeeper::finished(const DataTable& data,
                                                   const RulesSettings& settings) {
    std::lock_guard lock(m_mutex);
    for (const Kept& kept : m_kept) {
        if (SameRules(kept.settings, settings) && SameData(kept.data, data)) return kept.analysis;
    }
    return std::nullopt;
}

void RulesKeeper::keep(const DataTable& data, const RulesSettings& settings,
                       const RulesAnalysis& analysis) {
    std::lock_guard lock(m_mutex);
    for (const Kept& kept : m_kept) {
        if (SameRules(kept.settings, settings) && SameData(kept.data, data)) return;
    }
    m_kept.push_back({data, settings, analysis});
    if (m_kept.size() > m_keep) m_kept.pop_front();
}

RulesSettings RulesKeeper::reportSettings() {
    std::lock_guard lock(m_mutex);
    return m_reportSettings;
}

void RulesKeeper::setReportSettings(const RulesSettings& settings) {
    std::lock_guard lock(m_mutex);
    m_reportSettings = settings;
}

StudyFollower::StudyFollower(std::shared_ptr<Study> study, std::uint64_t id)
    : m_study(std::move(study)), m_id(id) {}

StudyFollower::StudyFollower(StudyFollower&& other) noexcept
    : m_study(std::move(other.m_study)), m_id(other.m_id) {}

StudyFollower& StudyFollower::operator=(StudyFollower&& other) noexcept {
    if (this != &other) {
        cancel();
        m_study = std::move(other.m_study);
        m_id = other.m_id;
    }
    return *this;
}

StudyFollower::~StudyFollower() { cancel(); }

std::int64_t StudyFollower::samples() const { return m_study ? m_study->study.samples : 0; }

std::int64_t StudyFollower::samplesDone() const {
    return m_study ? m_study->samplesDone.load() : 0;
}

void StudyFollower::cancel() {
    const std::shared_ptr<Study> study = std::move(m_study);
    if (!study) return;
    std::scoped_lock lock(study->stepping, study->mutex);
    study->followers.erase(m_id);
    if (study->followers.empty() && !study->finished) study->stop.request_stop();
}

StudyKeeper::StudyKeeper(int threads, std::size_t keep) : m_threads(threads), m_keep(keep) {}

StudyKeeper::~StudyKeeper() {
    std::list<Running> running;
    {
        std::lock_guard lock(m_mutex);
        running.swap(m_running);
    }
    for (Running& study : running) study.study->stop.request_stop();
    // The threads are joined as running goes, outside the lock that a
    // finishing study takes to be kept.
}

std::vector<std::shared_ptr<StudyKeeper::Study>>
StudyKeeper::studiesOf(const DataTable& data, const RobustnessStudy& study) const {
    std::vector<std::shared_ptr<Study>> found;
    const auto isOf = [&](const Study& other) {
        return SameStudy(other.study, study) && SameData(other.data, data);
    };
    for (const std::shared_ptr<Study>& kept : m_kept) {
        if (isOf(*kept)) found.push_back(kept);
    }
    for (const Running& running : m_running) {
        if (isOf(*running.study)) found.push_back(running.study);
    }
    return found;
}

std::optional<RobustnessPart> StudyKeeper::finished(const DataTable& data,
                                                    const RobustnessStudy& study) {
    std::lock_guard lock(m_mutex);
    // One whose last step is done may not be among the kept ones yet.
    for (const std::shared_ptr<Study>& found : studiesOf(data, study)) {
        std::lock_guard studyLock(found->mutex);
        if (found->finished) return found->soFar;
    }
    return std::nullopt;
}

StudyFollower StudyKeeper::follow(const DataTable& data, const RobustnessStudy& study,
                                  StudyStep step) {
    if (std::string problem = RobustnessRequestProblem(study.settings, {0, study.samples});
        !problem.empty()) {
        throw std::invalid_argument(problem);
    }
    std::shared_ptr<Study> followed;
    std::uint64_t id = 0;
    std::optional<RobustnessPart> whole;
    {
        std::lock_guard lock(m_mutex);
        dropEnded();
        for (const std::shared_ptr<Study>& candidate : studiesOf(data, study)) {
            std::scoped_lock studyLock(candidate->stepping, candidate->mutex);
            // One that nobody followed any more is stopping.
            if (!candidate->finished && candidate->stop.stop_requested()) continue;
            followed = candidate;
            id = ++followed->lastFollower;
            followed->followers.emplace(id, step);
            if (followed->finished) whole = followed->soFar;
            break;
        }
        if (!followed) {
            followed = std::make_shared<Study>(data, study);
            // Followed before its thread starts, so that it does not stop at once.
            id = ++followed->lastFollower;
            followed->followers.emplace(id, step);
            m_running.push_back({followed, std::jthread([this, followed] { run(followed); })});
        }
    }
    // Its last step came before this follower: it gets it now.
    if (whole && step) step(*whole);
    return {followed, id};
}

void StudyKeeper::run(const std::shared_ptr<Study>& study) {
    const std::int64_t samples = study->study.samples;
    const bool finished = ComputeRobustnessInSteps(
        study->data, study->study.settings, samples, m_threads, study->stop.get_token(),
        [&study, samples](const RobustnessPart& part) {
            std::lock_guard calling(study->stepping);
            {
                std::lock_guard lock(study->mutex);
                study->soFar = part;
                study->finished = part.range.count == samples;
            }
            // The followers change only with stepping held.
            for (const auto& [id, step] : study->followers) {
                if (step) step(part);
            }
        },
        &study->samplesDone);
    if (finished) {
        std::lock_guard lock(m_mutex);
        m_kept.push_back(study);
        if (m_kept.size() > m_keep) m_kept.pop_front();
    }
    study->ended = true;
}

void StudyKeeper::dropEnded() {
    // An ended study no longer takes m_mutex: its thread is joined at once.
    m_running.remove_if([](const Running& running) { return running.study->ended.load(); });
}

} // namespace concordix
