#include "window_fixture.h"

#include "analysis_views.h"
#include "analysis_window.h"
#include "run_views.h"
#include "study_waiting.h"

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

// The three-lobby example with names, as a spreadsheet saves it.
const char* const NamedThreeLobbyFile = "lobby,Tram line,Cycle lanes,weight\r\n"
                                        "Greens,8,-1,2\r\n"
                                        "Shops,-1,8,2\r\n"
                                        "Drivers,-2,-2,3\r\n";

class AnalysisWindowTest : public WindowTest {
  protected:
    // Opens the Analysis window from the results window and waits until every
    // analysis of the run shown there is done.
    TAnalysis& openAnalysis() {
        activate(results());
        click(results(), "BAnalysis");
        TAnalysis* window = windows.analysisWindow();
        if (window == nullptr) throw std::runtime_error("no Analysis window");
        if (!QTest::qWaitForWindowExposed(window))
            throw std::runtime_error("Analysis window not shown");
        waitUntilDone();
        return *window;
    }
    // Reads a file in the read-and-edit window and opens the Analysis window
    // on it, without a run: the results window shows the data read.
    TAnalysis& openAnalysisOfRead(int lobbies, int proposals, const char* fileName,
                                  const char* bytes) {
        activate(mainWindow());
        openReadEdit(lobbies, proposals);
        readFile(writeFile(QString::fromLatin1(fileName), bytes));
        if (!messages.errors.isEmpty())
            throw std::runtime_error(messages.errors.join('\n').toStdString());
        click(readEdit(), "Button1");
        click(readEdit(), "ButtRes");
        return openAnalysis();
    }
    QWidget& analysis() { return *windows.analysisWindow(); }

    // Every analysis shown, robustness included, and nothing under way.
    void waitUntilDone() {
        auto& done = find<QProgressBar>(analysis(), "PBSamples");
        if (!QTest::qWaitFor([&] { return done.value() == done.maximum(); }, Patience))
            throw std::runtime_error("the analyses did not end");
    }

    QString cell(const char* tableName, int row, int column) {
        QTableWidgetItem* item = find<QTableWidget>(analysis(), tableName).item(row, column);
        return item != nullptr ? item->text() : QStringLiteral("<none>");
    }
    QStringList column(const char* tableName, int index) {
        QStringList texts;
        for (int row = 0; row < find<QTableWidget>(analysis(), tableName).rowCount(); ++row)
            texts << cell(tableName, row, index);
        return texts;
    }
    QString findings(const char* labelName) { return find<QLabel>(analysis(), labelName).text(); }
    // The bars of one set from the top of the chart down: first category first.
    QList<qreal> bars(const char* chartName, int set) {
        QChart& chart = *find<QChartView>(analysis(), chartName).chart();
        for (QAbstractSeries* series : chart.series()) {
            if (auto* barSeries = qobject_cast<QAbstractBarSeries*>(series)) {
                QList<qreal> values;
                const QBarSet& bars = *barSeries->barSets().at(set);
                for (int k = 0; k < bars.count(); ++k) values.prepend(bars.at(k));
                return values;
            }
        }
        throw std::runtime_error("no bars");
    }
    QAbstractItemModel& heatMap() {
        return *find<QTableView>(analysis(), "SensitivityMap").model();
    }
    QStringList logColumn(int index) {
        const QAbstractItemModel& log = *find<QTableView>(results(), "ExchangeLog").model();
        QStringList texts;
        for (int row = 0; row < log.rowCount(); ++row)
            texts << log.index(row, index).data().toString();
        return texts;
    }
};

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

