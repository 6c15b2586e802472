#include "rules_laboratory.h"

#include "decisions.h"
#include "shared_work.h"
#include "welfare.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>

namespace concordix {

namespace {

// Orders handed to a thread at a time: an order takes microseconds, so a
// batch is soon done and the threads finish together.
inline constexpr std::int64_t OrdersPerBatch = 64;

NegotiationCore Committed(const DataTable& data) {
    NegotiationCore core;
    CommitData(core, data);
    return core;
}

// Judges sets of decisions by the first opinions, against sincere voting.
class Judge {
  public:
    Judge(const NegotiationCore& committed, ProposalSet sincere) : m_core(committed) {
        for (int i = 1; i <= m_core.LobbyCount; ++i) {
            m_sincere.push_back(
                TrueSatisfaction(m_core.InitialOpinion, i, m_core.ProposalCount, sincere));
        }
    }

    template <typename Outcome = RuleOutcome> Outcome judged(ProposalSet accepted) const {
        Outcome outcome;
        for (int j = 1; j <= m_core.ProposalCount; ++j) {
            outcome.accepted.push_back(Contains(accepted, j));
        }
        for (int i = 1; i <= m_core.LobbyCount; ++i) {
            const std::int64_t satisfaction =
                TrueSatisfaction(m_core.InitialOpinion, i, m_core.ProposalCount, accepted);
            outcome.trueSatisfaction.push_back(satisfaction);
            outcome.total += satisfaction;
            if (satisfaction < m_sincere[static_cast<std::size_t>(i - 1)]) {
                outcome.worseOff.push_back(i);
            }
        }
        return outcome;
    }

  private:
    const NegotiationCore& m_core;
    std::vector<std::int64_t> m_sincere;
};

// Decisions read as a binary number, proposal 1 the highest bit.
std::uint64_t ReadFromTheFirst(ProposalSet accepted, int proposalCount) {
    std::uint64_t number = 0;
    for (int j = 1; j <= proposalCount; ++j) number = number << 1 | (Contains(accepted, j) ? 1 : 0);
    return number;
}

OrdersSummary SummarizeOrders(const std::map<ProposalSet, std::int64_t>& ends, std::int64_t orders,
                              std::uint64_t seed, const Judge& judge, int proposalCount,
                              ProposalSet firstOrder) {
    OrdersSummary summary;
    summary.orders = orders;
    summary.seed = seed;
    std::vector<std::pair<ProposalSet, std::int64_t>> sorted(ends.begin(), ends.end());
    std::sort(sorted.begin(), sorted.end(), [&](const auto& x, const auto& y) {
        if (x.second != y.second) return x.second > y.second;
        return ReadFromTheFirst(x.first, proposalCount) > ReadFromTheFirst(y.first, proposalCount);
    });
    std::int64_t totalSum = 0;
    const auto share = [orders](std::int64_t count) {
        return static_cast<double>(count) / static_cast<double>(orders);
    };
    for (const auto& [accepted, count] : sorted) {
        OrdersOutcome outcome = judge.judged<OrdersOutcome>(accepted);
        outcome.orders = count;
        outcome.share = share(count);
        totalSum += outcome.total * count;
        summary.outcomes.push_back(std::move(outcome));
        if (accepted == firstOrder) summary.firstOrderCount = count;
    }
    summary.meanTotal = static_cast<double>(totalSum) / static_cast<double>(orders);
    summary.firstOrderShare = share(summary.firstOrderCount);
    return summary;
}

} // namespace

std::string RulesRequestProblem(const RulesSettings& settings) {
    if (std::string problem = DecisionRuleProblem(settings.decision); !problem.empty()) {
        return problem;
    }
    if (settings.orders < 0 || settings.orders > MaxOrders) {
        return "the number of orders must be from 0 to " + std::to_string(MaxOrders) + ", not " +
               std::to_string(settings.orders);
    }
    return {};
}

RulesAnalysis AnalyzeRules(const DataTable& data, const RulesSettings& settings, int threads) {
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
        analysis.negativeWeights = std::move(power.negativeWeights);
        return analysis;
    }

