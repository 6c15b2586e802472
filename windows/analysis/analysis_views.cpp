/*
 * Turns a finished analysis into what its pages show: findings in words, bar charts, tables of
 * numbers and a heat map of which inputs change the outcome. The power and welfare views share one
 * layout and refill it from each analysis they are handed, while the sensitivity view puts its
 * data in a table model that the map reads cell by cell. Lobbies and proposals count from 1 but
 * the figures lie in vectors that count from 0, so the code shifts by one wherever the two meet.
 * Tables are filled first and fitted last, because their scroll bars are switched off and their
 * size has to follow their contents.
 */
#include "windows/analysis/analysis_views.h"

#include "analysis/share_text.h"
#include "engine/fixed_width.h"
#include "windows/common/fitting.h"
#include "windows/common/window_parts.h"
#include "windows/results/run_views.h"

#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace concordix {

namespace {

// The two ends of the heat scale; HeatFill mixes each colour channel between them.
inline const QColor NoFlipFill(255, 255, 255);
inline const QColor AllFlipFill(165, 0, 38);

// A column headed by a long name stays narrow: the name goes on lines of
// about this many characters, broken at blanks.
inline constexpr int HeaderLineLength = 12;

} // namespace

// Fills each line greedily, counting the joining blank: "Sports clubs" is 6 + 1 + 5 = 12 and stays
// on one line, while "Residents' association" would be 22 and goes on two. Repeated blanks
// collapse, a single word longer than the limit stays whole, and an empty name gives an empty
// string.
QString OnShortLines(const QString& name) {
    QStringList lines;
    for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!lines.isEmpty() && lines.back().size() + 1 + word.size() <= HeaderLineLength) {
            lines.back() += QLatin1Char(' ') + word;
        } else {
            lines << word;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// Columns are sized before rows, because the height of wrapped text depends on the width of its
// column.
void FitToContents(QTableView& view) {
    view.resizeColumnsToContents();
    view.resizeRowsToContents();
    FitTable(view, TableFit::Whole);
}

// The table starts with no rows and belongs to parent. The order of headers fixes the order in
// which the filling code must give its texts.
QTableWidget* NumbersTable(QWidget* parent, const QString& objectName,
                           const QString& accessibleName, const QStringList& headers) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(objectName);
    table->setAccessibleName(accessibleName);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false); // Tab leaves the table; the arrows move inside it
    // Without scroll bars, cells beyond the table's edge would be hard to reach, so whoever fills
    // the table must fit it again afterwards.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return table;
}

namespace {

// One row per lobby, headed by its name, with the texts given.
void FillRows(QTableWidget& table, const RunNames& names, const QList<QStringList>& rows) {
    // Setting the count first drops rows left from a larger run and makes room for the items
    // below. The table owns its items and deletes the ones they replace, so refilling needs no
    // clearing.
    table.setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        table.setVerticalHeaderItem(r, new QTableWidgetItem(FromUtf8(names.lobbyName(r + 1))));
        for (int c = 0; c < rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table.setItem(r, c, item);
        }
    }
    FitToContents(table);
}

} // namespace

QLabel* FindingsLabel(QWidget* parent, const QString& objectName, const QString& accessibleName) {
    QLabel* label = MakeLabel(parent, objectName, QString(), Colour::Navy);
    WrapLabel(*label);
    label->setAccessibleName(accessibleName);
    // Read by keyboard as well: Tab reaches the findings and they can be copied.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // This has to follow the interaction flags: setting them to selectable by keyboard changes the
    // focus policy to click only, and Tab would then pass the label by.
    label->setFocusPolicy(Qt::StrongFocus);
    return label;
}

// Each finding gets its own line. The accessible description repeats the text, so it must be set
// here on every change or a screen reader would go on reading the old findings.
void ShowFindings(QLabel& label, const QStringList& findings) {
    label.setText(findings.join(QLatin1Char('\n')));
    label.setAccessibleDescription(label.text());
}

// The set has no parent, so the caller must pass it on to a chart that takes it over.
QBarSet* BarSet(const QString& label, const QColor& colour) {
    auto* set = new QBarSet(label);
    set->setColor(colour);
    return set;
}

QString Percent(double share) { return FromUtf8(PercentText(share, " %")); }

