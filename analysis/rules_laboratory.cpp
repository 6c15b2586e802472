/*
 * Compares what a council decides under sincere voting, first-order trading, trades in random
 * orders and a choice by summed opinions, measuring each outcome against sincere voting. The
 * public functions check the request first; Laboratory then builds the results that both kinds of
 * analysis share, and its callers add the power and, for a table under majority, the program's own
 * run. Random orders are split over threads, counted by the decisions they end in, and summarized
 * after the counts are merged. An empty optional passed up through these functions means that a
 * stop left some orders untraded.
 */
#include "analysis/rules_laboratory.h"

#include "analysis/decisions.h"
#include "analysis/shared_work.h"
#include "analysis/welfare.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>

namespace concordix {

namespace {

// Orders handed to a thread at a time: an order takes microseconds, so a
// batch is soon done and the threads finish together.
inline constexpr std::int64_t OrdersPerBatch = 64;

// Judges sets of decisions by the first opinions, against sincere voting.
class Judge {
  public:
    // The satisfaction sincere voting gives each member is worked out once here, as the baseline
    // for every later judgement. The council is kept by reference, so it must outlive the Judge.
    Judge(const Council& council, const Decisions& sincere) : m_council(council) {
        for (int i = 0; i < m_council.memberCount(); ++i)
            m_sincere.push_back(satisfaction(i, sincere));
    }

    // Outcome may be RuleOutcome or a type derived from it. Only the RuleOutcome fields are
    // filled; callers set the rest, such as trades or share, afterwards.
    template <typename Outcome = RuleOutcome> Outcome judged(const Decisions& accepted) const {
        Outcome outcome;
        outcome.accepted = accepted;
        for (int i = 0; i < m_council.memberCount(); ++i) {
            const std::int64_t own = satisfaction(i, accepted);
            outcome.trueSatisfaction.push_back(own);
            outcome.total += own;
            // Strictly below: a member who ends level with sincere voting is not worse off.
            if (own < m_sincere[static_cast<std::size_t>(i)]) outcome.worseOff.push_back(i + 1);
        }
        return outcome;
    }

  private:
    // +|o| where the decision goes the member's way, -|o| where it does not.
    std::int64_t satisfaction(int member, const Decisions& accepted) const {
        std::int64_t sum = 0;
        for (int j = 0; j < m_council.proposalCount(); ++j) {
            const std::int64_t opinion = m_council.opinion(member, j);
            // With opinions 3 and -2, accepting the first proposal and rejecting the second gives
            // 3 + 2 = 5; accepting both gives 3 - 2 = 1.
            sum += accepted[static_cast<std::size_t>(j)] ? opinion : -opinion;
        }
        return sum;
    }

    const Council& m_council;
    std::vector<std::int64_t> m_sincere;
};

// The counts in ends must add up to orders, which must not be 0: the shares and the mean divide by
// it.
OrdersSummary SummarizeOrders(const std::map<Decisions, std::int64_t>& ends, std::int64_t orders,
                              std::uint64_t seed, const Judge& judge, const Decisions& firstOrder) {
    OrdersSummary summary;
    summary.orders = orders;
    summary.seed = seed;
    std::vector<std::pair<Decisions, std::int64_t>> sorted(ends.begin(), ends.end());
    // Equal counts by their decisions read as a binary number, proposal 1
    // the highest bit, the largest first: the later in the map's order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) {
        if (x.second != y.second) return x.second > y.second;
        return x.first > y.first;
    });
    std::int64_t totalSum = 0;
    const auto share = [orders](std::int64_t count) {
        return static_cast<double>(count) / static_cast<double>(orders);
    };
    for (const auto& [accepted, count] : sorted) {
        OrdersOutcome outcome = judge.judged<OrdersOutcome>(accepted);
        outcome.orders = count;
        outcome.share = share(count);
        // Each end weighs as many times as it was reached: a total of 5 from three orders and -1
        // from one sum to 14, a mean of 3.5 over 4 orders. The sum stays an exact integer until
        // that one division.
        totalSum += outcome.total * count;
        summary.outcomes.push_back(std::move(outcome));
        // When no random order ends where the first order does, no entry matches and the count
        // stays 0.
        if (accepted == firstOrder) summary.firstOrderCount = count;
    }
    summary.meanTotal = static_cast<double>(totalSum) / static_cast<double>(orders);
    summary.firstOrderShare = share(summary.firstOrderCount);
    return summary;
}

