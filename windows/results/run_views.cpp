/*
 * Turns the record of one run into two charts and a table of its exchanges. The chart functions
 * empty the chart they are given, build new series from the record and scale them with axes whose
 * ticks are whole numbers; the satisfaction bars pass through ShowBarsAcross, which also sees to
 * the order and the wording of the labels. The log table first hands the record to its model,
 * which copies what it needs, and then takes its column widths, row heights and own width from the
 * model's texts. Exchanges are numbered from 1, whereas the log's entries and the model's rows are
 * counted from 0, so the two are converted wherever they meet. A new record replaces the former
 * contents whole.
 */
#include "windows/results/run_views.h"

#include "engine/names.h"
#include "session/run_story.h"
#include "windows/common/fitting.h"
#include "windows/common/window_parts.h"
#include "windows/grid/grid_editing.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QScatterSeries>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace concordix {

namespace {

// The largest multiple of step that is not above value, for a positive step. Integer division
// rounds toward zero, which for a negative value is upward: -7 / 5 gives -1, and -5 lies above -7,
// so the quotient drops to -2 and the result is -10.
int FloorToMultiple(int value, int step) {
    const int quotient = value / step;
    return (quotient * step > value ? quotient - 1 : quotient) * step;
}

// The smallest multiple of step that is not below value. Here positive values need the correction:
// 7 / 5 gives 1, and 5 lies below 7, so the result is 10; -7 gives -5 without one.
int CeilToMultiple(int value, int step) {
    const int quotient = value / step;
    return (quotient * step < value ? quotient + 1 : quotient) * step;
}

// A chart view hints a size of its own, not the size of the chart it last
// showed: otherwise a scrolling window that grants it more is asked for more.
class ChartView : public QChartView {
  public:
    ChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {}
    QSize sizeHint() const override { return {400, 300}; }
};

// A category label no wider than maxWidth in font, as the HTML that an axis
// draws on several lines.
QString WrappedLabel(const QString& text, const QFont& font, int maxWidth) {
    // Wrapping comes before escaping, so that widths are measured on the text as read and no
    // entity is cut in two. The <br> is joined in last, or it would be escaped as well.
    QStringList lines = WrappedLines(text, QFontMetrics(font), maxWidth);
    for (QString& line : lines) line = line.toHtmlEscaped();
    return lines.join(QStringLiteral("<br>"));
}

// Each name with its number ("Greens (lobby 2)") where another has the same
// name: an axis keeps one of equal labels, and would lose the other's bars.
QStringList DistinctLabels(const QStringList& names, const QString& kind) {
    QStringList labels;
    for (qsizetype k = 0; k < names.size(); ++k) {
        const QString& name = names[k];
        // The number is the name's place in the list, from 1, not a count among its namesakes: in
        // A, B, A the two become "A (lobby 1)" and "A (lobby 3)".
        labels << (names.count(name) > 1 ? QStringLiteral("%1 (%2 %3)").arg(name, kind).arg(k + 1)
                                         : name);
    }
    return labels;
}

} // namespace

QString GivesWay(const Slots<std::string>& lobbyNames, const Slots<std::string>& proposalNames,
                 int lobby, int proposal) {
    // One arg call with both names fills the two places in a single pass, so a lobby name that
    // itself contains "%2" is left as it is.
    return QStringLiteral("%1 gives way on %2")
        .arg(FromUtf8(LobbyName(lobbyNames, lobby)),
             FromUtf8(ProposalName(proposalNames, proposal)));
}

// The chart has no parent yet: whoever calls this owns it until a view takes it over.
QChart* MakeRunChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

QChartView* MakeChartView(QWidget* parent, const QString& objectName, const QString& title) {
    auto* view = new ChartView(MakeRunChart(title), parent);
    view->setObjectName(objectName);
    view->setAccessibleName(title);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(220);
    return view;
}

