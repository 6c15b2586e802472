#pragma once

#include "negotiation_state.h"

#include <QAbstractTableModel>
#include <QWidget>

class QChartView;
class QTableView;

namespace concordix {

// Bar chart of each lobby's satisfaction Before and After, and line chart of
// the total satisfaction after each exchange of the run, the kept state marked.
class RunCharts : public QWidget {
    Q_OBJECT

  public:
    explicit RunCharts(QWidget* parent = nullptr);
    void showRun(const NegotiationState& state);

  private:
    void showSatisfaction(const NegotiationState& state);
    void showProgress(const NegotiationState& state);

    QChartView* m_satisfaction;
    QChartView* m_progress;
};

// The exchanges of a run in words a council member reads: who gave way on
// what, and the total satisfaction after it. Texts are made as rows are
// drawn, so a long run costs nothing until it is scrolled through.
class ExchangeLogModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit ExchangeLogModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    // The log must outlive the model or be shown again before it changes.
    void showLog(const ExchangeLog& log);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const ExchangeLog* m_log = nullptr;
};

class ExchangeLogTable : public QWidget {
    Q_OBJECT

  public:
    explicit ExchangeLogTable(QWidget* parent = nullptr);
    void showLog(const ExchangeLog& log) { m_model->showLog(log); }

  private:
    ExchangeLogModel* m_model;
    QTableView* m_view;
};

} // namespace concordix
