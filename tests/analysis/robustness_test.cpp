/*
 * Pins the random streams and the table hash to fixed values, then checks the noise study built on
 * them by computing its results a second way. A study turns a table, settings and a range of
 * samples into a part holding integer sums; parts can be merged, and a summary derives its shares,
 * mean and deviation from the sums. Each sample depends only on the seed and its own number, which
 * is why thread counts, the split into parts and their order may not change a result. Since the
 * sums are integers, most tests compare whole parts or doubles with exact equality. The rest cover
 * stopping, progress, refused requests and the exact messages for parts that do not fit together.
 */
#include "analysis/robustness.h"

#include "analysis/sample_random.h"
#include "analysis/welfare.h"
#include "engine/result_table.h"
#include "tests/support/table_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace concordix {
namespace {

using testing::CompletedRun;
using testing::TableOf;

// Runs a study that nobody stops, so an empty result is a failure. The empty part returned in that
// case lets the calling test go on to fail its own comparisons instead of reading an empty
// optional.
RobustnessPart Study(const DataTable& table, RobustnessSettings settings, SampleRange range,
                     int threads = 1) {
    std::optional<RobustnessPart> part = ComputeRobustness(table, settings, range, threads);
    EXPECT_TRUE(part.has_value());
    return part ? *part : RobustnessPart{};
}

TEST(SampleGeneratorTest, StreamsAreFixedForEveryHost) {
    // Expected values from a separate Python transcription of SplitMix64 and
    // xoshiro256** as published by their authors: a change here changes every
    // study and breaks parts computed by earlier builds.
    SampleGenerator first(1, 0);
    EXPECT_EQ(first.next(), 0x6082e9993631e7d5U);
    EXPECT_EQ(first.next(), 0xe9acc0d447272233U);
    EXPECT_EQ(first.next(), 0x05fef1147bb626b9U);
    // The same seed with another sample number starts another stream, so a sample can be drawn
    // without drawing those before it.
    EXPECT_EQ(SampleGenerator(1, 1).next(), 0x0040b293030dc336U);

    // between(3) draws from -3 to 3 with both ends included; the ten values below reach both.
    SampleGenerator draws(20240611, 7);
    std::vector<std::int64_t> values;
    for (int k = 0; k < 10; ++k) values.push_back(draws.between(3));
    EXPECT_EQ(values, (std::vector<std::int64_t>{2, 1, 3, 3, 0, 1, -1, -1, -3, 3}));
}

TEST(SampleGeneratorTest, BoundedDrawsAreUniformAndStayInRange) {
    SampleGenerator random(5, 0);
    std::array<int, 5> counts{};
    const int draws = 50000;
    for (int k = 0; k < draws; ++k) {
        const std::int64_t value = random.between(2);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 2);
        // The shift by 2 maps -2..2 to the indices 0..4. The two assertions above end the test
        // before a value out of range could index outside the array.
        ++counts[static_cast<std::size_t>(value + 2)];
    }
    // 10000 expected each; a deviation of 5 standard deviations (about 450)
    // does not happen by chance.
    for (const int count : counts) EXPECT_NEAR(count, draws / 5, 450);
    // A bound of 0 leaves 0 as the one possible value, which is what makes a study without noise
    // repeat the plain run.
    for (int k = 0; k < 100; ++k) EXPECT_EQ(random.between(0), 0);
}

// The eleven hashed values are the 3 lobbies, the 2 proposals, the opinions row by row (8, -1,
// then -1, 8, then -2, -2) and last the weights 2, 2, 3.
TEST(DataFingerprintTest, HashesTheFullValuesInTableOrder) {
    // FNV-1a of 3, 2, 8, -1, -1, 8, -2, -2, 2, 2, 3 as 32-bit little-endian
    // integers, from the same Python transcription.
    EXPECT_EQ(DataFingerprint(testing::ThreeLobbies()), 0x49fb438ebaed9667U);
    DataTable narrowedTheSame = testing::ThreeLobbies();
    // The hash reads the 32-bit 259, not the 3 left after narrowing, so tables that run alike can
    // still count as different data.
    narrowedTheSame.weight[3] = 3 + 256; // stored as 3 all the same
    EXPECT_NE(DataFingerprint(narrowedTheSame), DataFingerprint(testing::ThreeLobbies()));
    // Names stay out of the hash: parts computed before and after a renaming still belong
    // together.
    DataTable renamed = testing::ThreeLobbies();
    renamed.lobbyName[1] = "Shops";
    EXPECT_EQ(DataFingerprint(renamed), DataFingerprint(testing::ThreeLobbies()));
}