// With Live on, the results window shows a run of the grids as they stand,
// made on a copy: the state, the satisfaction box and the progress bar stay.
TEST_F(AnalysisWindowTest, LiveRunsEveryEditWithoutCommittingIt) {
    runAndShowResults(3, 2, ThreeLobbyFile);
    const NegotiationState committed = state;
    openAnalysis();
    find<QCheckBox>(analysis(), "CBLive").click();
    QSignalSpy shown(windows.analysisWindow(), &TAnalysis::analysisShown);
    messages.clear();
    activate(readEdit());
    // Weights 2, 2, 5: votes +5 and -5, and no exchange (see the read-and-edit window's test).
    editCell("SGWeights", 1, 3, QStringLiteral("5"));
    editCell("SGNeg", 1, 3, QStringLiteral("9"));
    const std::vector<std::string> noExchange{"|Proj 1|Proj 2|Satisfaction", "Lobby 1|8|-1|9",
                                              "Lobby 2|-1|8|-9", "Lobby 3|9|-2|11",
                                              "Accepted |YES|NO|Tot = 11"};
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Rows(grid(results(), "SG_Apres")) == noExchange; }, Patience))
        << Rows(grid(results(), "SG_Apres")).back();
    EXPECT_GE(shown.count(), 1);
    EXPECT_EQ(box(results(), "EdNbNeg").text(), QStringLiteral("0"));
    EXPECT_TRUE(find<QLabel>(results(), "LLive").isVisible());
    EXPECT_TRUE(SameData(committed, state));
    EXPECT_EQ(box(readEdit(), "EdSat").text(), QStringLiteral("-10"));
    EXPECT_EQ(find<QProgressBar>(readEdit(), "ProgBar1").value(), 100);
    EXPECT_TRUE(messages.informed.isEmpty()) << messages.informed.join('\n').toStdString();
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    // The welfare of that run: nothing changed, nobody worse off.
    EXPECT_EQ(column("WelfareNumbers", 2), (QStringList{"0", "0", "0"}));

    // A cell that holds no integer yet is waited for: not marked, no message,
    // the last run still shown.
    StringGrid& opinions = grid(readEdit(), "SGNeg");
    clickCell(opinions, 1, 3);
    type(box(readEdit(), "Fen1"), QStringLiteral("-"));
    QTest::qWait(50);
    EXPECT_FALSE(opinions.isMarked(1, 3));
    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_TRUE(find<QLabel>(analysis(), "LSource").text().contains(QStringLiteral("waits")));
    EXPECT_EQ(Rows(grid(results(), "SG_Apres")), noExchange);

    // Undo, as any edit, runs again: back to -2, with weight 5 still no exchange
    // (votes +5 - 2 ... as Before), then undo the weight: the example again.
    QTest::keyClick(readEdit().focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(readEdit().focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(readEdit().focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(opinions.cell(1, 3), QStringLiteral("-2"));
    ASSERT_EQ(grid(readEdit(), "SGWeights").cell(1, 3), QStringLiteral("3"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return box(results(), "EdNbNeg").text() == QStringLiteral("10"); }, Patience));
    EXPECT_TRUE(SameData(committed, state));

    // Live off: the results window shows the state's run again.
    activate(analysis());
    find<QCheckBox>(analysis(), "CBLive").click();
    EXPECT_FALSE(find<QLabel>(results(), "LLive").isVisible());
    EXPECT_EQ(Rows(grid(results(), "SG_Apres")).back(), "Accepted |YES|YES|Tot = 14");
}

// Each edit bumps what is wanted at once: the result of an older edit still
// under way when a newer one comes is never shown.
TEST_F(AnalysisWindowTest, ANewerEditSupersedesAnOlderOne) {
    runAndShowResults(8, 10, TownCouncilFile);
    openAnalysis();
    find<QCheckBox>(analysis(), "CBLive").click();
    activate(readEdit());
    StringGrid& weights = grid(readEdit(), "SGWeights");
    QStringList shownWeights;
    bool newerTyped = false;
    QStringList shownAfterNewer;
    const auto record = [&](const QString& weight) {
        shownWeights << weight;
        if (newerTyped) shownAfterNewer << weight;
    };
    QObject::connect(windows.analysisWindow(), &TAnalysis::analysisShown, &analysis(),
                     [&] { record(QString::number(windows.resultsWindow().shownRun().Weight[1])); });
    QObject::connect(&heatMap(), &QAbstractItemModel::modelReset, &analysis(),
                     [&] { record(heatMap().index(0, 10).data().toString()); });

    clickCell(weights, 1, 1);
    QLineEdit& valueBox = box(readEdit(), "Fen1");
    valueBox.selectAll();
    QTest::keyClicks(&valueBox, QStringLiteral("7"));
    QCoreApplication::processEvents(); // the older edit is read and its work starts
    QTest::keyClick(&valueBox, Qt::Key_Backspace);
    QTest::keyClicks(&valueBox, QStringLiteral("9"));
    newerTyped = true;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shownAfterNewer.count(QStringLiteral("9")) == 2; }, Patience))
        << shownWeights.join(' ').toStdString();
    waitUntilDone();
    EXPECT_EQ(shownAfterNewer, (QStringList{"9", "9"})) << shownWeights.join(' ').toStdString();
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

