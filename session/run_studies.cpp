/*
 * Makes the analyses of a run or of a table in one blocking call, sharing the long sampling work
 * among threads. A stop request surfaces as an empty result from that sampling, which is passed on
 * as nullopt, so a caller gets the whole analysis or nothing.
 */
#include "session/run_studies.h"

#include <utility>

namespace concordix {

std::string StudyThreadsFailure(int threads, const std::system_error& error) {
    return "cannot run the robustness study on " + std::to_string(threads) +
           " threads: " + error.what();
}

std::string OrdersThreadsFailure(int threads, const std::system_error& error) {
    return "cannot trade the random orders on " + std::to_string(threads) +
           " threads: " + error.what();
}

std::optional<RunAnalysis> AnalyzeRunStudy(const RunRecord& record, const RobustnessStudy& study,
                                           int threads, std::stop_token stop) {
    // The range starts at 0 and holds every sample, so this one part is the whole study.
    const std::optional<RobustnessPart> part = ComputeRobustness(
        record.data, study.settings, {0, study.samples}, threads, std::move(stop));
    if (!part) return std::nullopt;
    return AnalyzeEverything(record.run, record.data, *part);
}

std::optional<RulesAnalysis> AnalyzeRunRules(const DataTable& table, const RulesSettings& settings,
                                             int threads, std::stop_token stop) {
    // The random orders are the only long part: they are traded apart, where
    // they can be stopped.
    RulesSettings withoutOrders = settings;
    withoutOrders.orders = 0;
    // Takes no stop token: a stop requested meanwhile is noticed only once the random orders are
    // traded.
    RulesAnalysis analysis = AnalyzeRules(table, withoutOrders, threads);
    // Without a laboratory, or with no orders asked for, the analysis is returned as AnalyzeRules
    // made it.
    if (analysis.laboratory && settings.orders > 0) {
        analysis.laboratory->orders = TradeInRandomOrders(table, settings.decision, settings.orders,
                                                          settings.seed, threads, std::move(stop));
        if (!analysis.laboratory->orders) return std::nullopt;
    }
    return analysis;
}

} // namespace concordix
