#include "window_fixture.h"

#include "csv_export.h"
#include "results_window.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTableView>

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
    QBarSeries& bars = onlySeries<QBarSeries>(chart("SatisfactionChart"));
    ASSERT_EQ(bars.count(), 2);
    EXPECT_EQ(values(*bars.barSets()[0]), (QList<qreal>{-7, -7, 4}));
    EXPECT_EQ(values(*bars.barSets()[1]), (QList<qreal>{9, 9, -4}));

    // Ten exchanges alternating between totals 14 and -10; the first is kept.
    QChart& progress = chart("ProgressChart");
    const QList<QPointF> totals = onlySeries<QLineSeries>(progress).points();
    ASSERT_EQ(totals.size(), 10);
    EXPECT_EQ(totals.front(), QPointF(1, 14));
    EXPECT_EQ(totals.back(), QPointF(10, -10));
    EXPECT_EQ(onlySeries<QScatterSeries>(progress).points(), (QList<QPointF>{QPointF(1, 14)}));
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
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    ASSERT_EQ(messages.informed.size(), 1);
    EXPECT_TRUE(messages.informed.front().contains(folder.path()));
    EXPECT_EQ(FileBytes(folder.filePath(BeforeCsvName)),
              ResultTableCsv(state, state.InitialOpinion));
    EXPECT_EQ(FileBytes(folder.filePath(AfterCsvName)), ResultTableCsv(state, state.BestOpinion));
    EXPECT_EQ(FileBytes(folder.filePath(LogCsvName)), ExchangeLogCsv(state));
}

TEST_F(ResultsWindowTest, ExportIntoAMissingFolderSaysWhyAndWritesNothing) {
    const QStringList before = folderEntries();
    messages.fileAnswer = folder.filePath(QStringLiteral("gone"));
    click(results(), "BExport");
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors.front().contains(QStringLiteral("before.csv")));
    EXPECT_TRUE(messages.informed.isEmpty());
    EXPECT_EQ(folderEntries(), before);

    // A cancelled dialog does nothing at all.
    messages.clear();
    messages.fileAnswer.clear();
    click(results(), "BExport");
    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_TRUE(messages.informed.isEmpty());
}

} // namespace
} // namespace concordix::testing
