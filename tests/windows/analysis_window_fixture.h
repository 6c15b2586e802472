#pragma once

#include "tests/support/window_fixture.h"

#include "tests/windows/study_waiting.h"
#include "windows/analysis/analysis_window.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QTableWidget>

#include <stdexcept>

namespace concordix::testing {

// The three-lobby example with names, as a spreadsheet saves it.
inline const char* const NamedThreeLobbyFile = "lobby,Tram line,Cycle lanes,weight\r\n"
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

} // namespace concordix::testing