TEST(RobustnessTest, WithoutNoiseEverySampleIsTheRunItself) {
    // With noise 0 all 300 samples give the same total T, so the mean is 300 * T / 300 and the
    // deviation exactly 0; no tolerance is needed. Each share can only be 0 or 1.
    for (const DataTable& table : {testing::ThreeLobbies(), testing::TownCouncil()}) {
        const CompletedRun run(table);
        const ResultSummary after = SummarizeResult(run.core, run.core.BestOpinion);
        const WelfareAnalysis welfare = AnalyzeWelfare(run.core, run.log);

        const RobustnessPart part = Study(table, {.seed = 9, .noise = 0}, {0, 300});
        const std::optional<RobustnessSummary> summary = SummarizeRobustness(part);
        ASSERT_TRUE(summary.has_value());
        ASSERT_EQ(summary->acceptedShare.size(), static_cast<std::size_t>(table.proposalCount));
        for (int j = 1; j <= table.proposalCount; ++j) {
            EXPECT_EQ(summary->acceptedShare[static_cast<std::size_t>(j - 1)],
                      after.accepted(j) ? 1.0 : 0.0)
                << "proposal " << j;
        }
        EXPECT_EQ(summary->total.mean, after.total);
        EXPECT_EQ(summary->total.sd, 0.0);
        EXPECT_EQ(summary->total.min, after.total);
        EXPECT_EQ(summary->total.max, after.total);
        // Strictly less: a run whose trading leaves the total unchanged does not count as hurt.
        EXPECT_EQ(summary->tradingHurtShare, welfare.totalAfter < welfare.totalBefore ? 1.0 : 0.0);
    }
}

// One sample as the program itself would see it: the noisy table committed
// through "Compute", run with a log, and judged by the welfare analysis.
void AddSampleByHand(const DataTable& table, RobustnessSettings settings, std::int64_t sample,
                     RobustnessSums& sums, std::map<std::int64_t, std::int64_t>& samplesByTotal) {
    // A fresh generator for each sample, as in the study; carrying one on from sample to sample
    // would tie the results to where the range starts.
    SampleGenerator random(settings.seed, static_cast<std::uint64_t>(sample));
    DataTable noisy = table;
    // One draw per opinion, lobby by lobby and proposal by proposal, with indices from 1. The
    // order is part of the expected result: swapping the loops would give the draws to other
    // cells. Weights get no noise.
    for (int i = 1; i <= table.lobbyCount; ++i) {
        for (int j = 1; j <= table.proposalCount; ++j) {
            noisy.opinion[i][j] += static_cast<std::int32_t>(random.between(settings.noise));
        }
    }
    const CompletedRun run(noisy);
    const ResultSummary after = SummarizeResult(run.core, run.core.BestOpinion);
    const WelfareAnalysis welfare = AnalyzeWelfare(run.core, run.log);
    for (int j = 1; j <= table.proposalCount; ++j) {
        sums.acceptCounts[static_cast<std::size_t>(j - 1)] += after.accepted(j) ? 1 : 0;
    }
    // The first sample sets both limits, because the initial values are no real totals: with
    // totals 5 and 9, a minimum starting from 0 would stay 0. This must come before the sample is
    // counted below.
    sums.totalMin =
        sums.samples == 0 ? after.total : std::min<std::int64_t>(sums.totalMin, after.total);
    sums.totalMax =
        sums.samples == 0 ? after.total : std::max<std::int64_t>(sums.totalMax, after.total);
    ++sums.samples;
    sums.totalSum += after.total;
    // Widened before multiplying, so that the square is computed in 64 bits.
    sums.totalSquares += std::int64_t{after.total} * after.total;
    sums.hurtCount += welfare.totalAfter < welfare.totalBefore ? 1 : 0;
    ++samplesByTotal[after.total];
}

