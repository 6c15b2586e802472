/*
 * Computes a council's power, then its rules laboratory, in a shared background job that hands
 * each stage to its followers. follow checks the request first, because the job dereferences the
 * council without a test of its own, and then passes the request and its amount of work to m_jobs.
 * SameCouncilWork decides there which requests may share a job. The job publishes the power as
 * soon as it is counted and the laboratory later, looking for a stop before each publication.
 */
#include "session/council_keeper.h"

#include "analysis/sampled_power.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace concordix {

namespace {

bool SameNumbers(const Council& a, const Council& b) {
    return a.weights == b.weights && a.opinions == b.opinions &&
           a.proposalCount() == b.proposalCount();
}

bool SamePower(const PowerRequest& a, const PowerRequest& b) {
    // An exact count has no samples, so an exact and a sampled request differ here. The number of
    // threads takes no part in the comparison.
    if (a.rule != b.rule || a.samples != b.samples) return false;
    // An exact count does not draw, and sampling has no time bound.
    return a.samples ? a.seed == b.seed : a.limitSeconds == b.limitSeconds;
}

// Gives the first problem found; an empty text means that the request is sound.
std::string RequestProblem(const CouncilRequest& request) {
    // A council whose power is not defined (a weight negative as stored) is
    // told as no power, as the runner tells it.
    if (!request.council) return "no council";
    if (std::string problem = DecisionRuleProblem(request.power.rule); !problem.empty())
        return problem;
    if (request.power.samples &&
        (*request.power.samples < 1 || *request.power.samples > MaxPowerSamples)) {
        return "the samples are not from 1 to " + std::to_string(MaxPowerSamples);
    }
    if (request.power.limitSeconds < 1) return "the time bound is below 1 second";
    return RulesRequestProblem({request.power.rule, request.orders, request.power.seed});
}

} // namespace

// With 500 orders, a council with proposals makes 1000 + 500 = 1500 units; one without proposals
// has nothing to trade and makes 1000.
std::int64_t CouncilWork(const CouncilRequest& request) {
    return PowerWork +
           (request.council && request.council->proposalCount() > 0 ? request.orders : 0);
}

bool SameCouncilWork(const CouncilRequest& a, const CouncilRequest& b) {
    if (!SamePower(a.power, b.power) || a.orders != b.orders) return false;
    // The same object needs no comparing, and two null pointers match here too; below, a single
    // null gives false.
    if (a.council == b.council) return true;
    return a.council && b.council && SameNumbers(*a.council, *b.council);
}

CouncilKeeper::CouncilKeeper(std::size_t keep)
    : m_jobs(
          SameCouncilWork,
          [this](SharedJob<CouncilRequest, CouncilStudy>& job) {
              const std::stop_token stop = job.stop.get_token();
              const CouncilRequest& request = job.request;
              const Council& council = *request.council;
              const auto powerDone = [&job](double share) {
                  // A share of 0.25 is stored as 250 of the 1000 units.
                  job.done.store(std::llround(share * static_cast<double>(PowerWork)));
              };
              CouncilStudy study{CountCouncilPower(council, request.power, stop, powerDone),
                                 std::nullopt};
              const auto* power = std::get_if<CouncilPower>(&study.power);
              const bool trades = power != nullptr && council.proposalCount() > 0;
              // Asked before publishing: a stopped count comes back as NoPower with an empty
              // message, which would otherwise reach the followers as an answer.
              if (stop.stop_requested()) {
                  ++m_stopped;
                  return false;
              }
              job.done.store(PowerWork);
              // The power goes out at once; the flag marks it as final when no laboratory follows.
              job.publish(study, !trades);
              if (!trades) return true;
              const RulesSettings settings{request.power.rule, request.orders, request.power.seed};
              const int threads = ThreadCount(request.power.threads);
              const auto ordersDone = [&job](std::int64_t orders) {
                  // The orders go on from the power's 1000 units, so the progress does not restart
                  // at zero.
                  job.done.store(PowerWork + orders);
              };
              // A council that fits the negotiation's table is compared with
              // the program's own trading too, as the Rules tab compares it.
              study.rules =
                  FitsClassicTable(council)
                      ? AnalyzeRulesUnlessStopped(ClassicTableOf(council), settings, threads, stop,
                                                  ordersDone)
                      : AnalyzeCouncilRules(council, settings, *power, threads, stop, ordersDone);
              if (!study.rules) {
                  ++m_stopped;
                  return false;
              }
              job.done.store(job.total);
              job.publish(study, true);
              return true;
          },
          keep) {}

std::optional<CouncilStudy> CouncilKeeper::finished(const CouncilRequest& request) {
    return m_jobs.finished(request);
}

CouncilFollower CouncilKeeper::follow(const CouncilRequest& request, JobStep<CouncilStudy> step) {
    if (std::string problem = RequestProblem(request); !problem.empty())
        throw std::invalid_argument(problem);
    return m_jobs.follow(request, CouncilWork(request), std::move(step));
}

} // namespace concordix
