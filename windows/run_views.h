#pragma once

#include "negotiation_state.h"
#include "result_table.h"

#include <QAbstractTableModel>
#include <QWidget>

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

// Bar chart of each lobby's satisfaction Before and After, and line chart of
// the total satisfaction after each exchange of the run, the kept state
// marked; a run without exchanges says so in the line chart's place.
class RunCharts : public QWidget {
    Q_OBJECT

  public:
    explicit RunCharts(QWidget* parent = nullptr);
    void showRun(int lobbyCount, const ResultSummary& before, const ResultSummary& after,
                 const ExchangeLog& log);

  private:
    void showSatisfaction(int lobbyCount, const ResultSummary& before, const ResultSummary& after);
    void showProgress(const ExchangeLog& log);

    QChartView* m_satisfaction;
    QChartView* m_progress;
    QLabel* m_noExchange;
    QStackedLayout* m_progressPlace;
};

// The exchanges of a run in words a council member reads: who gave way on
// what, and the total satisfaction after it. The model keeps its own copy of
// the run it shows, so that a later run never mixes into it; texts are made
// as rows are drawn.
class ExchangeLogModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit ExchangeLogModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void showLog(const ExchangeLog& log);
    const ExchangeLog& shownLog() const { return m_log; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    ExchangeLog m_log;
};

class ExchangeLogTable : public QWidget {
    Q_OBJECT

  public:
    explicit ExchangeLogTable(QWidget* parent = nullptr);
    void showLog(const ExchangeLog& log);
    const ExchangeLog& shownLog() const { return m_model->shownLog(); }

  private:
    ExchangeLogModel* m_model;
    QTableView* m_view;
};

} // namespace concordix
