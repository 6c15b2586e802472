#include "tests/windows/analysis_window_fixture.h"

#include "analysis/council_power.h"
#include "analysis/share_text.h"
#include "tests/windows/settled_layout.h"
#include "tests/windows/study_waiting.h"
#include "windows/analysis/analysis_views.h"
#include "windows/analysis/analysis_window.h"
#include "windows/analysis/rules_view.h"
#include "windows/common/window_parts.h"
#include "windows/results/run_views.h"

#include <QAbstractBarSeries>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>
#include <vector>

namespace concordix::testing {
namespace {

TEST_F(AnalysisWindowTest, IsBuiltWhenTheResultsWindowFirstOpensIt) {
    runAndShowResults(3, 2, ThreeLobbyFile);
    EXPECT_EQ(windows.analysisWindow(), nullptr);
    TAnalysis& window = openAnalysis();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Analysis"));
    EXPECT_EQ(window.objectName(), QStringLiteral("Analysis"));
    EXPECT_TRUE(window.isActiveWindow());
    EXPECT_EQ(find<QPushButton>(results(), "BAnalysis").text(), QStringLiteral("Analysis..."));
    // Opened again, it is the same window.
    click(results(), "BAnalysis");
    EXPECT_EQ(windows.analysisWindow(), &window);
}

TEST_F(AnalysisWindowTest, ShowsTheThreeLobbyExampleInNumbersAndWords) {
    runAndShowResults(3, 2, ThreeLobbyFile);
    openAnalysis();
    // Weights 2, 2, 3 of 7; any two lobbies pass (4 of 7 at least), none alone:
    // each swings in the two pairs it belongs to, so every index is 1/3.
    EXPECT_EQ(column("PowerNumbers", 0), (QStringList{"2", "2", "3"}));
    EXPECT_EQ(column("PowerNumbers", 1), (QStringList{"28.6 %", "28.6 %", "42.9 %"}));
    EXPECT_EQ(column("PowerNumbers", 2), (QStringList{"2", "2", "2"}));
    EXPECT_EQ(column("PowerNumbers", 3), (QStringList{"33.3 %", "33.3 %", "33.3 %"}));
    EXPECT_EQ(column("PowerNumbers", 4), (QStringList{"33.3 %", "33.3 %", "33.3 %"}));
    EXPECT_EQ(findings("PowerFindings"), QStringLiteral("Every lobby can turn some vote."));

    // Before both proposals fail: lobby 1 gets -8 + 1, lobby 2 likewise, lobby 3
    // +2 + 2; After both pass, which reverses every sign.
    EXPECT_EQ(column("WelfareNumbers", 0), (QStringList{"-7", "-7", "4"}));
    EXPECT_EQ(column("WelfareNumbers", 1), (QStringList{"7", "7", "-4"}));
    EXPECT_EQ(column("WelfareNumbers", 2), (QStringList{"14", "14", "-8"}));
    EXPECT_EQ(bars("WelfareChart", 0), (QList<qreal>{-7, -7, 4}));
    EXPECT_EQ(bars("WelfareChart", 1), (QList<qreal>{7, 7, -4}));
    // Proposal sums 8 - 1 - 2 = 5 and 5: passing both gives 10, the most there is.
    EXPECT_EQ(findings("WelfareFindings"),
              QStringLiteral("Trading left 1 of 3 lobbies worse off, judged by what each lobby "
                             "first wanted: Lobby 3.\n"
                             "True total: -10 Before, 10 After; After reaches the efficient "
                             "total, 10, the most any set of decisions gives these opinions.\n"
                             "5 of the 10 exchanges lowered the true total; the log in the "
                             "results window marks them."));

    // The results window's log: each first exchange of a round passes both
    // (10), each second one undoes it (-10, lower than just before).
    const QStringList trueTotals = logColumn(4);
    ASSERT_EQ(trueTotals.size(), 10);
    for (int k = 0; k < 10; k += 2) {
        EXPECT_EQ(trueTotals[k], QStringLiteral("10")) << "exchange " << k + 1;
        EXPECT_EQ(trueTotals[k + 1], QStringLiteral("-10  (lowered)")) << "exchange " << k + 2;
    }
    const QAbstractItemModel& log = *find<QTableView>(results(), "ExchangeLog").model();
    EXPECT_EQ(log.index(1, 1).data(Qt::BackgroundRole).value<QColor>(), LoweredTrueTotalFill);
    EXPECT_FALSE(log.index(0, 1).data(Qt::BackgroundRole).isValid());
}

TEST_F(AnalysisWindowTest, ShowsTheTownCouncilsPowerAndWelfare) {
    runAndShowResults(8, 10, TownCouncilFile);
    openAnalysis();
    EXPECT_EQ(column("PowerNumbers", 2),
              (QStringList{"64", "64", "12", "12", "12", "12", "44", "20"}));
    EXPECT_EQ(column("WelfareNumbers", 0).size(), 8);
    const QString welfare = findings("WelfareFindings");
    EXPECT_TRUE(welfare.startsWith(QStringLiteral(
        "Trading left 3 of 8 lobbies worse off, judged by what each lobby first wanted: "
        "Lobby 3, Lobby 7 and Lobby 8.\n"
        "True total: 146 Before, 158 After; After reaches the efficient total, 158")))
        << welfare.toStdString();
}

// One lobby of weight 1 with opinion 5 decides alone and makes no exchange:
// After passes the proposal. An opinion from -10 to -1 rejects it (10 of the
// 20 other values, the nearest -1); 0 does not vote, and a vote of 0 passes.
// No weight from 0 to 127 turns a vote of one lobby for into one against.
TEST_F(AnalysisWindowTest, SensitivityMapSaysWhichValueChangesTheOutcome) {
    runAndShowResults(1, 1, "5 1\n");
    openAnalysis();
    QAbstractItemModel& map = heatMap();
    ASSERT_EQ(map.rowCount(), 1);
    ASSERT_EQ(map.columnCount(), 2);
    EXPECT_EQ(map.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Proj 1"));
    EXPECT_EQ(map.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Weight"));
    EXPECT_EQ(map.index(0, 0).data().toString(), QStringLiteral("5"));
    EXPECT_EQ(map.index(0, 0).data(Qt::ToolTipRole).toString(),
              QStringLiteral("Opinion of Lobby 1 on Proj 1: 5 -> -1 changes the outcome\n"
                             "10 of the 20 values tried change it"));
    EXPECT_EQ(map.index(0, 1).data(Qt::ToolTipRole).toString(),
              QStringLiteral("Weight of Lobby 1: no value from 0 to 127 changes the outcome"));
    EXPECT_EQ(map.index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    const auto fill = map.index(0, 0).data(Qt::BackgroundRole).value<QColor>();
    EXPECT_NE(fill, QColor(Qt::white));
    EXPECT_LT(fill.green(), 128) << "half the values flip: a strong red";

    // The keyboard reads the same: moving to a cell shows what changes it.
    auto& mapView = find<QTableView>(analysis(), "SensitivityMap");
    find<QTabWidget>(analysis(), "AnalysisTabs").setCurrentWidget(mapView.parentWidget());
    mapView.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&mapView, Qt::Key_Right);
    ASSERT_TRUE(mapView.currentIndex().isValid());
    EXPECT_EQ(find<QLabel>(analysis(), "SensitivityCell").text(),
              mapView.currentIndex().data(Qt::ToolTipRole).toString());

    auto& ranked = find<QTableWidget>(analysis(), "MostDecisive");
    ASSERT_EQ(ranked.rowCount(), 1);
    EXPECT_EQ(cell("MostDecisive", 0, 0), QStringLiteral("Opinion of Lobby 1 on Proj 1"));
    EXPECT_EQ(cell("MostDecisive", 0, 2), QStringLiteral("-1"));
    EXPECT_EQ(cell("MostDecisive", 0, 3), QStringLiteral("10 of 20"));
    // A lone lobby of positive weight holds all the power.
    EXPECT_EQ(findings("PowerFindings"),
              QStringLiteral("Lobby 1 decides every vote alone: its Banzhaf index is 1."));
}

TEST_F(AnalysisWindowTest, NamesTheLobbiesAndProposalsByTheirNames) {
    openAnalysisOfRead(3, 2, "named.csv", NamedThreeLobbyFile);
    auto& power = find<QTableWidget>(analysis(), "PowerNumbers");
    EXPECT_EQ(power.verticalHeaderItem(0)->text(), QStringLiteral("Greens"));
    QAbstractItemModel& map = heatMap();
    EXPECT_EQ(map.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Tram line"));
    EXPECT_EQ(map.headerData(2, Qt::Vertical).toString(), QStringLiteral("Drivers"));
    EXPECT_TRUE(map.index(0, 2)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("Weight of Greens: ")));
    EXPECT_TRUE(map.index(1, 0)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("Opinion of Shops on Tram line: ")));
}

// Before any run there is no lobby and no proposal: every analysis has
// nothing to show, and says so.
TEST_F(AnalysisWindowTest, OpensBeforeAnyRun) {
    openReadEdit(1, 1);
    click(readEdit(), "ButtRes");
    openAnalysis();
    EXPECT_EQ(findings("PowerFindings"), QStringLiteral("There is no lobby to hold any power."));
    EXPECT_TRUE(findings("WelfareFindings").startsWith(QStringLiteral("Trading left no lobby")));
    EXPECT_EQ(heatMap().rowCount(), 0);
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
}

struct PowerWordsCase : NamedCase {
    const char* file; // two lobbies, one proposal
    const char* findings;
    bool numbers; // the chart and the numbers are shown
};

class PowerWordsTest : public AnalysisWindowTest,
                       public ::testing::WithParamInterface<PowerWordsCase> {};

TEST_P(PowerWordsTest, SayWhatTheNumbersMean) {
    const PowerWordsCase& row = GetParam();
    runAndShowResults(2, 1, row.file);
    openAnalysis();
    EXPECT_EQ(findings("PowerFindings"), QString::fromUtf8(row.findings));
    EXPECT_EQ(find<QChartView>(analysis(), "PowerChart").isVisible(), row.numbers);
    EXPECT_EQ(find<QTableWidget>(analysis(), "PowerNumbers").isVisible(), row.numbers);
}

INSTANTIATE_TEST_SUITE_P(
    Weights, PowerWordsTest,
    ::testing::Values(
        // 200 is stored as 200 - 256 = -56: no power to count.
        PowerWordsCase{{"NarrowedToNegative"},
                       "1 200\n1 3\n",
                       "The weight of Lobby 1 is 200 in the grid and counts as -56 in the vote: "
                       "a weight keeps only its low 8 bits.\n"
                       "Voting power is not defined while a weight is negative, as the weight "
                       "of Lobby 1 is.",
                       false},
        PowerWordsCase{{"Negative"},
                       "1 -2\n1 3\n",
                       "Voting power is not defined while a weight is negative, as the weight "
                       "of Lobby 1 is.",
                       false},
        // 51 against 49: lobby 1 passes alone and lobby 2 never turns a vote.
        PowerWordsCase{{"OneDecidesAlone"},
                       "1 51\n1 49\n",
                       "Lobby 2 has no power: no vote ever turns on it.\n"
                       "Lobby 1 decides every vote alone: its Banzhaf index is 1.",
                       true},
        // 300 counts as 300 - 256 = 44, against 44: either one alone passes.
        PowerWordsCase{{"NarrowedToPositive"},
                       "1 300\n1 44\n",
                       "The weight of Lobby 1 is 300 in the grid and counts as 44 in the vote: "
                       "a weight keeps only its low 8 bits.\n"
                       "Every lobby can turn some vote.",
                       true},
        // The empty set passes with 0 against 0: every vote passes.
        PowerWordsCase{{"AllZero"},
                       "1 0\n1 0\n",
                       "No lobby has any power: with every weight 0, every vote passes whoever "
                       "votes for it.",
                       true}),
    CaseName<PowerWordsCase>);

// Noise 0 leaves every sample equal to the data: each share is 0 or 1, as
// After decides, and every total is After's.
TEST_F(AnalysisWindowTest, RobustnessWithoutNoiseGivesTheAfterDecisions) {
    runAndShowResults(3, 2, ThreeLobbyFile);
    openAnalysis();
    auto& tabs = find<QTabWidget>(analysis(), "AnalysisTabs");
    tabs.setCurrentIndex(3);
    auto& samples = find<QSpinBox>(analysis(), "NBSamples");
    auto& noise = find<QSpinBox>(analysis(), "NBNoise");
    EXPECT_EQ(samples.value(), 10000);
    EXPECT_EQ(noise.value(), 1);
    type(*samples.findChild<QLineEdit*>(), QStringLiteral("2500"));
    type(*noise.findChild<QLineEdit*>(), QStringLiteral("0"));
    waitUntilDone();
    auto& done = find<QProgressBar>(analysis(), "PBSamples");
    EXPECT_EQ(done.maximum(), 2500);
    EXPECT_EQ(done.text(), QStringLiteral("2500 of 2500 samples"));
    EXPECT_EQ(bars("PassChart", 0), (QList<qreal>{100, 100}));
    // The same numbers in a table, each with its interval.
    auto& passes = find<QTableWidget>(analysis(), "PassTable");
    ASSERT_EQ(passes.rowCount(), 2);
    ASSERT_EQ(passes.columnCount(), 2);
    const Interval sure = WilsonInterval(2500, 2500);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(passes.verticalHeaderItem(r)->text(), QStringLiteral("Proj %1").arg(r + 1));
        EXPECT_EQ(passes.item(r, 0)->text(), FromUtf8(PercentText(1.0)));
        EXPECT_EQ(passes.item(r, 1)->text(),
                  FromUtf8(PercentText(sure.low) + " to " + PercentText(sure.high)));
    }
    // One bar, from 14 to 15, of every sample.
    QChart& histogram = *find<QChartView>(analysis(), "TotalHistogram").chart();
    ASSERT_EQ(histogram.series().size(), 1);
    auto* area = qobject_cast<QAreaSeries*>(histogram.series().front());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->upperSeries()->points(),
              (QList<QPointF>{{14, 0}, {14, 2500}, {15, 2500}, {15, 0}}));
    EXPECT_EQ(findings("RobustnessFindings"),
              QStringLiteral("After total over 2500 samples: mean 14.0, standard deviation 0.0, "
                             "from 14 to 14.\n"
                             "Trading lowered the true total in 0.0 % of the samples."));
}

// Reading a file refills the grids: Live runs what they show then.
// Two lobbies may share a name; every chart keeps a group of bars for each.
TEST_F(AnalysisWindowTest, ChartsKeepLobbiesThatShareAName) {
    openAnalysisOfRead(3, 2, "twins.csv",
                       "lobby,Tram,Park,weight\r\nGreens,8,-1,2\r\nGreens,-1,8,2\r\n"
                       "Drivers,-2,-2,3\r\n");
    const auto categories = [](QWidget& window, const char* chartName) {
        for (QAbstractAxis* axis : find<QChartView>(window, chartName).chart()->axes()) {
            if (auto* names = qobject_cast<QBarCategoryAxis*>(axis)) return names->categories();
        }
        return QStringList();
    };
    // Listed last first, so that the first lobby is drawn on top.
    const QStringList lobbies{"Drivers", "Greens (lobby 2)", "Greens (lobby 1)"};
    EXPECT_EQ(categories(analysis(), "PowerChart"), lobbies);
    EXPECT_EQ(categories(analysis(), "WelfareChart"), lobbies);
    EXPECT_EQ(categories(results(), "SatisfactionChart"), lobbies);
}

// Closed while its study runs, the window starts it again when it is opened
// again. Closing at once, before the event loop turns, stops the study
// before the window has been told of a single step.
TEST_F(AnalysisWindowTest, ReopenedItFinishesWhatClosingStopped) {
    runAndShowResults(3, 2, ThreeLobbyFile);
    openAnalysis();
    find<QSpinBox>(analysis(), "NBSamples").setValue(20000);
    auto& done = find<QProgressBar>(analysis(), "PBSamples");
    analysis().close();
    EXPECT_LT(done.value(), 20000);
    click(results(), "BAnalysis");
    EXPECT_EQ(done.maximum(), 20000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.value() == done.maximum(); }, Patience))
        << done.value() << " of " << done.maximum();
    EXPECT_EQ(done.text(), QStringLiteral("20000 of 20000 samples"));
}