// A name typed into a header is part of the data Live runs, as Compute would commit it.
TEST_F(AnalysisWindowTest, LiveRunsTheNamesTheHeadersShow) {
    runAndShowResults(3, 2, ThreeLobbyFile);
    openAnalysis();
    find<QCheckBox>(analysis(), "CBLive").click();
    activate(readEdit());
    StringGrid& opinions = grid(readEdit(), "SGNeg");
    opinions.editHeader(0, 1);
    auto* editor = opinions.findChild<QLineEdit*>("SGNegHeaderEditor");
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Bakers"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return grid(results(), "SG_Avant").cell(0, 1) == QStringLiteral("Bakers"); },
        Patience))
        << grid(results(), "SG_Avant").cell(0, 1).toStdString();
    EXPECT_EQ(state.LobbyName[1], "");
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

TEST_F(AnalysisWindowTest, LiveFollowsAFileReadIntoTheGrids) {
    runAndShowResults(3, 2, ThreeLobbyFile);
    openAnalysis();
    find<QCheckBox>(analysis(), "CBLive").click();
    activate(readEdit());
    editCell("SGWeights", 1, 3, QStringLiteral("5"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return find<QLabel>(results(), "LLive").isVisible(); }, Patience));
    // Nobody is opposed in this file (see the results window's test): no exchange.
    messages.saveAnswer = SaveAnswer::Discard; // the weight typed before
    readFile(writeFile(QStringLiteral("none.txt"), "5 -1 1\n-1 5 1\n0 0 0\n"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Rows(grid(results(), "SG_Avant"))[1] == "Lobby 1|5|-1|6"; }, Patience))
        << Rows(grid(results(), "SG_Avant"))[1];
    EXPECT_EQ(box(results(), "EdNbNeg").text(), QStringLiteral("0"));
}

TEST_F(AnalysisWindowTest, ClosingTheWindowEndsLive) {
    runAndShowResults(3, 2, ThreeLobbyFile);
    openAnalysis();
    auto& live = find<QCheckBox>(analysis(), "CBLive");
    live.click();
    activate(readEdit());
    editCell("SGWeights", 1, 3, QStringLiteral("5"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return find<QLabel>(results(), "LLive").isVisible(); }, Patience));
    activate(analysis());
    click(analysis(), "BClose");
    EXPECT_FALSE(analysis().isVisible());
    EXPECT_FALSE(live.isChecked());
    EXPECT_FALSE(find<QLabel>(results(), "LLive").isVisible());
    EXPECT_EQ(box(results(), "EdNbNeg").text(), QStringLiteral("10"));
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
         "Chance that After accepts each proposal", "After total over the samples"},
        {"Majority", "Random orders", "Rules in words", "Outcomes",
         "Outcome of each trading rule", "True total under each trading rule"}};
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
        QTest::qWait(100); // the charts lay out their axes after the window's layout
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