// The set numbers proposals from 1, while the list holds proposal j at index j - 1.
Decisions DecisionsOf(ProposalSet accepted, int proposals) {
    Decisions decisions;
    for (int j = 1; j <= proposals; ++j) decisions.push_back(Contains(accepted, j));
    return decisions;
}

// Everything but the program's own run and power.
std::optional<RulesLaboratory> Laboratory(const Council& council, const RulesSettings& settings,
                                          int threads, std::stop_token stop,
                                          const OrdersProgress& progress) {
    const VoteTrading trading(council, settings.decision);
    const Judge judge(council, trading.sincere());
    RulesLaboratory lab;
    lab.sincere = judge.judged(trading.sincere());
    const TradingEnd firstOrder = trading.firstOrder();
    lab.pairwise = judge.judged<TradingOutcome>(firstOrder.accepted);
    lab.pairwise.trades = firstOrder.trades;

    Decisions efficient;
    for (int j = 0; j < council.proposalCount(); ++j) {
        std::int64_t sum = 0;
        for (int i = 0; i < council.memberCount(); ++i) sum += council.opinion(i, j);
        // Accepting a proposal adds its sum of opinions to the council's total and rejecting it
        // subtracts the sum, so following the sign gives the highest total possible. Opinions 4,
        // -1 and -2 sum to 1: accepting adds 1, rejecting -1. Weights and the decision rule play
        // no part, and a sum of 0, where both choices give the same total, counts as accepted.
        efficient.push_back(sum >= 0);
    }
    lab.efficient = judge.judged(efficient);

    if (settings.orders > 0) {
        lab.orders = TradeInRandomOrders(council, settings.decision, settings.orders, settings.seed,
                                         threads, std::move(stop), progress);
        // A stop discards the whole laboratory, including the parts already worked out. With 0
        // orders the stop token is not consulted at all.
        if (!lab.orders) return std::nullopt;
    }
    lab.paradox.worseOff = lab.pairwise.worseOff;
    // Without the check for members, an empty council would count as wholly worse off, since 0
    // equals 0.
    lab.paradox.everyLobby =
        council.memberCount() > 0 &&
        lab.paradox.worseOff.size() == static_cast<std::size_t>(council.memberCount());
    return lab;
}

} // namespace

std::string RulesRequestProblem(const RulesSettings& settings) {
    if (std::string problem = DecisionRuleProblem(settings.decision); !problem.empty()) {
        return problem;
    }
    // 0 orders is sound here, as it means a laboratory without random orders; TradeInRandomOrders
    // refuses it separately.
    if (settings.orders < 0 || settings.orders > MaxOrders) {
        return "the number of orders must be from 0 to " + std::to_string(MaxOrders) + ", not " +
               std::to_string(settings.orders);
    }
    return {};
}

RulesAnalysis AnalyzeRules(const DataTable& data, const RulesSettings& settings, int threads) {
    // The empty stop token can never report a stop, so the optional holds a value here.
    return *AnalyzeRulesUnlessStopped(data, settings, threads, {});
}

std::optional<RulesAnalysis> AnalyzeRulesUnlessStopped(const DataTable& data,
                                                       const RulesSettings& settings, int threads,
                                                       std::stop_token stop,
                                                       const OrdersProgress& progress) {
    if (std::string problem = RulesRequestProblem(settings); !problem.empty()) {
        throw std::invalid_argument(problem);
    }
    RulesAnalysis analysis;
    analysis.decision = settings.decision;
    PowerAnalysis power = AnalyzePower(data, settings.decision);
    if (!power.indices) {
        // This is a finished result without a laboratory, unlike the empty optional, which tells
        // the caller of a stop.
        analysis.negativeWeights = std::move(power.negativeWeights);
        return analysis;
    }
    const Council council = CouncilOf(data);
    std::optional<RulesLaboratory> lab =
        Laboratory(council, settings, threads, std::move(stop), progress);
    if (!lab) return std::nullopt;
    lab->power = CouncilPowerOf(*power.indices);
    if (settings.decision.kind == DecisionKind::Majority) {
        NegotiationCore run;
        CommitData(run, data);
        // Laboratory's own Judge is gone by now. The sincere decisions it stored give this one the
        // same baseline, so the program's outcome compares directly with the others.
        const Judge judge(council, lab->sincere.accepted);
        lab->program = judge.judged(DecisionsOf(RunForAfterDecisions(run), data.proposalCount));
    }
    analysis.laboratory = std::move(lab);
    return analysis;
}

