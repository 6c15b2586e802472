#include "power.h"
#include "robustness.h"
#include "run_analysis.h"
#include "sensitivity.h"
#include "welfare.h"

#include "data_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace concordix {
namespace {

// The shipped town-council example: a full-size table of 8 lobbies and 10 proposals.
DataTable TownCouncil() {
    const char* const name = CONCORDIX_EXAMPLES_DIR "/town-council.txt";
    std::ifstream file(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const ReadOutcome outcome = ParseDataFile(bytes.str(), MaxLobbies, MaxProposals);
    if (const FileTable* file = std::get_if<FileTable>(&outcome)) return file->table;
    std::fprintf(stderr, "analysis_bench: %s\n", DescribeReadFailure(name, outcome).c_str());
    std::abort();
}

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
