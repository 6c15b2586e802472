/*
 * Builds a tab widget that compares trading rules in tables, a bar chart and text. The constructor
 * makes the pages empty, and each call of showLaboratory refills them from one laboratory. When
 * that laboratory has no random orders, their table keeps its earlier rows behind a disabled tab.
 * The Page helper makes a tab around a table, and Transposed turns the session's rows on their
 * side, so that each rule heads a column.
 */
#include "windows/analysis/laboratory_pages.h"

#include "session/trade_story.h"
#include "windows/analysis/analysis_views.h"
#include "windows/analysis/trades_view.h"
#include "windows/common/fitting.h"
#include "windows/common/window_parts.h"
#include "windows/results/run_views.h"

#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLegend>
#include <QTabBar>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace concordix {

namespace {

// rows as the session writes them: the first row heads the columns, the
// first cell of every other row heads its row.
TextRows Transposed(const TextRows& rows) {
    // Cell c of row r becomes cell r of row c, so 3 rows of 5 cells give 5 rows of 3. There must
    // be a first row, and no row may be longer than it, since its length sizes the result; a
    // shorter row leaves empty strings.
    TextRows columns(rows.front().size(), std::vector<std::string>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) columns[c][r] = rows[r][c];
    }
    return columns;
}

// A page of pages holding table at its top, where the layout of the page adds more.
QBoxLayout* Page(QTabWidget& pages, const QString& title, QTableWidget*& table,
                 const QString& objectName, const QString& accessibleName) {
    // The table goes back through the reference and the layout as the result, so that a caller can
    // add something to the right of the table, as the outcomes page does with its chart.
    auto* page = new QWidget(&pages);
    table = NumbersTable(page, objectName, accessibleName, {});
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(TopOfColumn(*table));
    pages.addTab(page, title);
    return layout;
}

} // namespace

LaboratoryPages::LaboratoryPages(QWidget* parent)
    : QTabWidget(parent), m_trades(new TradesView(this)) {
    setObjectName(QStringLiteral("RulesPages"));
    setAccessibleName(QStringLiteral("Comparisons"));
    tabBar()->setAccessibleName(accessibleName());

    // The trading rules side by side, each a column; the chart of their totals beside them.
    QBoxLayout* outcomes =
        Page(*this, QStringLiteral("Outcomes"), m_outcomes, QStringLiteral("RulesOutcomes"),
             QStringLiteral("Outcome of each trading rule"));
    // Page has just set m_outcomes, whose parent is the new page, so the chart can be made only
    // after that call.
    m_totals = MakeChartView(m_outcomes->parentWidget(), QStringLiteral("RulesTotals"),
                             QStringLiteral("True total under each trading rule"));
    outcomes->addWidget(m_totals, 1);
    Page(*this, QStringLiteral("Random orders"), m_ends, QStringLiteral("RulesOrders"),
         QStringLiteral("Where the random orders end"));
    Page(*this, QStringLiteral("Lobbies"), m_lobbies, QStringLiteral("RulesLobbies"),
         QStringLiteral("True satisfaction and power of each lobby"));
    addTab(m_trades, QStringLiteral("Trades"));
}

void LaboratoryPages::showLaboratory(const LaboratoryNames& names, const Council& council,
                                     const RulesLaboratory& lab,
                                     const std::optional<PowerIndices>& majority) {
    ShowRows(*m_outcomes, Transposed(OutcomeRows(names, lab)), TableFit::Whole);
    // Which trades pairwise trading made, in the tooltip of their number.
    const int tradesRow = m_outcomes->rowCount() - 1;
    // The column is found by the tooltip of its header, which must read exactly "Pairwise", and
    // the number of trades is taken to stand in the last row.
    for (int c = 0; c < m_outcomes->columnCount(); ++c) {
        if (m_outcomes->horizontalHeaderItem(c)->toolTip() == QStringLiteral("Pairwise")) {
            m_outcomes->item(tradesRow, c)
                ->setToolTip(
                    PlainToolTip(FromUtf8(TradesInWords(names, lab.pairwise.trades)).join('\n')));
        }
    }
    m_trades->showTrades(FromUtf8(TradesTold(names, council, lab.pairwise.trades)));
    // The table's parent is the page itself, which is what indexOf needs to find the tab.
    setTabEnabled(indexOf(m_ends->parentWidget()), lab.orders.has_value());
    if (lab.orders) ShowRows(*m_ends, OrdersRows(names, *lab.orders), TableFit::UpToWhole);
    ShowRows(*m_lobbies,
             majority ? LobbyRowsBesideMajority(names, lab, *majority) : LobbyRows(names, lab),
             TableFit::UpToWhole);

    QStringList rules;
    QBarSet* totals = BarSet(QStringLiteral("True total"), Colour::Teal);
    // Starting from 0 and 1 keeps zero on the axis and gives it some length even if every total is
    // 0.
    double low = 0;
    double high = 1;
    // Adds a name and its bar together, so that both lists stay in step when the program or the
    // random orders are absent.
    const auto add = [&](const QString& rule, double total) {
        rules << rule;
        *totals << total;
        low = std::min(low, total);
        high = std::max(high, total);
    };
    add(QStringLiteral("Sincere"), static_cast<double>(lab.sincere.total));
    if (lab.program) add(QStringLiteral("Program"), static_cast<double>(lab.program->total));
    add(QStringLiteral("Pairwise"), static_cast<double>(lab.pairwise.total));
    if (lab.orders) add(QStringLiteral("Random orders, mean"), lab.orders->meanTotal);
    add(QStringLiteral("Efficient"), static_cast<double>(lab.efficient.total));
    // The mean can be a fraction, so the ends are rounded outwards: totals from -2.5 to 12.4 give
    // an axis from -3 to 13.
    ShowBarsAcross(m_totals->chart(), rules, QStringLiteral("rule"), {totals},
                   static_cast<int>(std::floor(low)), static_cast<int>(std::ceil(high)));
    // One set of bars, named by the chart's title.
    m_totals->chart()->legend()->hide();
}

} // namespace concordix