// Removing the series also deletes them, together with their bar sets, so pointers kept from an
// earlier showing are dead after this. An axis that is removed passes back to the caller instead,
// hence the delete. The loop runs over the list axes() returned, which taking axes out of the
// chart does not change.
void ClearChart(QChart* chart) {
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

QValueAxis* IntegerAxis(int low, int high) {
    const IntegerTicks ticks = WholeNumberTicks(low, high);
    auto* axis = new QValueAxis;
    axis->setRange(ticks.first, ticks.last);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(ticks.first);
    axis->setTickInterval(ticks.step);
    axis->setLabelFormat(QStringLiteral("%d"));
    return axis;
}

QValueAxis* ShowBarsAcross(QChart* chart, const QStringList& categories, const QString& kind,
                           const QList<QBarSet*>& sets, int low, int high) {
    ClearChart(chart);
    // The chart draws the first category at the bottom, whatever the axis is
    // told: categories and values go in last first.
    auto* series = new QHorizontalBarSeries;
    // Each set is turned round in place: 3, 5, 8 becomes 8, 5, 3. The values are copied out before
    // the set is emptied, and the series then owns the set. Passing the same set in again would
    // turn it back, so callers make new sets for each showing.
    for (QBarSet* set : sets) {
        QList<qreal> values;
        for (int k = set->count() - 1; k >= 0; --k) values << set->at(k);
        set->remove(0, set->count());
        set->append(values);
        series->append(set);
    }
    chart->addSeries(series);
    auto* categoryAxis = new QBarCategoryAxis;
    const QFont font = categoryAxis->labelsFont();
    // Labels wrap at about 24 average characters of the axis's own font, which leaves the rest of
    // the width to the bars.
    const int widest = 24 * QFontMetrics(font).averageCharWidth();
    // Labels are numbered in the caller's order, before the loop below reverses them, so that
    // "(lobby 2)" is still the second lobby of the tables.
    const QStringList labels = DistinctLabels(categories, kind);
    for (auto label = labels.rbegin(); label != labels.rend(); ++label)
        categoryAxis->append(WrappedLabel(*label, font, widest));
    // With truncation on, the axis could shorten a label that has already been wrapped to fit.
    categoryAxis->setTruncateLabels(false);
    QValueAxis* valueAxis = IntegerAxis(low, high);
    chart->addAxis(categoryAxis, Qt::AlignLeft);
    chart->addAxis(valueAxis, Qt::AlignBottom);
    // A series can be attached only to an axis of its own chart, so the series and both axes are
    // added before this.
    series->attachAxis(categoryAxis);
    series->attachAxis(valueAxis);
    return valueAxis;
}

// Tries the steps 1, 2, 5, 10, 20, 50 and so on, and takes the first that covers the range in at
// most maxTicks intervals. For -3..37 and 8, step 5 gives -5..40, which is 9 intervals, so step 10
// is taken with -10..40, which is 5. A range with numbers on both sides of zero needs two
// intervals however large the step, so maxTicks must be at least 2.
IntegerTicks WholeNumberTicks(int low, int high, int maxTicks) {
    // An empty or reversed range becomes one unit long, so that the axis has some length: 1..1
    // becomes 1..2.
    high = std::max(high, low + 1);
    for (int magnitude = 1;; magnitude *= 10) {
        for (const int factor : {1, 2, 5}) {
            const int step = factor * magnitude;
            const int first = FloorToMultiple(low, step);
            const int last = CeilToMultiple(high, step);
            if ((last - first) / step <= maxTicks) return {first, last, step};
        }
    }
}

RunCharts::RunCharts(QWidget* parent)
    : QWidget(parent), m_satisfaction(MakeChartView(this, QStringLiteral("SatisfactionChart"),
                                                    SatisfactionChartTitle)),
      m_progress(MakeChartView(this, QStringLiteral("ProgressChart"), ProgressChartTitle)),
      m_noExchange(
          MakeLabel(this, QStringLiteral("NoExchange"), NoExchangeText, Colour::Navy, true, 2)),
      m_progressPlace(new QStackedLayout), m_layout(new QBoxLayout(QBoxLayout::TopToBottom, this)) {
    m_noExchange->setAlignment(Qt::AlignCenter);
    SetBackground(m_noExchange, Qt::white);
    // The chart and the label share one place, of which the stacked layout shows one at a time;
    // showRun picks which.
    m_progressPlace->addWidget(m_progress);
    m_progressPlace->addWidget(m_noExchange);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_satisfaction, 1);
    // Equal stretch gives both places the same share, in whichever direction resizeEvent lays them
    // out.
    m_layout->addLayout(m_progressPlace, 1);
}