// The same for the Rules tab's laboratory: the run reopened is the one
// analysed before, and its laboratory is asked for again all the same.
TEST_F(AnalysisWindowTest, ReopenedItFinishesTheLaboratoryClosingStopped) {
    runAndShowResults(3, 2, ThreeLobbyFile);
    openAnalysis();
    auto& orders = find<QSpinBox>(analysis(), "NBOrders");
    orders.setValue(orders.value() + 1); // a laboratory not made before
    analysis().close();
    auto* rules = analysis().findChild<RulesView*>();
    ASSERT_NE(rules, nullptr);
    QSignalSpy shown(rules, &RulesView::laboratoryShown);
    click(results(), "BAnalysis");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.count() > 0; }, Patience));
    auto& done = find<QProgressBar>(analysis(), "PBOrders");
    EXPECT_EQ(done.value(), done.maximum());
}

// Even a study of ten million samples moves the bar between the steps whose
// parts it shows, and reaches its end only with the whole study.
TEST_F(AnalysisWindowTest, TheBarMovesBetweenTheStepsOfAHugeStudy) {
    runAndShowResults(3, 2, ThreeLobbyFile);
    openAnalysis();
    auto& done = find<QProgressBar>(analysis(), "PBSamples");
    find<QSpinBox>(analysis(), "NBSamples").setValue(10'000'000);
    std::vector<int> stepEnds;
    for (const SampleRange& step : StudySteps(10'000'000))
        stepEnds.push_back(static_cast<int>(step.end()));
    const auto betweenSteps = [&] {
        return done.value() > 0 &&
               std::find(stepEnds.begin(), stepEnds.end(), done.value()) == stepEnds.end();
    };
    EXPECT_TRUE(QTest::qWaitFor(betweenSteps, Patience)) << done.value();
    EXPECT_LT(done.value(), 10'000'000);
    analysis().close();
}

