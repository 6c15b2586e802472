#include "session/council_keeper.h"

#include "session/csv_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace concordix {
namespace {

// How long a test waits for a thread before it fails: a bound for a hang,
// not a measure of speed.
constexpr auto CountPatience = std::chrono::minutes(2);

// Three members of weights 3, 2, 2 and two proposals. By majority (4 of 7)
// any two members pass: each swings 2 of the 4 coalitions of the others, so
// each Banzhaf index is 1/3, and so is each Shapley-Shubik index.
std::shared_ptr<const Council> ThreeMembers() {
    Council council;
    council.memberNames = {"A", "B", "C"};
    council.proposalNames = {"P", "Q"};
    council.weights = {3, 2, 2};
    council.opinions = {5, -1, -2, 4, 1, 1};
    return std::make_shared<const Council>(std::move(council));
}

CouncilRequest RequestFor(std::shared_ptr<const Council> council) {
    CouncilRequest request{std::move(council), PowerRequest{}, 100};
    return request;
}

// Hands over the study once its last step is given.
JobStep<CouncilStudy> StudyInto(std::promise<CouncilStudy>& whole) {
    return [&whole](const CouncilStudy& study) {
        if (study.rules) whole.set_value(study);
    };
}

TEST(CouncilKeeperTest, GivesThePowerThenTheLaboratoryAndKeepsThemForTheSameNumbers) {
    CouncilKeeper keeper;
    std::promise<CouncilStudy> whole;
    CouncilFollower following = keeper.follow(RequestFor(ThreeMembers()), StudyInto(whole));
    auto arrived = whole.get_future();
    ASSERT_EQ(arrived.wait_for(CountPatience), std::future_status::ready);
    const CouncilStudy study = arrived.get();
    const auto& power = std::get<CouncilPower>(study.power);
    for (const double index : power.banzhaf) EXPECT_DOUBLE_EQ(index, 1.0 / 3);
    ASSERT_TRUE(study.rules->laboratory);
    EXPECT_EQ(study.rules->laboratory->power.banzhaf, power.banzhaf);
    // Within the negotiation's table, by majority: the program's own trading too.
    EXPECT_TRUE(study.rules->laboratory->program);

    // Other names, the same numbers: the same work, kept.
    Council renamed = *ThreeMembers();
    renamed.memberNames = {"X", "Y", "Z"};
    const CouncilRequest again = RequestFor(std::make_shared<const Council>(renamed));
    ASSERT_TRUE(keeper.finished(again));
    EXPECT_EQ(std::get<CouncilPower>(keeper.finished(again)->power), power);
    CouncilRequest otherSeed = again;
    otherSeed.power.seed = 9; // an exact count draws nothing, but the orders do
    otherSeed.orders = 200;
    EXPECT_FALSE(keeper.finished(otherSeed));
    EXPECT_EQ(keeper.stoppedJobs(), 0);
}

// The bar of a count moves as the power is counted, not only once it is.
TEST(CouncilKeeperTest, APowerCountTellsHowFarItIsAsItGoes) {
    PowerRequest sampled;
    sampled.samples = 50'000;
    sampled.threads = 1;
    std::vector<double> shares;
    const auto counted = CountCouncilPower(*ThreeMembers(), sampled, {},
                                           [&](double share) { shares.push_back(share); });
    ASSERT_TRUE(std::holds_alternative<CouncilPower>(counted));
    ASSERT_FALSE(shares.empty());
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_GE(shares.front(), 0.0);
    EXPECT_GT(shares.back(), 0.0);
    EXPECT_LE(shares.back(), 1.0);

    CouncilKeeper keeper;
    CouncilRequest request = RequestFor(ThreeMembers());
    request.power = sampled;
    std::promise<CouncilStudy> whole;
    CouncilFollower following = keeper.follow(request, StudyInto(whole));
    auto arrived = whole.get_future();
    ASSERT_EQ(arrived.wait_for(CountPatience), std::future_status::ready);
    EXPECT_EQ(following.done(), CouncilWork(request));
    EXPECT_EQ(CouncilWork(request), PowerWork + request.orders);
}

TEST(CouncilKeeperTest, AWeightNegativeAsStoredGivesNoPowerAndNoLaboratory) {
    Council council = *ThreeMembers();
    council.weights[1] = -56; // 200 as the negotiation stores it
    CouncilKeeper keeper;
    std::promise<CouncilStudy> first;
    CouncilFollower following =
        keeper.follow(RequestFor(std::make_shared<const Council>(council)),
                      [&first](const CouncilStudy& study) { first.set_value(study); });
    auto arrived = first.get_future();
    ASSERT_EQ(arrived.wait_for(CountPatience), std::future_status::ready);
    const CouncilStudy study = arrived.get();
    EXPECT_TRUE(std::get<NoPower>(study.power).negativeWeight);
    EXPECT_FALSE(study.rules);
}

TEST(CouncilKeeperTest, RefusesAnUnsoundRequest) {
    CouncilKeeper keeper;
    CouncilRequest badRule = RequestFor(ThreeMembers());
    badRule.power.rule = {DecisionKind::Quota, Share{}, Share{1, 3}};
    EXPECT_THROW(keeper.follow(badRule), std::invalid_argument);
    CouncilRequest noSamples = RequestFor(ThreeMembers());
    noSamples.power.samples = 0;
    EXPECT_THROW(keeper.follow(noSamples), std::invalid_argument);
    EXPECT_THROW(keeper.follow(RequestFor(nullptr)), std::invalid_argument);
}

// The members as a spreadsheet reads them: weight shares 3/7 and 2/7, the
// indices in full; a name a spreadsheet would run as a formula gets a '.
TEST(CouncilMembersCsvTest, WritesEveryMemberWithItsPower) {
    Council council = *ThreeMembers();
    council.memberNames[2] = "=SUM(A1)";
    CouncilPower power;
    power.banzhaf = {0.5, 0.25, 0.25};
    power.shapleyShubik = {0.5, 0.25, 0.25};
    EXPECT_EQ(CouncilMembersCsv(council, &power),
              "member,weight,weight_share,banzhaf,shapley_shubik\r\n"
              "A,3,0.42857142857142855,0.5,0.5\r\n"
              "B,2,0.2857142857142857,0.25,0.25\r\n"
              "'=SUM(A1),2,0.2857142857142857,0.25,0.25\r\n");
    // Not counted: the power's cells are empty.
    EXPECT_NE(CouncilMembersCsv(council, nullptr).find("\r\nA,3,0.42857142857142855,,\r\n"),
              std::string::npos);
}

} // namespace
} // namespace concordix