TEST(RobustnessTest, EachSampleIsANoisyTableRunAsTheProgramRunsIt) {
    const DataTable table = testing::TownCouncil();
    const RobustnessSettings settings{.seed = 3, .noise = 4};
    const SampleRange range{100, 60};
    RobustnessSums expected;
    // One counter for each of the table's ten proposals; the helper indexes them without growing
    // the vector.
    expected.acceptCounts.assign(10, 0);
    std::map<std::int64_t, std::int64_t> samplesByTotal;
    // A range is a first sample and a count, so {100, 60} runs from sample 100 to 159. Starting
    // above 0 shows that the real sample numbers pick the streams.
    for (std::int64_t sample = range.first; sample < range.end(); ++sample) {
        AddSampleByHand(table, settings, sample, expected, samplesByTotal);
    }
    // The map yields the totals in ascending order, each once. The vectors are compared in order,
    // so the study has to list its distribution the same way.
    for (const auto& [total, samples] : samplesByTotal) {
        expected.totalCounts.push_back({total, samples});
    }
    const RobustnessPart part = Study(table, settings, range);
    EXPECT_EQ(part.sums, expected);
    EXPECT_EQ(part.range, range);
    EXPECT_EQ(part.fingerprint, DataFingerprint(table));
    // The noise must actually move things: some proposal is uncertain and someone is hurt.
    EXPECT_GT(expected.hurtCount, 0);
    EXPECT_LT(expected.totalMin, expected.totalMax);
}

TEST(RobustnessTest, ThreadCountsGiveTheSameSums) {
    const DataTable table = testing::TownCouncil();
    const RobustnessSettings settings{.seed = 11, .noise = 2};
    // 1000 samples are four chunks of 256, the last one short.
    const RobustnessPart single = Study(table, settings, {0, 1000}, 1);
    // 8 threads are more than the four chunks, so some find no work; that must not change the sums
    // either.
    for (const int threads : {2, 3, 8}) {
        EXPECT_EQ(Study(table, settings, {0, 1000}, threads), single) << threads << " threads";
    }
}

TEST(RobustnessTest, AMergeOfPartsIsTheSingleStudy) {
    const DataTable table = testing::TownCouncil();
    const RobustnessSettings settings{.seed = 5, .noise = 3};
    // The parts below hold samples 300 to 699 and 0 to 299. Their border at 300 is no multiple of
    // 256, so they are cut into other chunks than the whole study.
    const RobustnessPart whole = Study(table, settings, {0, 700});
    // Given out of order, on different thread counts.
    const std::vector<RobustnessPart> parts = {Study(table, settings, {300, 400}, 2),
                                               Study(table, settings, {0, 300}, 1)};
    const auto merged = MergeParts(parts);
    // The message is read only if the assertion fails, which is when the variant holds a problem;
    // otherwise std::get would throw.
    ASSERT_TRUE(std::holds_alternative<RobustnessPart>(merged))
        << std::get<PartsProblem>(merged).message;
    EXPECT_EQ(std::get<RobustnessPart>(merged), whole);

    const auto wholeSummary = SummarizeRobustness(whole);
    const auto mergedSummary = SummarizeRobustness(std::get<RobustnessPart>(merged));
    ASSERT_TRUE(wholeSummary && mergedSummary);
    EXPECT_EQ(mergedSummary->acceptedShare, wholeSummary->acceptedShare);
    EXPECT_EQ(mergedSummary->total.mean, wholeSummary->total.mean);
    EXPECT_EQ(mergedSummary->total.sd, wholeSummary->total.sd);
}

TEST(RobustnessTest, SummaryStatisticsComeExactlyFromTheSums) {
    RobustnessPart part;
    part.seed = 2;
    part.noise = 1;
    part.range = {0, 4};
    // Totals 1, 2, 3 and 4: mean 2.5, variance (1.5^2 + 0.5^2) * 2 / 4 = 1.25.
    part.sums = {.samples = 4,
                 .acceptCounts = {4, 1, 0},
                 .totalSum = 10,
                 .totalSquares = 30,
                 .totalMin = 1,
                 .totalMax = 4,
                 .hurtCount = 3,
                 .totalCounts = {{1, 1}, {2, 1}, {3, 1}, {4, 1}}};
    const auto summary = SummarizeRobustness(part);
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->acceptedShare, (std::vector<double>{1.0, 0.25, 0.0}));
    EXPECT_EQ(summary->total.mean, 2.5);
    // From the sums: 30 / 4 - 2.5^2 = 7.5 - 6.25 = 1.25. The divisor is the 4 samples, not 3.
    EXPECT_EQ(summary->total.sd, std::sqrt(1.25));
    EXPECT_EQ(summary->tradingHurtShare, 0.75);
    EXPECT_EQ(summary->seed, 2u);
    EXPECT_EQ(summary->samples, 4);

    // Without samples there is nothing to divide by, so the summary is absent rather than filled
    // with zeros.
    part.range = {0, 0};
    part.sums = {.samples = 0, .acceptCounts = {0, 0, 0}};
    EXPECT_FALSE(SummarizeRobustness(part).has_value());
}

