#pragma once

#include "rules_laboratory.h"
#include "run_analysis.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace concordix {

// The robustness studies of a session. A finished study is kept with the data
// (counts, opinions and weights; names change no number) and the settings it
// was made for, and given again to whoever asks for the same. A study under
// way is shared by everyone who follows it, and stops as soon as nobody does.
// Each study runs in steps (StudySteps) on a thread of its own.

// Called after each step of a study with every sample done so far (samples 0
// to n - 1); the last call holds every sample. Called on the study's thread,
// or at once on the caller's when the study is kept; it must not call the
// keeper nor the follower.
using StudyStep = std::function<void(const RobustnessPart& doneSoFar)>;

class StudyKeeper;

// The rules laboratories of a session: a finished one is kept with the data
// (counts, opinions and weights) and the settings it was made for, and given
// again to whoever asks for the same. It also holds the settings a report
// compares the rules under: the Analysis window's, once it has set them.
// Safe from any thread.
class RulesKeeper {
  public:
    explicit RulesKeeper(std::size_t keep = 8) : m_keep(keep) {}

    std::optional<RulesAnalysis> finished(const DataTable& data, const RulesSettings& settings);
    void keep(const DataTable& data, const RulesSettings& settings, const RulesAnalysis& analysis);

    RulesSettings reportSettings();
    void setReportSettings(const RulesSettings& settings);

  private:
    struct Kept {
        DataTable data;
        RulesSettings settings;
        RulesAnalysis analysis;
    };

    std::size_t m_keep;
    std::mutex m_mutex;
    // The newest last.
    std::deque<Kept> m_kept;
    // By majority, and the robustness study's seed.
    RulesSettings m_reportSettings{DecisionRule{}, DefaultOrders, RobustnessSettings{}.seed};
};

// One party that waits for a study. Not shared between threads.
class StudyFollower {
  public:
    StudyFollower() = default;
    StudyFollower(StudyFollower&& other) noexcept;
    StudyFollower& operator=(StudyFollower&& other) noexcept;
    // Cancels.
    ~StudyFollower();

    // Until cancelled: a follower made by StudyKeeper::follow.
    bool following() const { return m_study != nullptr; }
    std::int64_t samples() const;
    // Rises as samples are done, within a step too; all of them once finished.
    std::int64_t samplesDone() const;
    // Stops following: no step is called any more once this returns, and the
    // study stops when nobody else follows it.
    void cancel();

  private:
    friend class StudyKeeper;
    struct Study;
    StudyFollower(std::shared_ptr<Study> study, std::uint64_t id);

    std::shared_ptr<Study> m_study;
    std::uint64_t m_id = 0;
};

class StudyKeeper {
  public:
    // Each study shares its samples among threads; the last keep studies
    // finished are kept.
    explicit StudyKeeper(int threads = EveryCore(), std::size_t keep = 8);
    // Stops every study under way and waits for it.
    ~StudyKeeper();
    StudyKeeper(const StudyKeeper&) = delete;
    StudyKeeper& operator=(const StudyKeeper&) = delete;

    // The finished study of data as study asks for it, when one is kept.
    std::optional<RobustnessPart> finished(const DataTable& data, const RobustnessStudy& study);
    // Follows the study of data as study asks for it: the one kept or under
    // way, or a new one. step, when given, is called after each step from now
    // on; for a study kept, once before this returns. The study must be sound
    // (RobustnessRequestProblem).
    StudyFollower follow(const DataTable& data, const RobustnessStudy& study, StudyStep step = {});
    // The session's rules laboratories, which the reports and the Analysis
    // window share as they share the studies.
    RulesKeeper& rules() { return m_rules; }

  private:
    using Study = StudyFollower::Study;
    struct Running {
        std::shared_ptr<Study> study;
        std::jthread thread;
    };

    // The kept studies, then those under way, of data as study asks for it.
    std::vector<std::shared_ptr<Study>> studiesOf(const DataTable& data,
                                                  const RobustnessStudy& study) const;
    void run(const std::shared_ptr<Study>& study);
    // Joins the threads of studies that ended.
    void dropEnded();

    int m_threads;
    std::size_t m_keep;
    RulesKeeper m_rules;
    std::mutex m_mutex;
    // The newest last.
    std::deque<std::shared_ptr<Study>> m_kept;
    std::list<Running> m_running;
};

} // namespace concordix