// Mixes white and dark red by the share of tried values that flip the outcome. With half of them
// flipping, strength is 0.15 + 0.85 * 0.5 = 0.575 and the fill is (203, 108, 130); with all of
// them it is 1, the full red. The test for no tried values also keeps the division below from
// dividing by zero.
QColor HeatFill(const InputSensitivity& input) {
    if (input.flips == 0 || input.tried == 0) return NoFlipFill;
    // Any flip at all shows: the fill starts a step away from white.
    const double share = static_cast<double>(input.flips) / input.tried;
    const double strength = 0.15 + 0.85 * share;
    // Works downwards too: from 255 to 165 at strength 0.575 gives 255 - 51.75, rounded to 203.
    const auto mix = [strength](int from, int to) {
        return static_cast<int>(std::lround(from + (to - from) * strength));
    };
    return {mix(NoFlipFill.red(), AllFlipFill.red()), mix(NoFlipFill.green(), AllFlipFill.green()),
            mix(NoFlipFill.blue(), AllFlipFill.blue())};
}

// The three children take their object names from one stem: "Power" gives PowerFindings,
// PowerChart and PowerNumbers. Changing the stem renames them all for any code that finds widgets
// by name.
FiguresView::FiguresView(QWidget* parent, const QString& objectName, const QString& wordsName,
                         const QString& chartTitle, const QString& numbersName,
                         const QStringList& numberHeaders)
    : QWidget(parent),
      m_findings(FindingsLabel(this, objectName + QStringLiteral("Findings"), wordsName)),
      m_chart(MakeChartView(this, objectName + QStringLiteral("Chart"), chartTitle)),
      m_numbers(
          NumbersTable(this, objectName + QStringLiteral("Numbers"), numbersName, numberHeaders)) {
    auto* figures = new QHBoxLayout;
    // The chart takes the spare width; the table has no stretch, keeps its fitted size and stays
    // at the top.
    figures->addWidget(m_chart, 1);
    figures->addWidget(m_numbers, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_findings);
    layout->addLayout(figures, 1);
}

// These five headers must match, in number and order, the texts showPower puts in each row.
PowerView::PowerView(QWidget* parent)
    : FiguresView(parent, QStringLiteral("Power"), QStringLiteral("Power in words"),
                  QStringLiteral("Share of weight and voting power"),
                  QStringLiteral("Voting power of each lobby"),
                  {QStringLiteral("Weight"), QStringLiteral("Share of weight"),
                   QStringLiteral("Banzhaf swings"), QStringLiteral("Banzhaf"),
                   QStringLiteral("Shapley-Shubik")}) {}

// Refills the page from one analysis: the words first, then, if there are indices, one group of
// three bars and one table row per lobby.
void PowerView::showPower(const AnalyzedRun& analysis) {
    const RunNames names = RunNames::Of(analysis.run);
    const PowerAnalysis& power = analysis.power;
    ShowFindings(*m_findings, FromUtf8(PowerFindings(names, power)));
    // A negative weight leaves nothing to count: the sentence stands alone.
    m_chart->setVisible(power.indices.has_value());
    m_numbers->setVisible(power.indices.has_value());
    // Leaves before any bar set is made. The chart and table keep their former contents, hidden
    // until an analysis with indices fills them again.
    if (!power.indices) return;
    const PowerIndices& indices = *power.indices;
    QBarSet* share = BarSet(QStringLiteral("Share of weight"), Colour::Teal);
    QBarSet* banzhaf = BarSet(QStringLiteral("Banzhaf"), Colour::Navy);
    QBarSet* shapley = BarSet(QStringLiteral("Shapley-Shubik"), Colour::Olive);
    QStringList lobbies;
    QList<QStringList> rows;
    for (std::size_t k = 0; k < indices.banzhaf.size(); ++k) {
        // The indices count from 0, but names and weights are looked up by lobby number, from 1.
        const int lobby = static_cast<int>(k) + 1;
        lobbies << FromUtf8(names.lobbyName(lobby));
        // Shares of weight may be missing while the power indices exist. The bar then has height
        // 0, and the table says "none" so that it does not pass for a real share of zero.
        const double weightShare = indices.weightShare ? (*indices.weightShare)[k] : 0.0;
        *share << 100.0 * weightShare;
        *banzhaf << 100.0 * indices.banzhaf[k];
        *shapley << 100.0 * indices.shapleyShubik[k];
        rows << QStringList{QString::number(Low8(analysis.data.weight[lobby])),
                            indices.weightShare ? Percent(weightShare) : QStringLiteral("none"),
                            QString::number(indices.banzhafSwings[k]), Percent(indices.banzhaf[k]),
                            Percent(indices.shapleyShubik[k])};
    }
    // Shares are fractions and the axis runs from 0 to 100, hence the factor above: 0.25 draws a
    // bar of 25.
    ShowBarsAcross(m_chart->chart(), lobbies, LobbyWord, {share, banzhaf, shapley}, 0, 100)
        ->setTitleText(QStringLiteral("% of the weight, % of the power"));
    FillRows(*m_numbers, names, rows);
}

