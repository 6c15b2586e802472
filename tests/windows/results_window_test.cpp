#include "tests/support/window_fixture.h"

#include "tests/windows/settled_layout.h"
#include "tests/windows/shown_page.h"

#include "engine/result_table.h"
#include "session/csv_export.h"
#include "tests/windows/study_waiting.h"
#include "windows/results/results_window.h"
#include "windows/results/run_views.h"

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QProgressBar>
#include <QScatterSeries>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QValueAxis>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace concordix::testing {
namespace {

// The three-lobby example read, computed and opened in the results window.
class ResultsWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        openReadEdit(3, 2);
        readFile(writeFile(QStringLiteral("three.txt"), ThreeLobbyFile));
        click(readEdit(), "Button1");
        click(readEdit(), "ButtRes");
        activate(results());
    }

    QChart& chart(const char* name) { return *find<QChartView>(results(), name).chart(); }

    template <typename Series> Series& onlySeries(QChart& chart) {
        for (QAbstractSeries* series : chart.series()) {
            if (auto* wanted = qobject_cast<Series*>(series)) return *wanted;
        }
        throw std::runtime_error("no such series");
    }

    template <typename Series> Series& seriesNamed(QChart& chart, const QString& name) {
        for (QAbstractSeries* series : chart.series()) {
            auto* wanted = qobject_cast<Series*>(series);
            if (wanted != nullptr && wanted->name() == name) return *wanted;
        }
        throw std::runtime_error("no such series");
    }

    static QList<qreal> values(const QBarSet& set) {
        QList<qreal> all;
        for (int k = 0; k < set.count(); ++k) all << set.at(k);
        return all;
    }
};

TEST_F(ResultsWindowTest, DecisionsAreFilledGreenOrRed) {
    // Before: both proposals NO; After: both YES (row 4 is the accepted row for 3 lobbies).
    StringGrid& before = grid(results(), "SG_Avant");
    StringGrid& after = grid(results(), "SG_Apres");
    for (int j = 1; j <= 2; ++j) {
        EXPECT_EQ(before.cellFill(j, 4), RejectedFill) << "proposal " << j;
        EXPECT_EQ(after.cellFill(j, 4), AcceptedFill) << "proposal " << j;
    }
    EXPECT_NE(before.cellFill(3, 4), RejectedFill) << "the total keeps the grid's colour";
    EXPECT_NE(before.cellFill(1, 3), RejectedFill);
}

TEST_F(ResultsWindowTest, ChartsShowSatisfactionsAndTheRunsTotals) {
    QAbstractBarSeries& bars = onlySeries<QAbstractBarSeries>(chart("SatisfactionChart"));
    ASSERT_EQ(bars.count(), 3);
    // The chart draws its first category at the bottom, so lobbies go in last
    // first, for lobby 1 to be on top as in the tables.
    auto* lobbies =
        qobject_cast<QBarCategoryAxis*>(chart("SatisfactionChart").axes(Qt::Vertical).value(0));
    ASSERT_NE(lobbies, nullptr);
    EXPECT_EQ(lobbies->categories(), (QStringList{"Lobby 3", "Lobby 2", "Lobby 1"}));
    EXPECT_EQ(values(*bars.barSets()[0]), (QList<qreal>{4, -7, -7}));
    EXPECT_EQ(values(*bars.barSets()[1]), (QList<qreal>{-4, 9, 9}));
    // The After decisions (both YES) by the first opinions: 8 - 1 = 7 for
    // lobbies 1 and 2, -2 - 2 = -4 for lobby 3.
    EXPECT_EQ(bars.barSets()[2]->label(), TrueAfterSeriesName);
    EXPECT_EQ(values(*bars.barSets()[2]), (QList<qreal>{-4, 7, 7}));

    // Ten exchanges alternating between totals 14 and -10; the first is kept.
    QChart& progress = chart("ProgressChart");
    const QList<QPointF> totals = onlySeries<QLineSeries>(progress).points();
    ASSERT_EQ(totals.size(), 10);
    EXPECT_EQ(totals.front(), QPointF(1, 14));
    EXPECT_EQ(totals.back(), QPointF(10, -10));
    EXPECT_EQ(seriesNamed<QScatterSeries>(progress, QStringLiteral("Kept as After")).points(),
              (QList<QPointF>{QPointF(1, 14)}));
    // Each exchange after the first turns the same two opinions back.
    QList<QPointF> undoing;
    for (int k = 2; k <= 10; ++k) undoing << QPointF(k, k % 2 == 1 ? 14 : -10);
    EXPECT_EQ(seriesNamed<QScatterSeries>(progress, UndoingSeriesName).points(), undoing);
}