// The stop is requested before the study starts, and the result is an empty optional, not a part
// with the sums so far.
TEST(RobustnessTest, AStopRequestedEarlyGivesNothing) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(ComputeRobustness(testing::TownCouncil(), {}, {0, 5000}, 2, stop.get_token()));
}

TEST(RobustnessTest, ReportsProgressAsSamplesAreDone) {
    std::atomic<std::int64_t> done{0};
    ComputeRobustness(testing::ThreeLobbies(), {}, {10, 600}, 2, {}, &done);
    // Counts the samples done, not the position in the study: a range starting at 10 ends at 600,
    // not 610.
    EXPECT_EQ(done.load(), 600);
}

TEST(RobustnessTest, RefusesAnUnsoundRequestNamingWhatIsWrong) {
    EXPECT_EQ(RobustnessRequestProblem({.seed = 1, .noise = -1}, {0, 10}),
              "the noise must be from 0 to 2147483647, not -1");
    EXPECT_EQ(RobustnessRequestProblem({}, {0, -5}),
              "the number of samples must be from 0 to 4294967296, not -5");
    EXPECT_EQ(RobustnessRequestProblem({}, {-1, 10}), "the first sample must be 0 or more, not -1");
    // The last sample of a study is 2^32 - 1, whatever the range's size.
    EXPECT_EQ(RobustnessRequestProblem({}, {4294967295, 1}), "");
    // FIRST + COUNT would overflow 64 bits here, so the check has to find the problem without
    // forming that sum.
    EXPECT_EQ(RobustnessRequestProblem({}, {INT64_MAX, 1}),
              "the range reaches past sample 4294967295, the last of a study (FIRST + COUNT must "
              "be at most 4294967296)");
    EXPECT_EQ(RobustnessRequestProblem({}, {0, 10}), "");
    // The study refuses the same request by throwing, which keeps it apart from the empty result
    // of a stopped study.
    EXPECT_THROW(ComputeRobustness(testing::ThreeLobbies(), {.seed = 1, .noise = -1}, {0, 1}, 1),
                 std::invalid_argument);
}

// One way to make a part unfit for merging. The name becomes part of the test's name, so it may
// hold only letters and digits; the message is compared in full.
struct MergeCase {
    const char* name;
    // Changes the second of two sound parts, samples 0-99 and 100-199.
    std::function<void(RobustnessPart&)> spoil;
    std::string message;

    // Found by GoogleTest when it prints a parameter; without it a failure would show the raw
    // bytes of the struct.
    friend void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }
};

class MergeProblemTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeProblemTest, NamesThePartAndWhatIsWrong) {
    // Static, so the two studies run once for all cases. Each case spoils its own copy and leaves
    // the shared parts sound.
    static const DataTable table = testing::ThreeLobbies();
    static const RobustnessPart first = Study(table, {.seed = 1, .noise = 1}, {0, 100});
    static const RobustnessPart second = Study(table, {.seed = 1, .noise = 1}, {100, 100});
    std::vector<RobustnessPart> parts = {first, second};
    GetParam().spoil(parts[1]);
    const auto merged = MergeParts(parts);
    ASSERT_TRUE(std::holds_alternative<PartsProblem>(merged));
    // The index counts from 0, while the messages count parts from 1.
    EXPECT_EQ(std::get<PartsProblem>(merged).part, 1u);
    EXPECT_EQ(std::get<PartsProblem>(merged).message, GetParam().message);
}

