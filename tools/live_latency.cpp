// Measures how long after an edit of the town council Live shows the run
// with its power and welfare, and then the sensitivity map, as medians over
// many edits (200 unless another number is given); prints them, asserts
// nothing:
//   build/default/tools/live_latency [EDITS]
#include "tests/support/window_fixture.h"

#include "tests/support/offscreen_screen.h"
#include "windows/analysis/analysis_window.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace concordix::testing {
namespace {

// The longest an edit may take to show before the measure gives up.
constexpr int Patience = 600000; // ms

int Edits() { return qEnvironmentVariableIntValue("CONCORDIX_LIVE_EDITS"); }

class LiveLatency : public WindowTest {};

TEST_F(LiveLatency, OfTheTownCouncil) {
    const int edits = Edits();
    runAndShowResults(8, 10, TownCouncilFile);
    click(results(), "BAnalysis");
    TAnalysis& analysis = *windows.analysisWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&analysis));
    find<QCheckBox>(analysis, "CBLive").click();
    activate(readEdit());
    StringGrid& weights = grid(readEdit(), "SGWeights");
    clickCell(weights, 1, 1);
    QLineEdit& valueBox = box(readEdit(), "Fen1");
    QAbstractItemModel& heatMap = *find<QTableView>(analysis, "SensitivityMap").model();
    QElapsedTimer clock;
    qint64 runShown = -1;
    qint64 mapShown = -1;
    QObject::connect(&analysis, &TAnalysis::analysisShown, &analysis,
                     [&] { runShown = clock.nsecsElapsed(); });
    // Waits in an event loop that ends as the map is shown, not in polls.
    QEventLoop untilShown;
    QObject::connect(&heatMap, &QAbstractItemModel::modelReset, &analysis, [&] {
        mapShown = clock.nsecsElapsed();
        untilShown.quit();
    });
    std::vector<qint64> runTimes;
    std::vector<qint64> mapTimes;
    for (int edit = 0; edit < edits; ++edit) {
        valueBox.selectAll();
        runShown = mapShown = -1;
        clock.start();
        QTest::keyClicks(&valueBox, QString::number(10 + edit % 2));
        QTimer::singleShot(Patience, &untilShown, &QEventLoop::quit);
        if (mapShown < 0) untilShown.exec();
        ASSERT_GE(mapShown, 0) << "no map after edit " << edit;
        runTimes.push_back(runShown);
        mapTimes.push_back(mapShown);
    }
    const auto medianMs = [](std::vector<qint64> times) {
        std::sort(times.begin(), times.end());
        return static_cast<double>(times[times.size() / 2]) / 1e6;
    };
    std::printf("Live, town council, %d edits: run, power and welfare shown after %.2f ms, "
                "sensitivity map after %.2f ms (medians)\n",
                edits, medianMs(runTimes), medianMs(mapTimes));
}

} // namespace
} // namespace concordix::testing

int main(int argc, char* argv[]) {
    const int edits = argc == 2 ? std::atoi(argv[1]) : 200;
    if (argc > 2 || edits <= 0) {
        std::fprintf(stderr, "usage: live_latency [EDITS]\n");
        return 2;
    }
    qputenv("CONCORDIX_LIVE_EDITS", QByteArray::number(edits));
    QTemporaryFile screenConfig;
    if (!concordix::testing::UseOffscreenScreen(screenConfig, "1600x1000")) return 2;
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    ::testing::InitGoogleTest(&qtArgc, argv);
    return RUN_ALL_TESTS();
}