// Beside the After table, what the run did judged by the first opinions, and
// the way to the welfare analysis that explains it.
TEST_F(ResultsWindowTest, SaysWhatTheRunDidByFirstOpinionsAndLeadsToWelfare) {
    // Before: -7, -7, 4 (-10); After's decisions by first opinions: 7, 7, -4 (10).
    EXPECT_EQ(find<QLabel>(results(), "LFirstOpinions").text(),
              QStringLiteral("By first opinions: -10 before, 10 after; worse off: Lobby 3"));
    EXPECT_EQ(find<QLabel>(results(), "LFirstOpinions").textFormat(), Qt::PlainText);
    click(results(), "BWelfare");
    QWidget* analysis = windows.analysisWindow();
    ASSERT_NE(analysis, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(analysis));
    auto* tabs = analysis->findChild<QTabWidget*>(QStringLiteral("AnalysisTabs"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("&Welfare"));
}

// The log keeps its rows, and says above them that one exchange was made and
// undone over and over.
TEST_F(ResultsWindowTest, LogGroupsAnExchangeMadeAndUndone) {
    auto& told = find<QLabel>(results(), "LogMadeAndUndone");
    EXPECT_EQ(told.text(),
              QStringLiteral("Exchanges 1 to 10: made and undone 5 times: the same two "
                             "lobbies (Lobby 1 and Lobby 2) give way on the same two "
                             "proposals (Proj 2 and Proj 1) each time."));
    EXPECT_FALSE(told.isHidden());
    const QAbstractItemModel& log = *find<QTableView>(results(), "ExchangeLog").model();
    EXPECT_EQ(log.rowCount(), 10);
    EXPECT_EQ(log.headerData(1, Qt::Vertical, Qt::ToolTipRole).toString(),
              QStringLiteral("Undoes exchange 1: the same two opinions turned back"));
    EXPECT_FALSE(log.headerData(0, Qt::Vertical, Qt::ToolTipRole).isValid());
}

TEST_F(ResultsWindowTest, LogSaysWhoGaveWayOnWhat) {
    const QAbstractItemModel& log = *find<QTableView>(results(), "ExchangeLog").model();
    ASSERT_EQ(log.rowCount(), 10);
    const auto text = [&log](int row, int column) {
        return log.index(row, column).data().toString();
    };
    // Exchange (A 1, P 1, B 2, Q 2): lobby 1 gives way on proposal 2, lobby 2 on proposal 1.
    EXPECT_EQ(text(0, 0), QStringLiteral("1"));
    EXPECT_EQ(text(0, 1), QStringLiteral("Lobby 1 gives way on Proj 2"));
    EXPECT_EQ(text(0, 2), QStringLiteral("Lobby 2 gives way on Proj 1"));
    EXPECT_EQ(text(0, 3), QStringLiteral("14  (kept as After)"));
    EXPECT_EQ(text(9, 0), QStringLiteral("5"));
    EXPECT_EQ(text(9, 1), QStringLiteral("Lobby 2 gives way on Proj 1"));
    EXPECT_EQ(text(9, 3), QStringLiteral("-10"));
}

TEST_F(ResultsWindowTest, ExportWritesTheThreeFilesAndSaysWhere) {
    messages.fileAnswer = folder.path();
    click(results(), "BExport");
    ASSERT_TRUE(WaitForReport(results()));
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    ASSERT_EQ(messages.informed.size(), 1);
    EXPECT_TRUE(messages.informed.front().contains(folder.path()));
    EXPECT_EQ(FileBytes(folder.filePath(BeforeCsvName)),
              ResultTableCsv(run(), run().InitialOpinion));
    EXPECT_EQ(FileBytes(folder.filePath(AfterCsvName)), ResultTableCsv(run(), run().BestOpinion));
    EXPECT_EQ(FileBytes(folder.filePath(LogCsvName)), ExchangeLogCsv(run()));
}

// Another export's hold on a folder's export lock, as another process takes it.
class HeldExportLock {
  public:
    explicit HeldExportLock(const QString& folder)
        : m_fd(::open(QDir(folder).filePath(QString::fromLatin1(ExportLockName)).toLocal8Bit(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) release();
    }
    ~HeldExportLock() { release(); }
    HeldExportLock(const HeldExportLock&) = delete;
    HeldExportLock& operator=(const HeldExportLock&) = delete;
    bool held() const { return m_fd >= 0; }
    void release() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

  private:
    int m_fd;
};

// The windows' Export takes the folder's export lock as the runner does: while
// another export holds it, this one writes nothing, says that it waits, and
// writes once the other lets go.
TEST_F(ResultsWindowTest, ExportWaitsForAnotherExportIntoItsFolder) {
    HeldExportLock other(folder.path());
    ASSERT_TRUE(other.held());
    QStringList waiting;
    bool wroteWhileWaiting = false;
    QObject::connect(&windows.resultsWindow(), &TResult_2::exportWaiting, &results(),
                     [&](const QString& text) {
                         waiting << text;
                         wroteWhileWaiting = QFile::exists(folder.filePath(BeforeCsvName));
                         other.release();
                     });
    messages.fileAnswer = folder.path();
    click(results(), "BExport");
    ASSERT_TRUE(WaitForReport(results()));
    ASSERT_EQ(waiting.size(), 1);
    EXPECT_TRUE(waiting.front().startsWith(QStringLiteral("waiting for another export into ")))
        << waiting.front().toStdString();
    EXPECT_FALSE(wroteWhileWaiting);
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    ASSERT_EQ(messages.informed.size(), 1);
    EXPECT_TRUE(messages.informed.front().contains(QStringLiteral("waited for another export")))
        << messages.informed.front().toStdString();
    EXPECT_EQ(FileBytes(folder.filePath(LogCsvName)),
              ExchangeLogCsv(windows.resultsWindow().shownRecord().run));
}

TEST_F(ResultsWindowTest, ExportIntoAMissingFolderSaysWhyAndWritesNothing) {
    const QStringList before = folderEntries();
    messages.fileAnswer = folder.filePath(QStringLiteral("gone"));
    click(results(), "BExport");
    ASSERT_TRUE(WaitForReport(results()));
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors.front().contains(QStringLiteral("before.csv")));
    EXPECT_TRUE(messages.informed.isEmpty());
    EXPECT_EQ(folderEntries(), before);

    // A cancelled dialog does nothing at all.
    messages.clear();
    messages.fileAnswer.clear();
    click(results(), "BExport");
    ASSERT_TRUE(WaitForReport(results()));
    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_TRUE(messages.informed.isEmpty());
}

// A table of other counts sets every column again: "Proj 3" is not left as
// wide as the 3 x 2 table's Satisfaction column.
TEST_F(ResultsWindowTest, EachTableSetsEveryColumnWidthAnew) {
    runAndShowResults(8, 10, TownCouncilFile);
    for (const char* name : {"SG_Avant", "SG_Apres"}) {
        const TextGrid& table = grid(results(), name).contents();
        ASSERT_EQ(table.columnCount(), 12) << name;
        EXPECT_EQ(table.columnWidth(0), 60) << name;
        for (int j = 1; j <= 10; ++j)
            EXPECT_EQ(table.columnWidth(j), 45) << name << " column " << j;
    }
    EXPECT_EQ(grid(results(), "SG_Avant").contents().columnWidth(11), BeforeLastColumnWidth);
    EXPECT_EQ(grid(results(), "SG_Apres").contents().columnWidth(11), AfterLastColumnWidth);
}

TEST_F(ResultsWindowTest, ARunWithoutExchangeSaysSoInsteadOfAnEmptyChart) {
    EXPECT_TRUE(find<QChartView>(results(), "ProgressChart").isVisible());
    runAndShowResults(2, 2, NoExchangeFile);
    EXPECT_FALSE(find<QChartView>(results(), "ProgressChart").isVisible());
    QLabel& noExchange = find<QLabel>(results(), "NoExchange");
    EXPECT_TRUE(noExchange.isVisible());
    EXPECT_EQ(noExchange.text(), QStringLiteral("No exchange was made"));

    runAndShowResults(3, 2, ThreeLobbyFile);
    EXPECT_TRUE(find<QChartView>(results(), "ProgressChart").isVisible());
    EXPECT_FALSE(noExchange.isVisible());
}

// Every axis label is a whole number: the ticks fall on round whole steps.
struct TicksCase : NamedCase {
    int low;
    int high;
    IntegerTicks expected;
};

class WholeNumberTicksTest : public ::testing::TestWithParam<TicksCase> {};

TEST_P(WholeNumberTicksTest, CoverTheRangeInRoundSteps) {
    const TicksCase& row = GetParam();
    const IntegerTicks ticks = WholeNumberTicks(row.low, row.high);
    EXPECT_EQ(ticks.first, row.expected.first);
    EXPECT_EQ(ticks.last, row.expected.last);
    EXPECT_EQ(ticks.step, row.expected.step);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, WholeNumberTicksTest,
    ::testing::Values(
        // 0..1 was drawn with ticks 0, 0.2, ... labelled "0, 0, 0, 0, 0, 1".
        TicksCase{{"ZeroToOne"}, 0, 1, {0, 1, 1}}, TicksCase{{"OneExchange"}, 1, 1, {1, 2, 1}},
        // Steps of 1 would give 9 intervals; 2 gives 5 from 0 to 10.
        TicksCase{{"TenExchanges"}, 1, 10, {0, 10, 2}},
        // The three-lobby totals -10..14: steps of 2 give 12 intervals, 5 gives -10..15.
        TicksCase{{"ThreeLobbyTotals"}, -10, 14, {-10, 15, 5}},
        TicksCase{{"NegativeOnly"}, -7, -3, {-7, -3, 1}},
        TicksCase{{"LongRun"}, 1, 28000, {0, 30000, 5000}}),
    CaseName<TicksCase>);

// At 8 x 10, in the window at its given size, no label of the charts and no
// header or value of the log is cut.
TEST_F(ResultsWindowTest, TownCouncilTextsShowWhole) {
    runAndShowResults(8, 10, TownCouncilFile);
    ASSERT_EQ(results().size(), QSize(1245, 881));
    ShowPageOf(find<QChartView>(results(), "SatisfactionChart"));
    for (QAbstractAxis* axis : chart("SatisfactionChart").axes()) {
        EXPECT_FALSE(axis->labelsTruncated()) << "satisfaction chart axis " << axis->alignment();
    }
    for (QAbstractAxis* axis : chart("ProgressChart").axes())
        EXPECT_FALSE(axis->labelsTruncated()) << "progress chart axis " << axis->alignment();

    auto& log = find<QTableView>(results(), "ExchangeLog");
    ShowPageOf(log);
    ASSERT_GT(log.model()->rowCount(), 0);
    const QHeaderView& header = *log.horizontalHeader();
    int width = 0;
    for (int column = 0; column < header.count(); ++column) {
        EXPECT_GE(header.sectionSize(column), header.sectionSizeHint(column))
            << "header of column " << column;
        EXPECT_GE(header.sectionSize(column),
                  static_cast<const QAbstractItemView&>(log).sizeHintForColumn(column))
            << "values of column " << column;
        width += header.sectionSize(column);
    }
    EXPECT_LE(width, log.viewport()->width()) << "the log needs scrolling sideways";
}

// The log shows the run whose tables it stands beside: a run made while the
// window is open appears in all of them at once, at the next activation.
TEST_F(ResultsWindowTest, LogKeepsTheRunTheTablesShow) {
    auto& log = find<QTableView>(results(), "ExchangeLog");
    const NegotiationState firstRun = run();
    const QString firstExchange = log.model()->index(0, 1).data().toString();
    activate(readEdit());
    readFile(writeFile(QStringLiteral("none.txt"), "5 -1 1\n-1 5 1\n0 0 0\n"));
    click(readEdit(), "Button1");
    ASSERT_EQ(run().Log.count(), 0);
    EXPECT_EQ(log.model()->rowCount(), 10);
    EXPECT_EQ(log.model()->index(0, 1).data().toString(), firstExchange);

    // The export writes what the window shows.
    messages.fileAnswer = folder.path();
    click(results(), "BExport");
    ASSERT_TRUE(WaitForReport(results()));
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    EXPECT_EQ(FileBytes(folder.filePath(LogCsvName)), ExchangeLogCsv(firstRun));

    activate(results());
    EXPECT_EQ(log.model()->rowCount(), 0);
}

// Both tables show every cell, without scrolling, for the smallest table and
// the largest.
TEST_F(ResultsWindowTest, TablesShowEveryCellWithoutScrolling) {
    for (int run = 0; run < 2; ++run) {
        if (run == 1) runAndShowResults(8, 10, TownCouncilFile);
        SettleLayouts();
        for (const char* name : {"SG_Avant", "SG_Apres"}) {
            StringGrid& table = grid(results(), name);
            EXPECT_FALSE(table.horizontalScrollBar()->isVisible()) << name;
            EXPECT_FALSE(table.verticalScrollBar()->isVisible()) << name;
            const QRect last = table.cellRect(table.columnCount() - 1, table.rowCount() - 1);
            EXPECT_TRUE(table.viewport()->rect().contains(last)) << name << " run " << run;
        }
    }
}

// "See Results" runs the typed data and shows that run's results.
TEST_F(WindowTest, SeeResultsOpensTheResultsOfItsRun) {
    openTyped(3, 2);
    typeExample();
    click(typed(), "BBCompute");
    click(typed(), "ButtResults");
    ASSERT_TRUE(QTest::qWaitForWindowActive(&results()));
    EXPECT_FALSE(typed().isVisible());
    EXPECT_EQ(box(results(), "EdNbNeg").text(), QStringLiteral("10"));
    EXPECT_EQ(grid(results(), "SG_Apres").cell(3, 4), QStringLiteral("Tot = 14"));
}

// Start-up builds no chart and no log: they come with the results window.
TEST_F(WindowTest, ChartsAndLogAreBuiltWhenTheResultsAreFirstShown) {
    EXPECT_EQ(results().findChild<QChartView*>(), nullptr);
    EXPECT_EQ(results().findChild<QTableView*>(QStringLiteral("ExchangeLog")), nullptr);
    runAndShowResults(3, 2, ThreeLobbyFile);
    EXPECT_EQ(results().findChildren<QChartView*>().size(), 2);
    EXPECT_EQ(find<QTableView>(results(), "ExchangeLog").model()->rowCount(), 10);
}

// Tab goes through the counters, the views' tabs, the page shown and the
// buttons; every page in turn.
TEST_F(ResultsWindowTest, TabReachesEveryControlAndEachHasAName) {
    auto& views = find<QTabWidget>(results(), "RunViews");
    QStringList stops;
    for (int page = 0; page < views.count(); ++page) {
        ShowPageOf(*views.widget(page));
        stops << TabStops(box(results(), "EdNbNeg"));
    }
    for (const QString& name :
         {QStringLiteral("Negociations Number"), QStringLiteral("Failure Number"),
          QStringLiteral("Export..."), QStringLiteral("Print..."), QStringLiteral("Close"),
          QStringLiteral("Satisfaction of each lobby"),
          QStringLiteral("Total satisfaction after each exchange"),
          QStringLiteral("Exchanges of the run")}) {
        EXPECT_TRUE(stops.contains(name)) << name.toStdString();
    }
    for (const QString& name : stops) EXPECT_FALSE(name.startsWith(QStringLiteral("<no name")));
    EXPECT_EQ(stops.count(QStringLiteral("Exchanges of the run")), 1) << "Tab must leave the log";
    EXPECT_EQ(AccessibleName(grid(results(), "SG_Avant")), QStringLiteral("Before"));
    EXPECT_EQ(AccessibleName(grid(results(), "SG_Apres")), QStringLiteral("After"));
}

// A run without exchanges raises its notice each round until the user asks
// for no more; the next run shows it again.
TEST_F(WindowTest, NoticesStopForTheRestOfTheRunOnceTheUserAsks) {
    const QString notice = QStringLiteral(
        "Negociation impossible ! Sorry. No Lobby is anymore interested in negociating");
    openReadEdit(2, 2);
    readFile(writeFile(QStringLiteral("none.txt"), NoExchangeFile));
    click(readEdit(), "Button1");
    EXPECT_EQ(messages.informed, QStringList(5, notice));

    messages.clear();
    messages.noticeAnswer = NoticeAnswer::HideRestOfRun;
    click(readEdit(), "Button1");
    EXPECT_EQ(messages.informed, QStringList{notice});
    EXPECT_EQ(find<QProgressBar>(readEdit(), "ProgBar1").value(), 100); // all five rounds ran

    messages.clear();
    messages.noticeAnswer = NoticeAnswer::Continue;
    click(readEdit(), "Button1");
    EXPECT_EQ(messages.informed, QStringList(5, notice));
}

// The program's own notice box: a check box, unticked at first, that the
// user ticks once to see no more notices in this run.
class TickingNoticeBoxes : public MessageBoxes {
  public:
    TickingNoticeBoxes() {
        QObject::connect(&m_watcher, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            ++shown;
            if (auto* hideRest = box->findChild<QCheckBox*>()) {
                checkBoxTexts << hideRest->text();
                wasTicked << hideRest->isChecked();
                hideRest->setChecked(true);
            }
            box->accept();
        });
        m_watcher.start(10);
    }
    int shown = 0;
    QStringList checkBoxTexts;
    QList<bool> wasTicked;

  private:
    QTimer m_watcher;
};

TEST(NoticeBoxTest, HasAnUntickedCheckBoxThatHidesTheRestOfTheRun) {
    TickingNoticeBoxes boxes;
    EXPECT_EQ(boxes.notice(QStringLiteral("Negociation impossible !")),
              NoticeAnswer::HideRestOfRun);
    EXPECT_EQ(boxes.shown, 1);
    EXPECT_EQ(boxes.checkBoxTexts,
              QStringList{QStringLiteral("Do not show this again during this run")});
    EXPECT_EQ(boxes.wasTicked, QList<bool>{false});
}

// "Results" brings the window back also when the user had minimised it.
TEST_F(ResultsWindowTest, ResultsButtonBringsBackAMinimisedWindow) {
    results().showMinimized();
    ASSERT_TRUE(results().isMinimized());
    activate(readEdit());
    click(readEdit(), "ButtRes");
    EXPECT_FALSE(results().isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&results()));
}

} // namespace
} // namespace concordix::testing