    const NegotiationCore committed = Committed(data);
    const VoteTrading trading(committed, settings.decision);
    const Judge judge(committed, trading.sincere());
    RulesLaboratory& lab = analysis.laboratory.emplace();
    lab.power = std::move(*power.indices);
    lab.sincere = judge.judged(trading.sincere());
    if (settings.decision.kind == DecisionKind::Majority) {
        NegotiationCore run = committed;
        lab.program = judge.judged(RunForAfterDecisions(run));
    }
    const TradingEnd firstOrder = trading.firstOrder();
    lab.pairwise = judge.judged<TradingOutcome>(firstOrder.accepted);
    lab.pairwise.trades = firstOrder.trades;

    const Slots<std::int64_t> sums = OpinionSums(committed, committed.InitialOpinion);
    ProposalSet efficient = 0;
    for (int j = 1; j <= committed.ProposalCount; ++j) {
        if (sums[j] >= 0) efficient |= ProposalSet{1} << (j - 1);
    }
    lab.efficient = judge.judged(efficient);

    if (settings.orders > 0) {
        lab.orders = TradeInRandomOrders(data, settings.decision, settings.orders, settings.seed,
                                         threads, std::move(stop), progress);
        if (!lab.orders) return std::nullopt;
    }
    lab.paradox.worseOff = lab.pairwise.worseOff;
    lab.paradox.everyLobby =
        committed.LobbyCount > 0 &&
        lab.paradox.worseOff.size() == static_cast<std::size_t>(committed.LobbyCount);
    return analysis;
}

std::optional<OrdersSummary> TradeInRandomOrders(const DataTable& data, const DecisionRule& rule,
                                                 std::int64_t orders, std::uint64_t seed,
                                                 int threads, std::stop_token stop,
                                                 const OrdersProgress& progress) {
    if (std::string problem = RulesRequestProblem({rule, orders, seed}); !problem.empty()) {
        throw std::invalid_argument(problem);
    }
    if (orders == 0) throw std::invalid_argument("there must be one order at least");
    const NegotiationCore committed = Committed(data);
    for (int i = 1; i <= committed.LobbyCount; ++i) {
        if (committed.Weight[i] < 0) {
            throw std::invalid_argument("the stored weight of lobby " + std::to_string(i) +
                                        " is negative");
        }
    }
    const VoteTrading trading(committed, rule);

    ChunkQueue batches(orders, OrdersPerBatch, std::move(stop));
    std::vector<std::map<ProposalSet, std::int64_t>> workerEnds(batches.workersFor(threads));
    std::mutex progressMutex;
    std::int64_t done = 0;
    RunOnThreads(workerEnds.size(), [&](std::size_t worker) {
        std::map<ProposalSet, std::int64_t> ends;
        while (const std::optional<ChunkQueue::Chunk> batch = batches.next()) {
            for (std::int64_t k = batch->first; k < batch->end && !batches.stopped(); ++k) {
                SampleGenerator random(seed, static_cast<std::uint64_t>(k));
                ++ends[trading.inRandomOrder(random)];
            }
            if (progress) {
                const std::scoped_lock lock(progressMutex);
                done += batch->end - batch->first;
                progress(done);
            }
        }
        workerEnds[worker] = std::move(ends);
    });

    std::map<ProposalSet, std::int64_t> ends;
    std::int64_t ended = 0;
    for (const auto& worker : workerEnds) {
        for (const auto& [accepted, count] : worker) {
            ends[accepted] += count;
            ended += count;
        }
    }
    // Stopped before every order was traded.
    if (ended != orders) return std::nullopt;
    const Judge judge(committed, trading.sincere());
    return SummarizeOrders(ends, orders, seed, judge, committed.ProposalCount,
                           trading.firstOrder().accepted);
}

} // namespace concordix
