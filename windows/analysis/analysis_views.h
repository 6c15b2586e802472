#pragma once

#include "analysis/run_analysis.h"
#include "analysis/sensitivity.h"
#include "session/findings.h"
#include "session/rules_findings.h"
#include "windows/common/fitting.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QWidget>

#include <optional>

class QBarSet;
class QChartView;
class QLabel;
class QStackedLayout;
class QTableView;
class QTableWidget;

namespace concordix {

// A long name on lines of about a dozen characters, broken at blanks, for a
// column header that stays narrow.
QString OnShortLines(const QString& name);
// Makes view as large as its cells, so that every number shows without
// scrolling; where room runs short the window scrolls, not the table.
void FitToContents(QTableView& view);
// A table of numbers to read, not to edit: Tab leaves it, the arrows move inside it.
QTableWidget* NumbersTable(QWidget* parent, const QString& objectName,
                           const QString& accessibleName, const QStringList& headers);

// Shows rows as the session writes them (the first row heads the columns,
// the first cell of every other row heads its row), fitted as fit says. Long
// names in the column headers go on short lines, and a cell of words wraps
// within a narrow column, so that the table stays narrow.
void ShowRows(QTableWidget& table, const TextRows& rows, TableFit fit);

// A share as a percentage with one decimal: "28.6 %" (see PercentText).
QString Percent(double share);

// The fill of a heat map cell where share of the values tried change the outcome.
QColor HeatFill(const InputSensitivity& input);

// A view's findings in words: selectable, reached by Tab, read by screen readers.
QLabel* FindingsLabel(QWidget* parent, const QString& objectName, const QString& accessibleName);
void ShowFindings(QLabel& label, const QStringList& findings);
// A set of bars of one colour, for ShowBarsAcross.
QBarSet* BarSet(const QString& label, const QColor& colour);

// Findings in words over a chart and, beside it, the same numbers in a
// table: objectName + "Findings", "Chart" and "Numbers".
class FiguresView : public QWidget {
    Q_OBJECT

  protected:
    FiguresView(QWidget* parent, const QString& objectName, const QString& wordsName,
                const QString& chartTitle, const QString& numbersName,
                const QStringList& numberHeaders);

    // In the order Tab reaches them.
    QLabel* m_findings;
    QChartView* m_chart;
    QTableWidget* m_numbers;
};

// Who holds the power in the vote: paired bars per lobby, share of weight
// against the Banzhaf and Shapley-Shubik indices, the numbers, and the
// findings in words.
class PowerView : public FiguresView {
    Q_OBJECT

  public:
    explicit PowerView(QWidget* parent = nullptr);
    void showPower(const AnalyzedRun& analysis);
};

// What trading did to each lobby judged by what it first wanted: Before and
// After bars per lobby, the numbers, and the findings in words.
class WelfareView : public FiguresView {
    Q_OBJECT

  public:
    explicit WelfareView(QWidget* parent = nullptr);
    void showWelfare(const AnalyzedRun& analysis);
};

// The sensitivity map over both grids: a row per lobby, a column per proposal
// and the weight last; each cell shows the input's value, filled by the share
// of tried values that change the outcome, with a tooltip that says which.
class SensitivityModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit SensitivityModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void showMap(const SensitivityMap& map, const RunNames& names);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const InputSensitivity& input(int lobby, int proposal) const;

    SensitivityMap m_map;
    RunNames m_names;
};

class SensitivityView : public QWidget {
    Q_OBJECT

  public:
    explicit SensitivityView(QWidget* parent = nullptr);
    void showMap(const SensitivityMap& map, const RunNames& names);
    // The map is being computed for newer data.
    void showPending();

  private:
    void showCellNote(const QModelIndex& cell);

    // In the order Tab reaches them.
    QLabel* m_status;
    SensitivityModel* m_model;
    QTableView* m_map;
    // What changes the map's current cell, for a user of the keyboard.
    QLabel* m_cellNote;
    QTableWidget* m_mostDecisive;
};

} // namespace concordix