// Side by side in a wide place, one above the other in a tall one: each
// chart as near a square as the place allows.
void RunCharts::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_layout->setDirection(width() >= height() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void RunCharts::showRun(const RunRecord& record) {
    const NegotiationState& run = record.run;
    ShowSatisfaction(*m_satisfaction->chart(), record, record.welfare.after);
    ShowProgress(*m_progress->chart(), run.Log);
    // The cast gives both branches one type, since a label pointer and a chart view pointer have
    // no common type of their own.
    m_progressPlace->setCurrentWidget(run.Log.count() == 0 ? static_cast<QWidget*>(m_noExchange)
                                                           : m_progress);
}

// Lobby i is read at [i] in the two summaries but at [i - 1] in trueAfter, which must hold a value
// for every lobby unless it is empty. When it is empty, the third set is not made, and neither the
// bars nor the legend mention it.
void ShowSatisfaction(QChart& chart, const RunRecord& record,
                      const std::vector<std::int64_t>& trueAfter) {
    const NegotiationState& run = record.run;
    const ResultSummary& before = record.before;
    const ResultSummary& after = record.after;
    ClearChart(&chart);
    auto* beforeSet = new QBarSet(QStringLiteral("Before"));
    auto* afterSet = new QBarSet(QStringLiteral("After"));
    beforeSet->setColor(Colour::Teal);
    afterSet->setColor(Colour::Olive);
    QList<QBarSet*> sets{beforeSet, afterSet};
    // The After decisions judged as the Before table judges: by the first opinions.
    QBarSet* trueSet = nullptr;
    if (!trueAfter.empty()) {
        trueSet = new QBarSet(TrueAfterSeriesName);
        trueSet->setColor(Colour::Purple);
        sets << trueSet;
    }
    // Starting from 0 and 1 keeps zero on the axis, where the bars begin, and gives the axis some
    // length even when all values are 0 or there are no lobbies.
    qreal low = 0;
    qreal high = 1;
    QStringList lobbies;
    for (int i = 1; i <= run.LobbyCount; ++i) {
        lobbies << FromUtf8(LobbyName(run, i));
        *beforeSet << before.satisfaction[i];
        *afterSet << after.satisfaction[i];
        if (trueSet != nullptr)
            *trueSet << static_cast<qreal>(trueAfter[static_cast<std::size_t>(i - 1)]);
    }
    for (const QBarSet* set : sets) {
        for (int k = 0; k < set->count(); ++k) {
            low = std::min(low, set->at(k));
            high = std::max(high, set->at(k));
        }
    }
    ShowBarsAcross(&chart, lobbies, LobbyWord, sets, static_cast<int>(low), static_cast<int>(high));
}

void ShowProgress(QChart& chart, const ExchangeLog& log) {
    ClearChart(&chart);
    if (log.count() == 0) return;
    auto* totals = new QLineSeries;
    totals->setName(QStringLiteral("Total"));
    auto* kept = new QScatterSeries;
    kept->setName(QStringLiteral("Kept as After"));
    kept->setMarkerSize(12);
    kept->setColor(Colour::Purple);
    auto* undoing = new QScatterSeries;
    undoing->setName(UndoingSeriesName);
    undoing->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    undoing->setMarkerSize(8);
    undoing->setColor(Colour::Blue);
    int low = 0;
    int high = 1;
    // k is the exchange's number and its place along the axis, so its entry is at k - 1. An
    // exchange can be marked both as kept and as undoing; if bestExchange matches no number in the
    // log, the kept series stays empty.
    for (int k = 1; k <= log.count(); ++k) {
        const int score = log[k - 1].score;
        totals->append(k, score);
        if (k == log.bestExchange) kept->append(k, score);
        if (UndoesTheOneBefore(log, k)) undoing->append(k, score);
        low = std::min(low, score);
        high = std::max(high, score);
    }
    chart.addSeries(totals);
    chart.addSeries(undoing);
    chart.addSeries(kept);
    // Rounding to whole steps can start this axis below the first exchange: 30 exchanges give
    // 0..30 with a tick every 5. A single exchange gives 1..2.
    QValueAxis* exchangeAxis = IntegerAxis(1, log.count());
    exchangeAxis->setTitleText(QStringLiteral("Exchange"));
    QValueAxis* scoreAxis = IntegerAxis(low, high);
    chart.addAxis(exchangeAxis, Qt::AlignBottom);
    chart.addAxis(scoreAxis, Qt::AlignLeft);
    for (QAbstractSeries* series :
         {static_cast<QAbstractSeries*>(totals), static_cast<QAbstractSeries*>(undoing),
          static_cast<QAbstractSeries*>(kept)}) {
        series->attachAxis(exchangeAxis);
        series->attachAxis(scoreAxis);
    }
}

void ExchangeLogModel::showLog(const RunRecord& record) {
    const NegotiationState& run = record.run;
    const WelfareAnalysis& welfare = record.welfare;
    // All the copies change between the begin and the end of the reset, so that a view never reads
    // rows of one run with the names or totals of another.
    beginResetModel();
    m_log = run.Log;
    m_lobbyNames = run.LobbyName;
    m_proposalNames = run.ProposalName;
    m_trueTotals = welfare.perExchange;
    // data() reads one true total for each row of the log without a further check, so the two must
    // be of equal length. The check runs in debug builds only.
    Q_ASSERT(m_trueTotals.size() == static_cast<std::size_t>(m_log.count()));
    // One flag per row spares data() a search through the list at each cell drawn. The list holds
    // exchange numbers, so exchange 1 sets flag 0.
    m_lowered.assign(m_trueTotals.size(), false);
    for (const int exchange : welfare.loweringExchanges)
        m_lowered[static_cast<std::size_t>(exchange - 1)] = true;
    endResetModel();
}

// Titles and cells come from headerData() and data(), so copied text has the same wording as the
// screen, "(lowered)" and "(kept as After)" included. The first column stands in for the row
// header, which is not part of the model's columns.
QList<QStringList> ExchangeLogModel::wholeTable() const {
    QStringList titles{QStringLiteral("Exchange")};
    for (int column = 0; column < columnCount(); ++column)
        titles << headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    QList<QStringList> rows{titles};
    for (int row = 0; row < rowCount(); ++row) {
        QStringList cells{QString::number(row + 1)};
        for (int column = 0; column < columnCount(); ++column)
            cells << index(row, column).data().toString();
        rows << cells;
    }
    return rows;
}

int ExchangeLogModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() ? 0 : m_log.count();
}

int ExchangeLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 5;
}

QVariant ExchangeLogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const ExchangeRecord& exchange = m_log[index.row()];
    // Row 0 is exchange 1, so the kept state is compared with the row plus one.
    const bool kept = index.row() + 1 == m_log.bestExchange;
    const bool lowered = m_lowered[row];
    if (role == Qt::FontRole) {
        QFont font;
        font.setBold(kept);
        return font;
    }
    // The column is not looked at, so the fill covers the whole row, while the word "(lowered)"
    // appears only in the last column.
    if (role == Qt::BackgroundRole && lowered) return LoweredTrueTotalFill;
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case 0:
        return QString::number(exchange.round);
    case 1:
        return GivesWay(m_lobbyNames, m_proposalNames, exchange.a, exchange.q);
    case 2:
        return GivesWay(m_lobbyNames, m_proposalNames, exchange.b, exchange.p);
    case 3:
        return kept ? QStringLiteral("%1  (kept as After)").arg(exchange.score)
                    : QString::number(exchange.score);
    default:
        return lowered ? QStringLiteral("%1  (lowered)").arg(m_trueTotals[row])
                       : QString::number(m_trueTotals[row]);
    }
}

QVariant ExchangeLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Both tooltips must be answered before the test below turns away every role but the display
    // one. Section counts from 0, so it is also the number of the exchange before: section 4 is
    // exchange 5, and its tooltip names exchange 4.
    if (orientation == Qt::Vertical && role == Qt::ToolTipRole &&
        UndoesTheOneBefore(m_log, section + 1)) {
        return QStringLiteral("Undoes exchange %1: the same two opinions turned back").arg(section);
    }
    if (orientation == Qt::Horizontal && section == 4 && role == Qt::ToolTipRole) {
        return QStringLiteral("The total satisfaction judged by what each lobby first wanted. "
                              "\"(lowered)\" marks an exchange that made it lower than it was "
                              "just before.");
    }
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    static const QStringList headers{
        QStringLiteral("Round"), QStringLiteral("One lobby"), QStringLiteral("In exchange"),
        QStringLiteral("Total satisfaction after it"), QStringLiteral("True total after it")};
    // value() gives an empty string for a section outside the list, where an index would be out of
    // range.
    return headers.value(section);
}

