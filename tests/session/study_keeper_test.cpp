#include "session/study_keeper.h"

#include "session/analysis_json.h"
#include "tests/support/table_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace concordix {
namespace {

using testing::ThreeLobbies;

const RobustnessStudy Small{{.seed = 7, .noise = 3}, 5000};
// Far more than a test waits for: it is only ever cancelled.
const RobustnessStudy Huge{{.seed = 7, .noise = 3}, 100'000'000};

// How long a test waits for a thread before it fails: a bound for a hang,
// not a measure of speed. Every study waited for is small.
constexpr auto Patience = std::chrono::minutes(2);

// What future holds, once it is ready within Patience.
template <typename T> std::optional<T> Await(std::future<T> future) {
    if (future.wait_for(Patience) != std::future_status::ready) return std::nullopt;
    return future.get();
}
bool Arrives(std::future<void> future) {
    return future.wait_for(Patience) == std::future_status::ready;
}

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
    const std::optional<RobustnessPart> done = Await(whole.get_future());
    ASSERT_TRUE(done);
    const RobustnessPart& part = *done;
    EXPECT_EQ(part, ComputeRobustness(data, Small.settings, {0, Small.samples}, 1));
    EXPECT_EQ(first.done(), Small.samples);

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
    EXPECT_EQ(second.done(), Small.samples);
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
    ASSERT_TRUE(Await(whole.get_future()));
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
    ASSERT_TRUE(Arrives(firstStep.get_future()));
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
    EXPECT_EQ(Await(firstRange.get_future()), (SampleRange{0, FirstStepSamples}));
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
    ASSERT_TRUE(Arrives(firstStep.get_future()));
    leaving.cancel();
    EXPECT_EQ(Await(whole.get_future()),
              ComputeRobustness(data, study.settings, {0, study.samples}, 2));
    EXPECT_TRUE(keeper.finished(data, study));
}

TEST(StudyKeeperTest, RefusesAnUnsoundStudy) {
    StudyKeeper keeper(1);
    EXPECT_THROW(keeper.follow(ThreeLobbies(), {{.seed = 1, .noise = -1}, 10}),
                 std::invalid_argument);
}

// The analyses of a run come in two steps; the same record is analysed once.
TEST(StudyKeeperTest, ARunIsAnalysedInTwoStepsAndItsAnalysesAreGivenAgain) {
    StudyKeeper keeper(2);
    const std::shared_ptr<const RunRecord> record = RecordSilentRun(ThreeLobbies(), "three.txt");
    std::promise<RunAnalyses> whole;
    std::vector<bool> withSensitivity;
    RunAnalysesFollower first = keeper.followRun({record, {}, {}}, [&](const RunAnalyses& part) {
        withSensitivity.push_back(part.sensitivity != nullptr);
        if (part.sensitivity) whole.set_value(part);
    });
    const std::optional<RunAnalyses> made = Await(whole.get_future());
    ASSERT_TRUE(made);
    EXPECT_EQ(withSensitivity, (std::vector<bool>{false, true}));
    EXPECT_EQ(made->record, record);
    EXPECT_EQ(made->analyzed->welfare.totalAfter, record->welfare.totalAfter);
    EXPECT_EQ(made->sensitivity->mostDecisive, AnalyzeSensitivity(record->data).mostDecisive);
    EXPECT_EQ(first.done(), 2);

    // Asked again, the kept analyses come at once, both steps in one.
    std::optional<RunAnalyses> given;
    RunAnalysesFollower second =
        keeper.followRun({record, {}, {}}, [&](const RunAnalyses& kept) { given = kept; });
    ASSERT_TRUE(given);
    EXPECT_EQ(given->analyzed, made->analyzed);
    EXPECT_EQ(given->sensitivity, made->sensitivity);
    ASSERT_TRUE(keeper.finishedRun(record));
    EXPECT_EQ(keeper.finishedRun(record)->sensitivity, made->sensitivity);
    EXPECT_FALSE(keeper.finishedRun(RecordSilentRun(ThreeLobbies(), "three.txt")));

    // A report puts together what was made: the same as analysing it all again.
    const std::optional<RobustnessPart> study =
        ComputeRobustness(record->data, Small.settings, {0, 200}, 1);
    const RulesAnalysis rules = AnalyzeRules(record->data, {DecisionRule{}, 20, 5}, 1);
    EXPECT_EQ(AnalysisJson(ReportAnalysis(*made, *study, rules)),
              AnalysisJson(AnalyzeEverything(record->run, record->data, *study, rules)));
}

// Live: no record yet; the run is the one Compute would make of the data, and
// other names make another run to show.
TEST(StudyKeeperTest, DataWithoutARecordAreRunAsComputeWouldAndRecordedWithTheirSource) {
    StudyKeeper keeper(2);
    const DataTable data = ThreeLobbies();
    std::promise<RunAnalyses> whole;
    RunAnalysesFollower follower =
        keeper.followRun({nullptr, data, "Typed data"}, [&](const RunAnalyses& part) {
            if (part.sensitivity) whole.set_value(part);
        });
    const std::optional<RunAnalyses> made = Await(whole.get_future());
    ASSERT_TRUE(made);
    const std::shared_ptr<const RunRecord> expected = RecordSilentRun(data, "Typed data");
    EXPECT_EQ(made->record->source, "Typed data");
    EXPECT_EQ(made->record->afterTable, expected->afterTable);
    EXPECT_EQ(made->record->run.ExchangeCount, expected->run.ExchangeCount);

    DataTable named = data;
    named.lobbyName[1] = "Greens";
    std::promise<RunAnalyses> other;
    RunAnalysesFollower renamed =
        keeper.followRun({nullptr, named, "Typed data"}, [&](const RunAnalyses& part) {
            if (part.sensitivity) other.set_value(part);
        });
    const std::optional<RunAnalyses> remade = Await(other.get_future());
    ASSERT_TRUE(remade);
    EXPECT_NE(remade->record, made->record);
    EXPECT_EQ(remade->record->data.lobbyName[1], "Greens");
}

TEST(StudyKeeperTest, ALaboratoryIsMadeOnceAndKeptForItsDataAndSettings) {
    StudyKeeper keeper(2);
    const DataTable data = ThreeLobbies();
    const RulesSettings settings{DecisionRule{}, 200, 5};
    std::promise<RulesAnalysis> whole;
    LaboratoryFollower follower = keeper.rules().follow(
        data, settings, [&](const RulesAnalysis& made) { whole.set_value(made); });
    const std::optional<RulesAnalysis> made = Await(whole.get_future());
    ASSERT_TRUE(made && made->laboratory);
    const RulesAnalysis expected = AnalyzeRules(data, settings, 1);
    EXPECT_EQ(made->laboratory->pairwise, expected.laboratory->pairwise);
    EXPECT_EQ(made->laboratory->orders, expected.laboratory->orders);
    EXPECT_EQ(follower.done(), settings.orders);

    DataTable named = data;
    named.lobbyName[2] = "Greens";
    const std::optional<RulesAnalysis> kept = keeper.rules().finished(named, settings);
    ASSERT_TRUE(kept && kept->laboratory);
    EXPECT_EQ(kept->laboratory->orders, expected.laboratory->orders);
    RulesSettings other = settings;
    other.orders = 201;
    EXPECT_FALSE(keeper.rules().finished(data, other));
}

} // namespace
} // namespace concordix
