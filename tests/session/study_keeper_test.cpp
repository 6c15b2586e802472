#include "study_keeper.h"

#include "../analysis/table_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>
#include <utility>

namespace concordix {
namespace {

using testing::ThreeLobbies;

const RobustnessStudy Small{{.seed = 7, .noise = 3}, 5000};
// Far more than a test waits for: it is only ever cancelled.
const RobustnessStudy Huge{{.seed = 7, .noise = 3}, 100'000'000};

// A step that hands over the whole study once it is done.
StudyStep WholeInto(std::promise<RobustnessPart>& whole, std::int64_t samples) {
    return [&whole, samples](const RobustnessPart& part) {
        if (part.range.count == samples) whole.set_value(part);
    };
}

TEST(StudyKeeperTest, AFinishedStudyIsKeptWithItsDataAndSettingsAndGivenAgainAtOnce) {
    StudyKeeper keeper(2);
    const DataTable data = ThreeLobbies();
    std::promise<RobustnessPart> whole;
    StudyFollower first = keeper.follow(data, Small, WholeInto(whole, Small.samples));
    const RobustnessPart part = whole.get_future().get();
    EXPECT_EQ(part, ComputeRobustness(data, Small.settings, {0, Small.samples}, 1));
    EXPECT_EQ(first.samplesDone(), Small.samples);

    // Names change no number: the same study, given before follow returns,
    // on this thread, without a step of its own.
    DataTable named = data;
    named.lobbyName[1] = "Greens";
    const std::thread::id here = std::this_thread::get_id();
    std::optional<RobustnessPart> given;
    StudyFollower second = keeper.follow(named, Small, [&](const RobustnessPart& kept) {
        EXPECT_EQ(std::this_thread::get_id(), here);
        given = kept;
    });
    EXPECT_EQ(given, part);
    EXPECT_EQ(second.samplesDone(), Small.samples);
    EXPECT_EQ(keeper.finished(named, Small), part);
}

struct OtherStudyCase {
    const char* name;
    void (*change)(DataTable& data, RobustnessStudy& study);
};

TEST(StudyKeeperTest, AStudyIsNotGivenForOtherDataOrOtherSettings) {
    const OtherStudyCase cases[] = {
        {"opinion", [](DataTable& data, RobustnessStudy&) { data.opinion[3][2] = -3; }},
        {"weight", [](DataTable& data, RobustnessStudy&) { data.weight[1] = 200; }},
        {"fewer proposals", [](DataTable& data, RobustnessStudy&) { data.proposalCount = 1; }},
        {"seed", [](DataTable&, RobustnessStudy& study) { study.settings.seed = 8; }},
        {"noise", [](DataTable&, RobustnessStudy& study) { study.settings.noise = 2; }},
        {"samples", [](DataTable&, RobustnessStudy& study) { study.samples = 4999; }},
    };
    StudyKeeper keeper(2);
    std::promise<RobustnessPart> whole;
    StudyFollower follower = keeper.follow(ThreeLobbies(), Small, WholeInto(whole, Small.samples));
    whole.get_future().wait();
    ASSERT_TRUE(keeper.finished(ThreeLobbies(), Small));
    for (const OtherStudyCase& row : cases) {
        DataTable data = ThreeLobbies();
        RobustnessStudy study = Small;
        row.change(data, study);
        EXPECT_FALSE(keeper.finished(data, study)) << row.name;
    }
}

TEST(StudyKeeperTest, ACancelledStudyStopsTellsNothingMoreAndIsNotKept) {
    StudyKeeper keeper(2);
    const DataTable data = ThreeLobbies();
    std::promise<void> firstStep;
    std::atomic<int> steps{0};
    StudyFollower follower = keeper.follow(data, Huge, [&](const RobustnessPart&) {
        if (steps++ == 0) firstStep.set_value();
    });
    firstStep.get_future().wait();
    follower.cancel();
    const int told = steps;
    EXPECT_FALSE(follower.following());

    // Nobody followed it any more: asked for again, the study starts anew
    // from its first step instead of joining the one that stops.
    std::promise<SampleRange> firstRange;
    bool first = true;
    StudyFollower again = keeper.follow(data, Huge, [&](const RobustnessPart& part) {
        if (std::exchange(first, false)) firstRange.set_value(part.range);
    });
    EXPECT_EQ(firstRange.get_future().get(), (SampleRange{0, FirstStepSamples}));
    again.cancel();
    EXPECT_EQ(steps, told);
    EXPECT_FALSE(keeper.finished(data, Huge));
}

// Two parties wait for one study: one leaving does not stop it for the other.
TEST(StudyKeeperTest, AStudyGoesOnWhileSomebodyStillFollowsIt) {
    StudyKeeper keeper(2);
    const DataTable data = ThreeLobbies();
    const RobustnessStudy study{{.seed = 1, .noise = 2}, 50'000};
    std::promise<void> firstStep;
    bool first = true;
    StudyFollower leaving = keeper.follow(data, study, [&](const RobustnessPart&) {
        if (std::exchange(first, false)) firstStep.set_value();
    });
    std::promise<RobustnessPart> whole;
    StudyFollower staying = keeper.follow(data, study, WholeInto(whole, study.samples));
    firstStep.get_future().wait();
    leaving.cancel();
    EXPECT_EQ(whole.get_future().get(),
              ComputeRobustness(data, study.settings, {0, study.samples}, 2));
    EXPECT_TRUE(keeper.finished(data, study));
}

TEST(StudyKeeperTest, RefusesAnUnsoundStudy) {
    StudyKeeper keeper(1);
    EXPECT_THROW(keeper.follow(ThreeLobbies(), {{.seed = 1, .noise = -1}, 10}),
                 std::invalid_argument);
}

} // namespace
} // namespace concordix