ExchangeLogTable::ExchangeLogTable(QWidget* parent)
    : QWidget(parent), m_model(new ExchangeLogModel(this)), m_view(new QTableView(this)),
      m_madeAndUndone(MakeLabel(this, QStringLiteral("LogMadeAndUndone"), QString())) {
    const QString title = QStringLiteral("Exchanges of the run");
    m_view->setObjectName(QStringLiteral("ExchangeLog"));
    m_view->setAccessibleName(title);
    m_view->setModel(m_model);
    m_view->setTabKeyNavigation(false); // Tab leaves the log; the arrows move inside it
    m_view->setWordWrap(true);
    m_view->verticalHeader()->setDefaultSectionSize(22);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MakeLabel(this, QStringLiteral("LogTitle"), title, Colour::Navy, true));
    m_madeAndUndone->setAccessibleName(QStringLiteral("Exchanges made and undone"));
    WrapLabel(*m_madeAndUndone);
    m_madeAndUndone->hide();
    layout->addWidget(m_madeAndUndone);
    // Left alignment lets the table keep the width that showLog gives it instead of being
    // stretched across the page.
    layout->addWidget(m_view, 1, Qt::AlignLeft);
    // The selection is read when the function is called, not here, so a copy follows what is
    // selected and shown at that moment.
    AddCopyAction(*m_view, [this] {
        const QList<QStringList> selected = SelectedCells(*m_view);
        return JoinCopiedCells(selected.isEmpty() ? m_model->wholeTable() : selected);
    });
}

// Every column as wide as its widest text, header included, and the table as
// wide as its columns: where room runs short the window scrolls, not the log.
// A sentence with long names wraps onto more lines instead of widening the log.
void ExchangeLogTable::showLog(const RunRecord& record) {
    const NegotiationState& run = record.run;
    // The model comes first, because the sizes below are measured on its texts.
    m_model->showLog(record);
    QStringList told;
    for (const MadeAndUndone& stretch : MadeAndUndoneStretches(run.Log))
        told << FromUtf8(MadeAndUndoneSentence(RunNames::Of(run), run.Log, stretch));
    m_madeAndUndone->setText(told.join('\n'));
    // Without such stretches the label is hidden, so that it takes no room above the table.
    m_madeAndUndone->setVisible(!told.isEmpty());
    m_view->resizeColumnsToContents();
    const int widest = 36 * m_view->fontMetrics().averageCharWidth();
    // Only the two columns of sentences are capped, at about 36 average characters. The row
    // heights are worked out after the cap, since they depend on where the sentences wrap, and the
    // table is fitted last, once its columns have their final widths.
    for (const int sentences : {1, 2}) {
        if (m_view->columnWidth(sentences) > widest) m_view->setColumnWidth(sentences, widest);
    }
    m_view->resizeRowsToContents();
    FitTable(*m_view, TableFit::WholeWidth);
}

} // namespace concordix
