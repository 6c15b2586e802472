/*
 * Checks the sampled power indices in three ways: against the exact indices of the same council
 * and rule, against themselves when the samples are divided over threads and parts, and by the
 * message given when two parts cannot be merged. Each sampling call names a seed and a range of
 * first sample and count, so parts of one study can be computed apart and merged later.
 */
#include "analysis/sample_random.h"
#include "analysis/sampled_power.h"

#include "tests/analysis/council_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace concordix {
namespace {

using testing::Rule;
using testing::SecurityCouncil;
using testing::WithWeights;

TEST(SampledPowerTest, EstimatesHoldTheExactIndicesWithinTheirIntervals) {
    for (const char* rule : {"quota:39/45", "majority", "double:55/100:65/100:block:4"}) {
        SCOPED_TRACE(rule);
        const Council council = SecurityCouncil();
        const CouncilPower exact = std::get<CouncilPower>(ComputeExactPower(council, Rule(rule)));
        const std::optional<PowerPart> part = SamplePower(council, Rule(rule), 7, {0, 20000}, 2);
        ASSERT_TRUE(part.has_value());
        const CouncilPower sampled = SummarizeSampledPower(*part);
        EXPECT_EQ(sampled.method, PowerMethod::Sampled);
        EXPECT_EQ(sampled.samples, 20000);
        EXPECT_TRUE(sampled.shapleyShubikExact.empty());
        for (std::size_t k = 0; k < council.weights.size(); ++k) {
            // Within the interval, or close by: 30 estimates, each with a
            // 5 % chance to miss, from a fixed seed.
            const auto near = [](double value, Interval interval) {
                // The slack is half the interval's width, added on both sides: an interval from
                // 0.20 to 0.24 accepts values from 0.18 to 0.26.
                const double slack = (interval.high - interval.low) / 2;
                return value >= interval.low - slack && value <= interval.high + slack;
            };
            EXPECT_TRUE(near(exact.banzhaf[k], sampled.banzhafInterval[k])) << k;
            EXPECT_TRUE(near(exact.shapleyShubik[k], sampled.shapleyShubikInterval[k])) << k;
            EXPECT_LE(sampled.banzhafInterval[k].low, sampled.banzhaf[k]);
            EXPECT_GE(sampled.shapleyShubikInterval[k].high, sampled.shapleyShubik[k]);
        }
    }
}

TEST(SampledPowerTest, AnySplitOverThreadsAndPartsGivesTheSameSums) {
    SampleGenerator random(5, 0);
    std::vector<std::int64_t> weights;
    for (int k = 0; k < 130; ++k) weights.push_back(static_cast<std::int64_t>(random.below(50)));
    const Council council = WithWeights(weights);
    const DecisionRule rule = Rule("double:1/2:2/3");
    const std::optional<PowerPart> whole = SamplePower(council, rule, 3, {0, 1000}, 1);
    ASSERT_TRUE(whole.has_value());
    // Both sides are optionals, and whole is known to hold a value, so a run that returns nothing
    // fails here too.
    EXPECT_EQ(SamplePower(council, rule, 3, {0, 1000}, 3), whole);
    const std::optional<PowerPart> early = SamplePower(council, rule, 3, {0, 300}, 2);
    const std::optional<PowerPart> late = SamplePower(council, rule, 3, {300, 700}, 1);
    ASSERT_TRUE(early && late);
    // The later part comes first on purpose: the merge must go by the sample ranges, 0 to 299 and
    // 300 to 999, and not by the order of its arguments.
    const PowerPart parts[] = {*late, *early};
    EXPECT_EQ(std::get<PowerPart>(MergePowerParts(parts)), *whole);
}

TEST(SampledPowerTest, PartsThatDoNotFitTogetherAreRefusedByName) {
    const Council council = SecurityCouncil();
    const DecisionRule rule = Rule("quota:39/45");
    const auto sample = [&](std::uint64_t seed, SampleRange range, const Council& from,
                            const DecisionRule& by) {
        return *SamplePower(from, by, seed, range, 1);
    };
    const PowerPart first = sample(1, {0, 100}, council, rule);
    Council other = council;
    other.weights[0] = 8;
    PowerPart forged = first;
    // Index 2 is member 3, and 101 swings are one more than the 100 samples allow. The range stays
    // 0 to 99, the same as the first part's, so the message expected below also requires that
    // impossible sums are reported before the overlap.
    forged.sums.banzhafSwings[2] = 101;
    struct Row {
        const char* name;
        PowerPart second;
        std::string message;
    };
    // The first three rows start at sample 100, right where the first part ends, so that only the
    // seed, the rule or the council can be the reason for refusal. The next two keep all of these
    // equal and shift only the range.
    const Row rows[] = {
        {"OtherSeed", sample(2, {100, 50}, council, rule), "part 2 has seed 2, part 1 has seed 1"},
        {"OtherRule", sample(1, {100, 50}, council, Rule("majority")),
         "part 2 decides by majority, part 1 by quota:39/45"},
        {"OtherCouncil", sample(1, {100, 50}, other, rule),
         "part 2 was computed from another council than part 1"},
        {"Overlap", sample(1, {50, 100}, council, rule),
         "part 2 holds samples 50 to 149, which overlap samples 0 to 99 of part 1"},
        {"Gap", sample(1, {120, 10}, council, rule),
         "no part holds samples 100 to 119, between part 1 and part 2"},
        {"ImpossibleSums", forged,
         "part 2: the swings of member 3 are not from 0 to its 100 samples"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PowerPart parts[] = {first, row.second};
        const auto merged = MergePowerParts(parts);
        ASSERT_TRUE(std::holds_alternative<PartsProblem>(merged));
        EXPECT_EQ(std::get<PartsProblem>(merged).message, row.message);
    }
}

} // namespace
} // namespace concordix