WelfareView::WelfareView(QWidget* parent)
    : FiguresView(parent, QStringLiteral("Welfare"), QStringLiteral("Welfare in words"),
                  QStringLiteral("True satisfaction of each lobby"),
                  QStringLiteral("True satisfaction of each lobby, in numbers"),
                  {QStringLiteral("Before"), QStringLiteral("After"), QStringLiteral("Change")}) {}

// Fills the chart and table in one pass over the lobbies, which also finds the range of the axis.
// The three texts of a row follow the headers given in the constructor.
void WelfareView::showWelfare(const AnalyzedRun& analysis) {
    const RunNames names = RunNames::Of(analysis.run);
    const WelfareAnalysis& welfare = analysis.welfare;
    QStringList findings = FromUtf8(WelfareFindings(names, welfare));
    // An empty text means there is no tie to report; adding it anyway would leave a blank line
    // under the findings.
    if (const std::string tie = TiedVotesFinding(analysis.run, welfare); !tie.empty())
        findings << FromUtf8(tie);
    ShowFindings(*m_findings, findings);
    QBarSet* before = BarSet(QStringLiteral("Before"), Colour::Teal);
    QBarSet* after = BarSet(QStringLiteral("After"), Colour::Olive);
    QStringList lobbies;
    QList<QStringList> rows;
    // Starting from 0 and 1 keeps zero on the axis and the range from being empty. Values of -4
    // and -1 give -4 to 1; if every lobby stands at 0, the axis still runs from 0 to 1.
    std::int64_t low = 0;
    std::int64_t high = 1;
    for (std::size_t k = 0; k < welfare.before.size(); ++k) {
        lobbies << FromUtf8(names.lobbyName(static_cast<int>(k) + 1));
        *before << static_cast<double>(welfare.before[k]);
        *after << static_cast<double>(welfare.after[k]);
        low = std::min({low, welfare.before[k], welfare.after[k]});
        high = std::max({high, welfare.before[k], welfare.after[k]});
        rows << QStringList{QString::number(welfare.before[k]), QString::number(welfare.after[k]),
                            QString::number(welfare.after[k] - welfare.before[k])};
    }
    ShowBarsAcross(m_chart->chart(), lobbies, LobbyWord, {before, after}, static_cast<int>(low),
                   static_cast<int>(high));
    FillRows(*m_numbers, names, rows);
}

// Both copies change between the begin and end calls, so a view never pairs new figures with old
// names. The reset makes views forget their current cell, which SensitivityView::showMap puts
// back. The latency tool takes the modelReset signal as the moment the map is shown, so updating
// by other signals would leave it waiting.
void SensitivityModel::showMap(const SensitivityMap& map, const RunNames& names) {
    beginResetModel();
    m_map = map;
    m_names = names;
    endResetModel();
}

// A flat table: cells have no children, so a valid parent has no rows.
int SensitivityModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_map.weights.size());
}

int SensitivityModel::columnCount(const QModelIndex& parent) const {
    // The empty map held before the first result must be caught here, since front() needs at least
    // one row.
    if (parent.isValid() || m_map.opinions.empty()) return 0;
    // One column per proposal and one more for the weight: 10 proposals make 11 columns.
    return static_cast<int>(m_map.opinions.front().size()) + 1;
}

// Proposal 0 stands for the lobby's weight. Nothing is checked here: lobby must be from 1 to the
// number of rows, and proposal from 0 to the number of proposals.
const InputSensitivity& SensitivityModel::input(int lobby, int proposal) const {
    const auto row = static_cast<std::size_t>(lobby - 1);
    if (proposal == 0) return m_map.weights[row];
    return m_map.opinions[row][static_cast<std::size_t>(proposal - 1)];
}