std::optional<RulesAnalysis> AnalyzeCouncilRules(const Council& council,
                                                 const RulesSettings& settings, CouncilPower power,
                                                 int threads, std::stop_token stop,
                                                 const OrdersProgress& progress) {
    if (std::string problem = RulesRequestProblem(settings); !problem.empty()) {
        throw std::invalid_argument(problem);
    }
    if (std::string problem = PowerCouncilProblem(council); !problem.empty()) {
        throw std::invalid_argument(problem);
    }
    RulesAnalysis analysis;
    analysis.decision = settings.decision;
    analysis.laboratory = Laboratory(council, settings, threads, std::move(stop), progress);
    if (!analysis.laboratory) return std::nullopt;
    analysis.laboratory->power = std::move(power);
    // Exceeding either limit is enough, even when the other dimension fits the table.
    analysis.laboratory->beyondProgram =
        council.memberCount() > MaxLobbies || council.proposalCount() > MaxProposals;
    return analysis;
}

std::optional<OrdersSummary> TradeInRandomOrders(const DataTable& data, const DecisionRule& rule,
                                                 std::int64_t orders, std::uint64_t seed,
                                                 int threads, std::stop_token stop,
                                                 const OrdersProgress& progress) {
    const Council council = CouncilOf(data);
    for (int i = 0; i < council.memberCount(); ++i) {
        // The first negative weight ends the check, and the message numbers lobbies from 1, so
        // index 0 is reported as lobby 1.
        if (council.weights[static_cast<std::size_t>(i)] < 0) {
            throw std::invalid_argument("the stored weight of lobby " + std::to_string(i + 1) +
                                        " is negative");
        }
    }
    return TradeInRandomOrders(council, rule, orders, seed, threads, std::move(stop), progress);
}

std::optional<OrdersSummary> TradeInRandomOrders(const Council& council, const DecisionRule& rule,
                                                 std::int64_t orders, std::uint64_t seed,
                                                 int threads, std::stop_token stop,
                                                 const OrdersProgress& progress) {
    if (std::string problem = RulesRequestProblem({rule, orders, seed}); !problem.empty()) {
        throw std::invalid_argument(problem);
    }
    // RulesRequestProblem lets 0 through, but the summary divides by the number of orders.
    if (orders == 0) throw std::invalid_argument("there must be one order at least");
    const VoteTrading trading(council, rule);

    // 1000 orders make 15 full batches of 64 and a last one of 40.
    ChunkQueue batches(orders, OrdersPerBatch, std::move(stop));
    // One slot for each worker, sized before the threads start, so that each writes only its own
    // element and needs no lock.
    std::vector<std::map<Decisions, std::int64_t>> workerEnds(batches.workersFor(threads));
    std::mutex progressMutex;
    std::int64_t done = 0;
    RunOnThreads(workerEnds.size(), [&](std::size_t worker) {
        std::map<Decisions, std::int64_t> ends;
        while (const std::optional<ChunkQueue::Chunk> batch = batches.next()) {
            // The stop is looked at before each order, not just between batches, so a thread gives
            // up in the middle of a batch.
            for (std::int64_t k = batch->first; k < batch->end && !batches.stopped(); ++k) {
                // The generator depends on the seed and the order's number alone, so it does not
                // matter which thread trades the order or when.
                SampleGenerator random(seed, static_cast<std::uint64_t>(k));
                ++ends[trading.inRandomOrder(random)];
            }
            if (progress) {
                // The lock covers both the addition and the call: released in between, two threads
                // could report their numbers out of order. A slow progress function holds up the
                // other threads that have a batch to report.
                const std::scoped_lock lock(progressMutex);
                done += batch->end - batch->first;
                progress(done);
            }
        }
        workerEnds[worker] = std::move(ends);
    });

    std::map<Decisions, std::int64_t> ends;
    // Counts the orders really traded, which tells a stop that cut the work short from one that
    // came too late to matter. If 192 of 1000 orders were traded there is no result; if all 1000
    // were, the summary is returned even though a stop was requested.
    std::int64_t ended = 0;
    for (const auto& worker : workerEnds) {
        for (const auto& [accepted, count] : worker) {
            ends[accepted] += count;
            ended += count;
        }
    }
    // Stopped before every order was traded.
    if (ended != orders) return std::nullopt;
    const Judge judge(council, trading.sincere());
    return SummarizeOrders(ends, orders, seed, judge, trading.firstOrder().accepted);
}

} // namespace concordix
