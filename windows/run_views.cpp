/*
 * Draws a run as two charts and as a table of its exchanges. RunCharts rebuilds both charts from
 * the state at each showRun and keeps no results between calls. ExchangeLogModel points at a log
 * and makes each cell's text when the view asks for it, and ExchangeLogTable puts that model under
 * a title. Exchanges are numbered from 1 in bestExchange and on screen but stored from 0, so the
 * code shifts by one wherever the two meet.
 */
#include "run_views.h"

#include "result_table.h"
#include "window_parts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace concordix {

namespace {

QChartView* MakeChartView(QWidget* parent, const QString& objectName, const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // The view takes ownership of the chart, and parent owns the view, so neither needs deleting
    // by hand.
    auto* view = new QChartView(chart, parent);
    view->setObjectName(objectName);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(220);
    return view;
}

// Replaces what a chart shows; the chart owns what it is given.
void ClearChart(QChart* chart) {
    chart->removeAllSeries();
    // removeAllSeries deletes the series, but removeAxis only hands the axis back, so it must be
    // deleted here or it would leak. axes() returns a separate list, which the removals do not
    // disturb.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

// A value axis of whole numbers covering low..high, widened to round ticks.
QValueAxis* IntegerAxis(int low, int high) {
    auto* axis = new QValueAxis;
    axis->setRange(low, high);
    // This works from the range already set, so setRange has to come first.
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%d"));
    return axis;
}

QString GivesWay(int lobby, int proposal) {
    return QStringLiteral("Lobby %1 gives way on Proj %2").arg(lobby).arg(proposal);
}

} // namespace

RunCharts::RunCharts(QWidget* parent)
    : QWidget(parent), m_satisfaction(MakeChartView(this, QStringLiteral("SatisfactionChart"),
                                                    QStringLiteral("Satisfaction of each lobby"))),
      m_progress(MakeChartView(this, QStringLiteral("ProgressChart"),
                               QStringLiteral("Total satisfaction after each exchange"))) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_satisfaction);
    layout->addWidget(m_progress);
}

void RunCharts::showRun(const NegotiationState& state) {
    showSatisfaction(state);
    showProgress(state);
}

// Summarizes the initial and the best opinions afresh and draws one pair of bars for each lobby.
void RunCharts::showSatisfaction(const NegotiationState& state) {
    QChart* chart = m_satisfaction->chart();
    ClearChart(chart);
    const ResultSummary before = SummarizeResult(state, state.InitialOpinion);
    const ResultSummary after = SummarizeResult(state, state.BestOpinion);
    auto* beforeSet = new QBarSet(QStringLiteral("Before"));
    auto* afterSet = new QBarSet(QStringLiteral("After"));
    // Teal and olive are also the first colours given to the Before and After grids of the results
    // window.
    beforeSet->setColor(Colour::Teal);
    afterSet->setColor(Colour::Olive);
    QStringList lobbies;
    // Starting from 0 to 1 keeps the zero line in view and gives the axis a width even without
    // lobbies. Satisfactions of -3 and 7 give -3 to 7, while 2 and 5 give 0 to 5.
    int low = 0;
    int high = 1;
    for (int i = 1; i <= state.LobbyCount; ++i) {
        // Bars and labels are matched by position, so each pass must add one label and one value
        // to both sets. Lobbies count from 1 here and in the summaries.
        lobbies << QStringLiteral("Lobby %1").arg(i);
        *beforeSet << before.satisfaction[i];
        *afterSet << after.satisfaction[i];
        // The list needs a single type, so the stored values are turned into int. The braces make
        // the compiler reject a type that would not fit.
        low = std::min({low, int{before.satisfaction[i]}, int{after.satisfaction[i]}});
        high = std::max({high, int{before.satisfaction[i]}, int{after.satisfaction[i]}});
    }
    auto* series = new QBarSeries;
    series->append(beforeSet);
    series->append(afterSet);
    chart->addSeries(series);
    auto* lobbyAxis = new QBarCategoryAxis;
    lobbyAxis->append(lobbies);
    QValueAxis* valueAxis = IntegerAxis(low, high);
    chart->addAxis(lobbyAxis, Qt::AlignBottom);
    chart->addAxis(valueAxis, Qt::AlignLeft);
    // The series and its axes must already be on the chart before attachAxis can join them.
    series->attachAxis(lobbyAxis);
    series->attachAxis(valueAxis);
}