QVariant SensitivityModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // With 11 columns, column 0 is proposal 1, column 9 is proposal 10, and column 10 becomes 0,
    // the weight.
    const int lobby = index.row() + 1;
    // The weight comes last, as in the data windows.
    const int proposal = index.column() + 1 == columnCount() ? 0 : index.column() + 1;
    const InputSensitivity& shown = input(lobby, proposal);
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(shown.current);
    case Qt::BackgroundRole:
        return HeatFill(shown);
    case Qt::ForegroundRole:
        // White text on dark fills, black on light ones; the change comes when roughly 69% of the
        // tried values flip the outcome.
        return HeatFill(shown).lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    case Qt::ToolTipRole:
        return PlainToolTip(FromUtf8(SensitivityTip(m_names, lobby, proposal, shown)));
    case Qt::AccessibleDescriptionRole:
        // The same words as the tooltip but without its wrapping, because showCellNote puts this
        // text in a label.
        return FromUtf8(SensitivityTip(m_names, lobby, proposal, shown));
    case Qt::TextAlignmentRole:
        return int{Qt::AlignRight | Qt::AlignVCenter};
    default:
        return {};
    }
}

// Sections count from 0. The last column is the weight, as in data(), so the two must change
// together.
QVariant SensitivityModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    QString name;
    if (orientation == Qt::Vertical) {
        name = FromUtf8(m_names.lobbyName(section + 1));
    } else if (section + 1 == columnCount()) {
        name = QStringLiteral("Weight");
    } else {
        name = FromUtf8(m_names.proposalName(section + 1));
        // Only the displayed heading is broken into lines; the tooltip gets the name unbroken.
        if (role == Qt::DisplayRole) return OnShortLines(name);
    }
    return role == Qt::ToolTipRole ? PlainToolTip(name) : name;
}

SensitivityView::SensitivityView(QWidget* parent)
    : QWidget(parent), m_status(FindingsLabel(this, QStringLiteral("SensitivityFindings"),
                                              QStringLiteral("Sensitivity in words"))),
      m_model(new SensitivityModel(this)), m_map(new QTableView(this)),
      m_cellNote(MakeLabel(this, QStringLiteral("SensitivityCell"), QString())),
      m_mostDecisive(NumbersTable(
          this, QStringLiteral("MostDecisive"), QStringLiteral("The ten most decisive inputs"),
          {QStringLiteral("Input"), QStringLiteral("Now"), QStringLiteral("Nearest change"),
           QStringLiteral("Values that change the outcome")})) {
    m_map->setObjectName(QStringLiteral("SensitivityMap"));
    m_map->setAccessibleName(QStringLiteral("Which inputs change the outcome"));
    m_map->setModel(m_model);
    m_map->setTabKeyNavigation(false);
    m_map->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_map->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_map->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    WrapLabel(*m_cellNote);
    // Must come after setModel, which gives the view a new selection model; a connection made
    // earlier would watch the wrong one. Mouse and arrow keys both change the current cell, so one
    // signal serves both.
    connect(m_map->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { showCellNote(current); });
    m_mostDecisive->setToolTip(QStringLiteral("The nearest change first, then the most changes"));

    // The limits come from constants, so the sentence follows them if they change. The four arg
    // calls fill %1 to %4 in order.
    QLabel* legend = MakeLabel(
        this, QStringLiteral("SensitivityLegend"),
        QStringLiteral("Each input run again at every other value (opinions from %1 to %2, "
                       "weights from %3 to %4): white where no value changes what After "
                       "accepts, redder as more of them do.")
            .arg(LowestTriedOpinion)
            .arg(HighestTriedOpinion)
            .arg(LowestTriedWeight)
            .arg(HighestTriedWeight));
    WrapLabel(*legend);
    QLabel* rankTitle =
        MakeLabel(this, QStringLiteral("MostDecisiveTitle"),
                  QStringLiteral("The ten most decisive inputs"), Colour::Navy, true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(legend);
    layout->addWidget(m_status);
    layout->addWidget(m_map);
    layout->addWidget(m_cellNote);
    layout->addSpacing(8);
    layout->addWidget(rankTitle);
    layout->addWidget(m_mostDecisive);
    // Takes the spare height, so that the map and the ranking stay at their fitted sizes.
    layout->addStretch();
}

// Only the status line changes: the previous map, note and ranking stay readable until showMap
// replaces them.
void SensitivityView::showPending() {
    ShowFindings(*m_status, {QStringLiteral("Running every input again at its other values...")});
}

void SensitivityView::showCellNote(const QModelIndex& cell) {
    m_cellNote->setText(cell.isValid() ? cell.data(Qt::AccessibleDescriptionRole).toString()
                                       : QStringLiteral("Point at a cell, click it or move to it "
                                                        "with the arrow keys to read what "
                                                        "changes the outcome there."));
}

void SensitivityView::showMap(const SensitivityMap& map, const RunNames& names) {
    // The cell the user is reading stays current while Live shows newer data.
    const QModelIndex reading = m_map->currentIndex();
    // The current index had to be read before this call, as the reset clears it. Afterwards only
    // its row and column numbers are used, never the old index itself.
    m_model->showMap(map, names);
    FitToContents(*m_map);
    // Gives an invalid index if no cell was current (row -1) or if the new map is too small, such
    // as row 7 when only 3 lobbies remain.
    const QModelIndex kept = m_model->index(reading.row(), reading.column());
    if (kept.isValid()) m_map->setCurrentIndex(kept);
    // Called directly because an invalid index sets no current cell and so sends no signal; the
    // note would otherwise go on describing a cell of the old map.
    showCellNote(kept);
    m_mostDecisive->setRowCount(static_cast<int>(map.mostDecisive.size()));
    for (int r = 0; r < m_mostDecisive->rowCount(); ++r) {
        const QStringList texts =
            FromUtf8(DecisiveRow(names, map.mostDecisive[static_cast<std::size_t>(r)]));
        m_mostDecisive->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(r + 1)));
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // The first column names the input in words and keeps the default left alignment.
            if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_mostDecisive->setItem(r, c, item);
        }
    }
    FitToContents(*m_mostDecisive);
    m_mostDecisive->setVisible(!map.mostDecisive.empty());
    ShowFindings(*m_status, {FromUtf8(SensitivityFinding(map))});
}

