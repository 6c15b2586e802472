// The figures of councils of any size: exact and sampled power, and the rules
// laboratory beyond 8 x 10. Whole-process figures: bench/measure-councils.sh.

#include "analysis/council_power.h"
#include "analysis/rules_laboratory.h"
#include "analysis/sample_random.h"
#include "analysis/sampled_power.h"

#include <benchmark/benchmark.h>

#include <numeric>

namespace concordix {
namespace {

Council WithWeights(std::vector<std::int64_t> weights, int proposals = 0, std::uint64_t seed = 1) {
    Council council;
    council.memberNames.assign(weights.size(), "");
    council.proposalNames.assign(static_cast<std::size_t>(proposals), "");
    SampleGenerator random(seed, 1);
    for (std::size_t k = 0; k < weights.size() * static_cast<std::size_t>(proposals); ++k) {
        council.opinions.push_back(static_cast<std::int16_t>(random.between(10)));
    }
    council.weights = std::move(weights);
    return council;
}

std::vector<std::int64_t> DrawnWeights(int members, std::int64_t largest, std::uint64_t seed) {
    SampleGenerator random(seed, 0);
    std::vector<std::int64_t> weights;
    for (int k = 0; k < members; ++k) {
        weights.push_back(
            1 + static_cast<std::int64_t>(random.below(static_cast<std::uint64_t>(largest))));
    }
    return weights;
}

// A quota of half the total plus one, as a share of the total.
DecisionRule HalfAndOne(const std::vector<std::int64_t>& weights) {
    const std::int64_t total = std::accumulate(weights.begin(), weights.end(), std::int64_t{0});
    return {DecisionKind::Quota, {}, {total / 2 + 1, total}};
}

CouncilPower Exact(const Council& council, const DecisionRule& rule, PowerCount count) {
    PowerLimits unbounded;
    unbounded.memoryBytes = UINT64_MAX;
    return std::get<CouncilPower>(ComputeExactPower(council, rule, unbounded, count));
}

// 1,000 members of weights 1 to 1,000: exact Banzhaf.
void BM_ExactBanzhaf1000(benchmark::State& bench) {
    std::vector<std::int64_t> weights(1000);
    std::iota(weights.begin(), weights.end(), 1);
    const Council council = WithWeights(weights);
    for (auto _ : bench)
        benchmark::DoNotOptimize(Exact(council, HalfAndOne(weights), PowerCount::BanzhafOnly));
}
BENCHMARK(BM_ExactBanzhaf1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// 200 members of weights drawn from 1 to 5,000: exact Shapley-Shubik (and Banzhaf).
void BM_ExactShapleyShubik200(benchmark::State& bench) {
    const std::vector<std::int64_t> weights = DrawnWeights(200, 5000, 1);
    const Council council = WithWeights(weights);
    for (auto _ : bench)
        benchmark::DoNotOptimize(Exact(council, HalfAndOne(weights), PowerCount::Both));
}
BENCHMARK(BM_ExactShapleyShubik200)->Unit(benchmark::kMillisecond)->Iterations(1);

// The Council of the EU in 2026 under its qualified majority.
void BM_ExactPowerEuCouncil(benchmark::State& bench) {
    const Council council = WithWeights(
        {83502300, 68635943, 59635202, 49093546, 37475594, 19036031, 18191086, 11900123, 10921096,
         10749635, 10583000, 10409547, 9539502,  9180000,  6437360,  5985790,  5626971,  5456246,
         5440278,  3874350,  2890664,  2130850,  1860565,  1369995,  982966,   680084,   574250});
    const DecisionRule rule{DecisionKind::Double, {55, 100}, {65, 100}, 4};
    for (auto _ : bench) benchmark::DoNotOptimize(Exact(council, rule, PowerCount::Both));
}
BENCHMARK(BM_ExactPowerEuCouncil)->Unit(benchmark::kMillisecond);

// 10,000 members of weights 1 to 1,000, 100,000 samples on one thread and two.
void BM_SampledPower10000(benchmark::State& bench) {
    const std::vector<std::int64_t> weights = DrawnWeights(10000, 1000, 2);
    const Council council = WithWeights(weights);
    const int threads = static_cast<int>(bench.range(0));
    for (auto _ : bench) {
        benchmark::DoNotOptimize(
            SamplePower(council, HalfAndOne(weights), 1, {0, 100000}, threads));
    }
}
BENCHMARK(BM_SampledPower10000)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// 101 members of weights 1 to 1,000 and 50 proposals: the laboratory
// without its power, with no random order and with 1,000.
void BM_CouncilRules(benchmark::State& bench) {
    const Council council = WithWeights(DrawnWeights(101, 1000, 3), 50, 3);
    const RulesSettings settings{.decision = {}, .orders = bench.range(0), .seed = 1};
    for (auto _ : bench) {
        benchmark::DoNotOptimize(AnalyzeCouncilRules(council, settings, {}, 1));
    }
    const RulesLaboratory lab = *AnalyzeCouncilRules(council, settings, {}, 1)->laboratory;
    bench.counters["trades"] = static_cast<double>(lab.pairwise.trades.size());
}
BENCHMARK(BM_CouncilRules)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
} // namespace concordix