// Each case trips one check and expects its message. Moving the start keeps the count of 100: from
// 90 the part reaches 189 and overlaps, from 150 it leaves 100 to 149 uncovered. The noise of -1
// also differs from part 1's noise, yet the message is about the value itself, so a part's own
// soundness is judged before it is compared with part 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeProblemTest,
    ::testing::Values(
        MergeCase{"OtherSeed", [](RobustnessPart& p) { p.seed = 2; },
                  "part 2 has seed 2, part 1 has seed 1"},
        MergeCase{"OtherNoise", [](RobustnessPart& p) { p.noise = 3; },
                  "part 2 has noise 3, part 1 has noise 1"},
        MergeCase{"OtherData", [](RobustnessPart& p) { p.fingerprint ^= 1; },
                  "part 2 was computed from other data than part 1"},
        MergeCase{"Overlap", [](RobustnessPart& p) { p.range.first = 90; },
                  "part 2 holds samples 90 to 189, which overlap samples 0 to 99 of part 1"},
        MergeCase{"Gap", [](RobustnessPart& p) { p.range.first = 150; },
                  "no part holds samples 100 to 149, between part 1 and part 2"},
        MergeCase{"CountBeyondItsSamples", [](RobustnessPart& p) { p.sums.acceptCounts[1] = 101; },
                  "part 2: its accept count 101 for proposal 2 is not from 0 to its 100 samples"},
        MergeCase{"SumsOfOtherSamples", [](RobustnessPart& p) { p.sums.samples = 99; },
                  "part 2: it sums 99 samples for a range of 100"},
        MergeCase{"ImpossibleSquares",
                  [](RobustnessPart& p) {
                      // The sum 1000 lies within 100 * 9 and 100 * 11, so the squares alone are
                      // impossible. This has to be reported ahead of the distribution, which no
                      // longer matches either.
                      p.sums.totalMin = 9;
                      p.sums.totalMax = 11;
                      p.sums.totalSum = 1000;
                      p.sums.totalSquares = 8000; // 100 squares of at least 9 make 8100
                  },
                  "part 2: its total sum 1000 or sum of squares 8000 cannot come from totals "
                  "between 9 and 11"},
        MergeCase{"DistributionOffTheSums",
                  [](RobustnessPart& p) {
                      // 100 totals of 10, but the distribution holds only 99 of them.
                      p.sums.totalMin = 10;
                      // With every total 10, the sum 100 * 10 and the squares 100 * 100 are
                      // consistent, which leaves the distribution as the one thing wrong.
                      p.sums.totalMax = 10;
                      p.sums.totalSum = 1000;
                      p.sums.totalSquares = 10000;
                      p.sums.totalCounts = {{10, 99}};
                  },
                  "part 2: its distribution of totals does not give its other sums"},
        MergeCase{"NegativeNoise", [](RobustnessPart& p) { p.noise = -1; },
                  "part 2: the noise must be from 0 to 2147483647, not -1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MergePartsTest, NamesPartsAsTheCallerCallsThem) {
    const DataTable table = testing::ThreeLobbies();
    const std::vector<RobustnessPart> parts = {Study(table, {}, {0, 10}),
                                               Study(table, {}, {20, 10})};
    // The caller's function gets the index from 0 and its text replaces "part 1" and "part 2" in
    // the message. The parts hold samples 0 to 9 and 20 to 29.
    const auto merged =
        MergeParts(parts, [](std::size_t k) { return k == 0 ? "a.json" : "b.json"; });
    ASSERT_TRUE(std::holds_alternative<PartsProblem>(merged));
    EXPECT_EQ(std::get<PartsProblem>(merged).message,
              "no part holds samples 10 to 19, between a.json and b.json");
}

TEST(MergePartsTest, PartsWithoutSamplesTakeNoRoom) {
    const DataTable table = testing::ThreeLobbies();
    // The empty part at 50 lies beyond the others and comes first, yet it neither opens a gap from
    // 30 to 49 nor sets the merged range.
    const std::vector<RobustnessPart> parts = {Study(table, {}, {50, 0}), Study(table, {}, {0, 30}),
                                               Study(table, {}, {30, 0})};
    const auto merged = MergeParts(parts);
    ASSERT_TRUE(std::holds_alternative<RobustnessPart>(merged));
    EXPECT_EQ(std::get<RobustnessPart>(merged), Study(table, {}, {0, 30}));
}

TEST(MergePartsTest, NeedsAtLeastOnePart) {
    // An empty list is reported as a problem like the others, not thrown.
    const auto merged = MergeParts({});
    ASSERT_TRUE(std::holds_alternative<PartsProblem>(merged));
    EXPECT_EQ(std::get<PartsProblem>(merged).message, "there are no parts to merge");
}

} // namespace
} // namespace concordix