// A cell of words (the lobbies worse off) wraps within this width.
inline constexpr int WidestColumn = 120;

// The first row holds the column headings and the first text of each later row is its heading; the
// corner text is not shown. Four rows of three texts thus make a table of 3 by 2. There must be at
// least a header row, itself not empty, and every other row must be at least as long as it.
void ShowRows(QTableWidget& table, const TextRows& rows, TableFit fit) {
    const std::vector<std::string>& header = rows.front();
    table.setColumnCount(static_cast<int>(header.size()) - 1);
    table.setRowCount(static_cast<int>(rows.size()) - 1);
    for (int c = 0; c < table.columnCount(); ++c) {
        const QString name = FromUtf8(header[static_cast<std::size_t>(c) + 1]);
        auto* item = new QTableWidgetItem(OnShortLines(name));
        item->setToolTip(PlainToolTip(name));
        table.setHorizontalHeaderItem(c, item);
    }
    for (int r = 0; r < table.rowCount(); ++r) {
        const std::vector<std::string>& cells = rows[static_cast<std::size_t>(r) + 1];
        table.setVerticalHeaderItem(r, new QTableWidgetItem(FromUtf8(cells.front())));
        for (int c = 0; c < table.columnCount(); ++c) {
            const QString text = FromUtf8(cells[static_cast<std::size_t>(c) + 1]);
            auto* item = new QTableWidgetItem(text);
            // Any text with a blank counts as words: "Sports clubs" goes left, "12" goes right.
            const bool words = text.contains(QLatin1Char(' '));
            item->setTextAlignment((words ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            table.setItem(r, c, item);
        }
    }
    // The order matters: natural widths first, then the cap (300 becomes 120, 80 stays 80), and
    // only then the row heights, which must allow for the lines that the narrower columns cause.
    table.resizeColumnsToContents();
    for (int c = 0; c < table.columnCount(); ++c)
        table.setColumnWidth(c, std::min(table.columnWidth(c), WidestColumn));
    table.resizeRowsToContents();
    FitTable(table, fit);
}

} // namespace concordix
