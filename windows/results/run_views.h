#pragma once

#include "analysis/welfare.h"
#include "engine/result_table.h"
#include "session/run_record.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QWidget>

#include <cstdint>
#include <vector>

class QBarSet;
class QBoxLayout;
class QChart;
class QChartView;
class QLabel;
class QStackedLayout;
class QTableView;
class QValueAxis;

namespace concordix {

// Ticks of a whole-number axis that covers low..high: a round step (1, 2 or 5
// times a power of ten) giving at most maxTicks + 1 ticks, and the range
// widened to multiples of it.
struct IntegerTicks {
    int first;
    int last;
    int step;
};
IntegerTicks WholeNumberTicks(int low, int high, int maxTicks = 8);

// The fill of a logged exchange that lowered the true total.
inline const QColor LoweredTrueTotalFill(255, 214, 214);

inline const QString SatisfactionChartTitle = QStringLiteral("Satisfaction of each lobby");
inline const QString ProgressChartTitle = QStringLiteral("Total satisfaction after each exchange");
inline const QString NoExchangeText = QStringLiteral("No exchange was made");

// An empty chart as the results show them: its title, the legend below.
QChart* MakeRunChart(const QString& title);
// A view of such a chart titled title, which is also its name for screen readers.
QChartView* MakeChartView(QWidget* parent, const QString& objectName, const QString& title);
// Replaces what a chart shows; the chart owns what it is given.
void ClearChart(QChart* chart);
// A value axis whose every label is a whole number.
QValueAxis* IntegerAxis(int low, int high);
// What a chart's categories are, in the words that tell two of one name apart.
inline const QString LobbyWord = QStringLiteral("lobby");
inline const QString ProposalWord = QStringLiteral("proposal");
// Replaces what chart shows with bars that run across, so that each
// category's label has the chart's whole width to be read in: a long one
// wraps, and two of one name are told apart by kind and number ("Greens
// (lobby 2)"). One group per category, the first on top as in the tables, a
// bar of each set in it. The sets come in category order and are left in the
// chart's order: last first. Returns the value axis, whose labels are whole
// numbers covering low..high.
QValueAxis* ShowBarsAcross(QChart* chart, const QStringList& categories, const QString& kind,
                           const QList<QBarSet*>& sets, int low, int high);
// Replaces what chart shows by a bar chart of each lobby's satisfaction
// Before and After in record, the lobbies by name, the first on top; with
// trueAfter (lobby k + 1 at [k]), a third bar of each lobby's satisfaction
// After judged by its first opinions.
void ShowSatisfaction(QChart& chart, const RunRecord& record,
                      const std::vector<std::int64_t>& trueAfter = {});
inline const QString TrueAfterSeriesName = QStringLiteral("After, by first opinions");
// Replaces what chart shows by a line of the total satisfaction after each
// exchange of log, the kept state marked, and each exchange that undoes the
// one before it; an empty chart without exchanges.
inline const QString UndoingSeriesName = QStringLiteral("Undoes the exchange before");
void ShowProgress(QChart& chart, const ExchangeLog& log);

// "Shopkeepers' union gives way on Underground car park": the lobby and the
// proposal by the names given (the default names where none is).
QString GivesWay(const Slots<std::string>& lobbyNames, const Slots<std::string>& proposalNames,
                 int lobby, int proposal);

// Bar chart of each lobby's satisfaction Before and After, and line chart of
// the total satisfaction after each exchange of the run, the kept state
// marked; a run without exchanges says so in the line chart's place. The
// charts go side by side where the place is wider than tall.
class RunCharts : public QWidget {
    Q_OBJECT

  public:
    explicit RunCharts(QWidget* parent = nullptr);
    void showRun(const RunRecord& record);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QChartView* m_satisfaction;
    QChartView* m_progress;
    QLabel* m_noExchange;
    QStackedLayout* m_progressPlace;
    QBoxLayout* m_layout;
};

// The exchanges of a run in words a council member reads: who gave way on
// what, the total satisfaction after it, and the true total after it (judged
// by the lobbies' first opinions), the exchanges that lowered the true total
// marked. The model keeps its own copy of the log and the names it shows, so
// that a later run never mixes into it; texts are made as rows are drawn.
class ExchangeLogModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit ExchangeLogModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void showLog(const RunRecord& record);
    // Every row under a row of the column titles, each led by its exchange's number.
    QList<QStringList> wholeTable() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    ExchangeLog m_log;
    Slots<std::string> m_lobbyNames;
    Slots<std::string> m_proposalNames;
    std::vector<std::int64_t> m_trueTotals;
    std::vector<bool> m_lowered;
};

// The log under its title. Ctrl+C and the context menu's Copy copy the
// selected cells, or the whole log when nothing is selected.
class ExchangeLogTable : public QWidget {
    Q_OBJECT

  public:
    explicit ExchangeLogTable(QWidget* parent = nullptr);
    void showLog(const RunRecord& record);

  private:
    ExchangeLogModel* m_model;
    QTableView* m_view;
    // The stretches of exchanges made and undone, told above the log.
    QLabel* m_madeAndUndone;
};

} // namespace concordix
