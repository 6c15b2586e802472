#include "analysis/power.h"
#include "analysis/robustness.h"
#include "analysis/rules_laboratory.h"
#include "analysis/run_analysis.h"
#include "analysis/sensitivity.h"
#include "analysis/welfare.h"

#include "datafile/data_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace concordix {
namespace {

// A full-size table of 8 lobbies and 10 proposals from a classic file.
DataTable FullSizeTable(const char* name) {
    std::ifstream file(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const ReadOutcome outcome = ParseDataFile(bytes.str(), MaxLobbies, MaxProposals);
    if (const FileTable* file = std::get_if<FileTable>(&outcome)) return file->table;
    std::fprintf(stderr, "analysis_bench: %s\n", DescribeReadFailure(name, outcome).c_str());
    std::abort();
}

// The shipped town-council example: one trade of votes, and every order ends there.
DataTable TownCouncil() { return FullSizeTable(CONCORDIX_EXAMPLES_DIR "/town-council.txt"); }

// A random table picked for its long trading: 18 trades of votes in first
// order, and the random orders end at 94 different sets of decisions.
DataTable LongTrading() { return FullSizeTable(CONCORDIX_BENCH_DIR "/long-trading.txt"); }

void BM_AnalyzePower(benchmark::State& bench) {
    const DataTable table = TownCouncil();
    for (auto _ : bench) benchmark::DoNotOptimize(AnalyzePower(table));
}
BENCHMARK(BM_AnalyzePower);

void BM_AnalyzeWelfare(benchmark::State& bench) {
    const NegotiationState state = RunOnCopy(TownCouncil());
    for (auto _ : bench) benchmark::DoNotOptimize(AnalyzeWelfare(state, state.Log));
}
BENCHMARK(BM_AnalyzeWelfare);

// Every opinion at 20 other values and every weight at 127: 2616 runs.
void BM_AnalyzeSensitivity(benchmark::State& bench) {
    const DataTable table = TownCouncil();
    for (auto _ : bench) benchmark::DoNotOptimize(AnalyzeSensitivity(table));
    bench.counters["runs"] = 1 + 8 * 10 * 20 + 8 * 127;
}
BENCHMARK(BM_AnalyzeSensitivity)->Unit(benchmark::kMillisecond);

// 100,000 samples of noise 1 on one thread and on two, by wall-clock time.
void BM_ComputeRobustness(benchmark::State& bench) {
    const DataTable table = TownCouncil();
    const int threads = static_cast<int>(bench.range(0));
    for (auto _ : bench) {
        benchmark::DoNotOptimize(
            ComputeRobustness(table, {.seed = 1, .noise = 1}, {0, 100000}, threads));
    }
}
BENCHMARK(BM_ComputeRobustness)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole rules laboratory with 10,000 random orders, on one thread and on
// two, by wall-clock time.
void BM_AnalyzeRules(benchmark::State& bench, DataTable (*table)()) {
    const DataTable data = table();
    const int threads = static_cast<int>(bench.range(0));
    const RulesSettings settings{.decision = {}, .orders = 10000, .seed = 1};
    for (auto _ : bench) benchmark::DoNotOptimize(AnalyzeRules(data, settings, threads));
    const RulesLaboratory lab = *AnalyzeRules(data, settings, 1).laboratory;
    bench.counters["trades"] = static_cast<double>(lab.pairwise.trades.size());
    bench.counters["ends"] = static_cast<double>(lab.orders->outcomes.size());
}
BENCHMARK_CAPTURE(BM_AnalyzeRules, town_council, &TownCouncil)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_AnalyzeRules, long_trading, &LongTrading)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// First-order pairwise trading, set up from the committed data.
void BM_FirstOrderPairwise(benchmark::State& bench, DataTable (*table)()) {
    const Council council = CouncilOf(table());
    for (auto _ : bench) {
        const VoteTrading trading(council, DecisionRule{});
        benchmark::DoNotOptimize(trading.firstOrder());
    }
}
BENCHMARK_CAPTURE(BM_FirstOrderPairwise, town_council, &TownCouncil);
BENCHMARK_CAPTURE(BM_FirstOrderPairwise, long_trading, &LongTrading);

// Power under a double majority of 1/2 of the lobbies and 2/3 of the weight.
void BM_AnalyzePowerUnderRule(benchmark::State& bench) {
    const DataTable table = TownCouncil();
    const DecisionRule rule{DecisionKind::Double, {1, 2}, {2, 3}};
    for (auto _ : bench) benchmark::DoNotOptimize(AnalyzePower(table, rule));
}
BENCHMARK(BM_AnalyzePowerUnderRule);

// The largest step of a study in steps, on one thread: how often a window
// shows the part done of a huge study of the largest table, at the least.
void BM_LargestStudyStep(benchmark::State& bench) {
    const DataTable table = TownCouncil();
    for (auto _ : bench) {
        benchmark::DoNotOptimize(
            ComputeRobustness(table, {.seed = 1, .noise = 1}, {0, MaxStepSamples}, 1));
    }
}
BENCHMARK(BM_LargestStudyStep)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace concordix
