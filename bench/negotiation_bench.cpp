#include "bench/allocation_counter.h"
#include "datafile/data_file.h"
#include "engine/data_table.h"
#include "engine/negotiation_state.h"
#include "engine/result_table.h"
#include "engine/rules.h"
#include "engine/simulation.h"
#include "engine/text_grid.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace concordix {
namespace {

// Runs work once, outside the timing, and reports the heap allocations it made.
template <typename Work> long ReportAllocations(benchmark::State& bench, Work work) {
    const long before = HeapAllocationCount();
    work();
    const long allocations = HeapAllocationCount() - before;
    bench.counters["allocs"] = static_cast<double>(allocations);
    return allocations;
}

[[noreturn]] void StopOnBadData(const std::string& problem) {
    std::fprintf(stderr, "negotiation_bench: %s\n", problem.c_str());
    std::abort();
}

const std::string& TownCouncilBytes() {
    static const std::string bytes = [] {
        const char* const name = CONCORDIX_EXAMPLES_DIR "/town-council.txt";
        std::ifstream file(name, std::ios::binary);
        if (!file) StopOnBadData(std::string("cannot open ") + name);
        std::ostringstream contents;
        contents << file.rdbuf();
        return contents.str();
    }();
    return bytes;
}

DataTable FullSizeTable(std::string_view bytes) {
    const ReadOutcome outcome = ParseDataFile(bytes, MaxLobbies, MaxProposals);
    if (const auto* read = std::get_if<FileTable>(&outcome)) return read->table;
    StopOnBadData(DescribeReadFailure("bench data", outcome));
}

// The shipped town-council example: 10 exchanges and 70 refusals over 5 rounds.
DataTable TownCouncil() { return FullSizeTable(TownCouncilBytes()); }

// A random table picked for its busy runs: 100 exchanges and 100 refusals,
// all five rounds (the run stops only once refusals exceed 100).
DataTable Busy() {
    return FullSizeTable("  -5  2  9  4  -8  4  3  -9  -2  6  2\r\n"
                         "  9  7  -4  10  0  8  2  -2  5  -10  8\r\n"
                         "  -9  -6  -10  -8  10  -10  -6  0  1  9  1\r\n"
                         "  -1  -6  8  -6  -2  -4  7  -9  -10  9  10\r\n"
                         "  -7  0  -1  1  9  -9  -4  -7  3  0  7\r\n"
                         "  5  2  -7  -2  5  -4  9  4  8  -10  3\r\n"
                         "  10  4  3  7  -5  -9  8  -1  2  -3  1\r\n"
                         "  6  -7  -10  -9  4  8  9  8  -7  4  1\r\n");
}

// Opinions of one magnitude, so that no lobby ever cares more than another and
// every candidate exchange is refused: a random sign pattern and weights
// picked for the most refusals, 150, before the refusal limit ends the run.
DataTable NoExchange() {
    return FullSizeTable("  5  5  -5  -5  -5  5  5  -5  -5  -5  2\r\n"
                         "  -5  5  -5  5  5  5  -5  -5  5  -5  1\r\n"
                         "  5  5  -5  -5  5  5  5  5  -5  -5  1\r\n"
                         "  5  -5  -5  5  -5  -5  -5  -5  5  -5  8\r\n"
                         "  -5  5  5  -5  5  5  5  5  -5  5  9\r\n"
                         "  -5  5  -5  -5  5  5  -5  -5  5  5  2\r\n"
                         "  5  -5  5  -5  -5  -5  -5  5  -5  5  6\r\n"
                         "  -5  -5  -5  5  5  5  5  -5  5  5  4\r\n");
}

// On the heap, as the program keeps it: the state is large, and a copy on the
// benchmark's stack would measure where the stack happens to lie.
std::unique_ptr<NegotiationState> FullSizeState() {
    auto state = std::make_unique<NegotiationState>();
    state->LobbyCount = MaxLobbies;
    state->ProposalCount = MaxProposals;
    return state;
}

// Takes every score text, as the read-and-edit window's satisfaction box does.
class ScoreBoxReporter final : public RunReporter {
  public:
    void progressChanged(int) override {}
    void scoreChanged(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
    void noticeRaised(std::string_view) override {}
};

// What "Compute" does: commit the table, then run; by default with nobody
// watching, as an analysis runs it.
void BM_RunNegotiation(benchmark::State& bench, DataTable (*makeTable)(),
                       bool showingScore = false) {
    const DataTable table = makeTable();
    const auto statePointer = FullSizeState();
    NegotiationState& state = *statePointer;
    SilentReporter silent;
    ScoreBoxReporter scoreBox;
    RunReporter& reporter = showingScore ? static_cast<RunReporter&>(scoreBox) : silent;
    const long allocations = ReportAllocations(bench, [&] {
        CommitData(state, table);
        RunNegotiation(state, reporter);
    });
    // The engine promises runs without allocation.
    if (allocations != 0) bench.SkipWithError("a run allocated heap memory");
    for (auto _ : bench) {
        CommitData(state, table);
        RunNegotiation(state, reporter);
        benchmark::DoNotOptimize(state);
    }
    bench.counters["exchanges"] = state.ExchangeCount;
    bench.counters["failures"] = state.FailureCount;
}
BENCHMARK_CAPTURE(BM_RunNegotiation, town_council, &TownCouncil);
BENCHMARK_CAPTURE(BM_RunNegotiation, busy, &Busy);
BENCHMARK_CAPTURE(BM_RunNegotiation, busy_showing_score, &Busy, true);
BENCHMARK_CAPTURE(BM_RunNegotiation, no_exchange, &NoExchange);

void BM_ParseDataFile(benchmark::State& bench) {
    const std::string& bytes = TownCouncilBytes();
    ReportAllocations(bench, [&] { ParseDataFile(bytes, MaxLobbies, MaxProposals); });
    for (auto _ : bench) {
        benchmark::DoNotOptimize(ParseDataFile(bytes, MaxLobbies, MaxProposals));
    }
    bench.SetBytesProcessed(bench.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseDataFile);

void BM_ReadDataFile(benchmark::State& bench) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("concordix-bench-" + std::to_string(getpid()) + ".txt");
    std::ofstream(path, std::ios::binary) << TownCouncilBytes();
    ReportAllocations(bench, [&] { ReadDataFile(path, MaxLobbies, MaxProposals); });
    for (auto _ : bench) {
        benchmark::DoNotOptimize(ReadDataFile(path, MaxLobbies, MaxProposals));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadDataFile);

// The After table of the town-council run, into a grid kept between builds as
// the results window keeps its own.
void BM_BuildResultTable(benchmark::State& bench) {
    const auto statePointer = FullSizeState();
    NegotiationState& state = *statePointer;
    SilentReporter reporter;
    CommitData(state, TownCouncil());
    RunNegotiation(state, reporter);
    TextGrid grid;
    ReportAllocations(bench, [&] {
        BuildResultTable(state, grid, state.BestOpinion, AfterLastColumnWidth, AfterAcceptedLabel);
    });
    for (auto _ : bench) {
        BuildResultTable(state, grid, state.BestOpinion, AfterLastColumnWidth, AfterAcceptedLabel);
        benchmark::DoNotOptimize(grid);
    }
}
BENCHMARK(BM_BuildResultTable);

} // namespace
} // namespace concordix