TEST_F(AnalysisWindowTest, TabReachesEveryControlOfEachAnalysisAndEachHasAName) {
    runAndShowResults(3, 2, ThreeLobbyFile);
    openAnalysis();
    auto& tabs = find<QTabWidget>(analysis(), "AnalysisTabs");
    const QStringList expected[] = {
        {"Power in words", "Share of weight and voting power", "Voting power of each lobby"},
        {"Welfare in words", "True satisfaction of each lobby",
         "True satisfaction of each lobby, in numbers"},
        {"Sensitivity in words", "Which inputs change the outcome", "The ten most decisive inputs"},
        {"Samples", "Noise on every opinion", "Robustness in words",
         "Chance that After accepts each proposal",
         "Share of the samples in which each proposal passes", "After total over the samples"},
        {"Majority", "Random orders", "Rules in words", "Outcomes", "Outcome of each trading rule",
         "True total under each trading rule"}};
    for (int page = 0; page < tabs.count(); ++page) {
        tabs.setCurrentIndex(page);
        const QStringList stops = TabStops(find<QCheckBox>(analysis(), "CBLive"));
        // The tab bar is called by the page it shows.
        QStringList wanted{"Live", tabs.tabText(page).remove('&')};
        wanted << expected[page] << QStringLiteral("Close");
        EXPECT_EQ(stops, wanted) << "page " << page;
    }
}