// Draws the score after each exchange as a line and marks the kept exchange with a second series
// of at most one point.
void RunCharts::showProgress(const NegotiationState& state) {
    QChart* chart = m_progress->chart();
    ClearChart(chart);
    const ExchangeLog& log = state.Log;
    auto* totals = new QLineSeries;
    totals->setName(QStringLiteral("Total satisfaction"));
    auto* kept = new QScatterSeries;
    kept->setName(QStringLiteral("Kept as After"));
    kept->setMarkerSize(12);
    kept->setColor(Colour::Purple);
    int low = 0;
    int high = 1;
    for (int k = 1; k <= log.count(); ++k) {
        // Exchange 3 is log[2].
        const int score = log[k - 1].score;
        totals->append(k, score);
        // bestExchange holds the number counted from 1. When it matches no exchange, the series
        // stays empty and no point is marked.
        if (k == log.bestExchange) kept->append(k, score);
        low = std::min(low, score);
        high = std::max(high, score);
    }
    chart->addSeries(totals);
    chart->addSeries(kept);
    auto* exchangeAxis = new QValueAxis;
    // With 12 exchanges the axis runs from 1 to 12. An empty log gives 0 to 1, so the axis still
    // has a width.
    exchangeAxis->setRange(log.count() > 0 ? 1 : 0, std::max(log.count(), 1));
    exchangeAxis->setLabelFormat(QStringLiteral("%d"));
    exchangeAxis->setTitleText(QStringLiteral("Exchange"));
    QValueAxis* scoreAxis = IntegerAxis(low, high);
    chart->addAxis(exchangeAxis, Qt::AlignBottom);
    chart->addAxis(scoreAxis, Qt::AlignLeft);
    // The casts give the braced list one element type, which the two different pointer classes
    // would not.
    for (QAbstractSeries* series :
         {static_cast<QAbstractSeries*>(totals), static_cast<QAbstractSeries*>(kept)}) {
        series->attachAxis(exchangeAxis);
        series->attachAxis(scoreAxis);
    }
}

// The pointer changes between the two reset calls so that the view drops its old rows and asks
// again for the count. Only the address is kept: the log must outlive its display, and a change to
// it needs another showLog.
void ExchangeLogModel::showLog(const ExchangeLog& log) {
    beginResetModel();
    m_log = &log;
    endResetModel();
}

int ExchangeLogModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no child rows, so a valid parent gives 0, as does a model without a
    // log.
    return parent.isValid() || m_log == nullptr ? 0 : m_log->count();
}

int ExchangeLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant ExchangeLogModel::data(const QModelIndex& index, int role) const {
    if (m_log == nullptr || !index.isValid()) return {};
    const ExchangeRecord& exchange = (*m_log)[index.row()];
    // Rows count from 0 and bestExchange from 1, so row 4 is exchange 5.
    const bool kept = index.row() + 1 == m_log->bestExchange;
    // The view asks for the font separately from the text, and the answer ignores the column, so
    // the whole kept row is bold.
    if (role == Qt::FontRole) {
        QFont font;
        font.setBold(kept);
        return font;
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case 0:
        return QString::number(exchange.round);
    case 1:
        // The pairing is crosswise: a goes with q here, and b with p in the next column. With a =
        // 1 and q = 4 the cell reads "Lobby 1 gives way on Proj 4".
        return GivesWay(exchange.a, exchange.q);
    case 2:
        return GivesWay(exchange.b, exchange.p);
    default:
        return kept ? QStringLiteral("%1  (kept as After)").arg(exchange.score)
                    : QString::number(exchange.score);
    }
}

QVariant ExchangeLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row headings are the exchange numbers, the same as on the bottom axis of the progress chart.
    if (orientation == Qt::Vertical) return section + 1;
    static const QStringList headers{QStringLiteral("Round"), QStringLiteral("One lobby"),
                                     QStringLiteral("In exchange"),
                                     QStringLiteral("Total satisfaction after it")};
    // value() gives an empty string for a section outside the list, where indexing would be an
    // error.
    return headers.value(section);
}

ExchangeLogTable::ExchangeLogTable(QWidget* parent)
    : QWidget(parent), m_model(new ExchangeLogModel(this)), m_view(new QTableView(this)) {
    m_view->setObjectName(QStringLiteral("ExchangeLog"));
    m_view->setModel(m_model);
    m_view->verticalHeader()->setDefaultSectionSize(22);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MakeLabel(this, QStringLiteral("LogTitle"),
                                QStringLiteral("Exchanges of the run"), Colour::Navy, true));
    layout->addWidget(m_view);
}

} // namespace concordix
