#pragma once

#include "analysis/council_power.h"
#include "analysis/rules_laboratory.h"
#include "engine/council.h"
#include "session/council_count.h"
#include "session/shared_jobs.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

namespace concordix {

// The work the Council window shows, done off the interface thread and once
// for everyone who asks for the same (see SharedJobs): a council's power
// under a rule, counted exactly or by sampling as the runner counts it, then,
// for a council with proposals, its rules laboratory under that rule (with
// the program's own trading when the council fits the negotiation's table).

struct CouncilRequest {
    std::shared_ptr<const Council> council;
    PowerRequest power;
    // The laboratory's random orders, traded under power.rule from power.seed.
    std::int64_t orders = DefaultOrders;
};

// What a council request gives, in two steps: the power first, then the
// laboratory.
struct CouncilStudy {
    std::variant<CouncilPower, NoPower> power;
    // With the power, for a council with proposals whose power was counted.
    std::optional<RulesAnalysis> rules;
};

// The units the power's count is measured in: its share done, in thousandths.
inline constexpr std::int64_t PowerWork = 1000;
// Counts PowerWork for the power as it is counted, then the random orders traded.
using CouncilFollower = JobFollower<CouncilRequest, CouncilStudy>;

// The units a request's progress is counted in (see CouncilFollower).
std::int64_t CouncilWork(const CouncilRequest& request);

// Whether two requests give the same numbers: the council's weights and
// opinions (not its names) and the settings.
bool SameCouncilWork(const CouncilRequest& a, const CouncilRequest& b);

// Safe from any thread.
class CouncilKeeper {
  public:
    // Of the finished work the last keep are kept.
    explicit CouncilKeeper(std::size_t keep = 8);
    CouncilKeeper(const CouncilKeeper&) = delete;
    CouncilKeeper& operator=(const CouncilKeeper&) = delete;

    std::optional<CouncilStudy> finished(const CouncilRequest& request);
    // Follows the work of request: the one kept or under way, or a new one
    // (see SharedJobs::follow). The request must be sound: a council, a
    // sound rule, samples from 1 to MaxPowerSamples, a time bound of a second
    // at least and orders from 0 to MaxOrders; otherwise throws
    // std::invalid_argument.
    CouncilFollower follow(const CouncilRequest& request, JobStep<CouncilStudy> step = {});

    // The jobs that stopped before their end since the keeper was made,
    // counted as they stop: nobody followed them any more.
    std::int64_t stoppedJobs() const { return m_stopped.load(); }

  private:
    std::atomic<std::int64_t> m_stopped{0};
    // Last: its threads stop before anything else goes.
    SharedJobs<CouncilRequest, CouncilStudy> m_jobs;
};

} // namespace concordix