// At 8 x 10 with the longest names, on the smallest screen, no text is cut:
// labels have the height their words need, chart axes show whole labels, and
// tables show every cell.
TEST_F(AnalysisWindowTest, TownCouncilTextsShowWhole) {
    openAnalysisOfRead(8, 10, "town.csv", NamedTownCouncilFile);
    auto& tabs = find<QTabWidget>(analysis(), "AnalysisTabs");
    // On a screen that leaves the window its given size, nothing scrolls.
    const bool givenSize = analysis().size() == QSize(1120, 790);
    auto& body = find<QScrollArea>(analysis(), "AnalysisScroll");
    for (int page = 0; page < tabs.count(); ++page) {
        tabs.setCurrentIndex(page);
        SettleLayouts();
        if (givenSize) {
            EXPECT_EQ(body.verticalScrollBar()->maximum(), 0) << "page " << page;
            EXPECT_EQ(body.horizontalScrollBar()->maximum(), 0) << "page " << page;
        }
        for (QLabel* label : analysis().findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                                 : label->sizeHint().height();
            EXPECT_GE(label->height(), needed) << label->objectName().toStdString();
            if (!label->wordWrap()) {
                EXPECT_GE(label->width(), label->sizeHint().width())
                    << label->objectName().toStdString();
            }
        }
        for (QChartView* view : analysis().findChildren<QChartView*>()) {
            if (!view->isVisible()) continue;
            QChart& chart = *view->chart();
            for (QAbstractAxis* axis : chart.axes()) {
                EXPECT_FALSE(axis->labelsTruncated()) << view->objectName().toStdString();
                // Names beside the bars are never cut, nor do they run off the chart.
                auto* names = qobject_cast<QBarCategoryAxis*>(axis);
                if (names == nullptr) continue;
                const QFontMetrics metrics(names->labelsFont());
                for (const QString& name : names->categories()) {
                    // A long name wraps at its blanks onto lines of its own.
                    for (const QString& line : name.split(QStringLiteral("<br>"))) {
                        EXPECT_GE(chart.plotArea().left() - metrics.horizontalAdvance(line), 0.0)
                            << view->objectName().toStdString() << ": " << name.toStdString();
                    }
                }
            }
        }
        for (QTableView* table : analysis().findChildren<QTableView*>()) {
            if (!table->isVisible()) continue;
            EXPECT_LE(table->horizontalHeader()->length(), table->viewport()->width())
                << table->objectName().toStdString();
            EXPECT_LE(table->verticalHeader()->length(), table->viewport()->height())
                << table->objectName().toStdString();
        }
    }
}

} // namespace
} // namespace concordix::testing
