#include "analysis_views.h"

#include "fitting.h"
#include "fixed_width.h"
#include "names.h"
#include "run_views.h"
#include "share_text.h"
#include "window_parts.h"

#include <QAreaSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace concordix {

namespace {

// At most this many bars in the histogram of the After totals.
inline constexpr int MaxHistogramBins = 40;
// The largest study the window starts takes some seconds.
inline constexpr int MaxWindowSamples = 10'000'000;
inline constexpr int MaxWindowNoise = 1000;

inline const QColor NoFlipFill(255, 255, 255);
inline const QColor AllFlipFill(165, 0, 38);

// A column headed by a long name stays narrow: the name goes on lines of
// about this many characters, broken at blanks.
inline constexpr int HeaderLineLength = 12;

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

// "A", "A and B", "A, B and C".
QString InWords(const QStringList& items) {
    if (items.size() <= 1) return items.value(0);
    return QStringList(items.begin(), items.end() - 1).join(QStringLiteral(", ")) +
           QStringLiteral(" and ") + items.back();
}

QStringList LobbyNames(const RunNames& names, const std::vector<int>& lobbies) {
    QStringList named;
    for (const int lobby : lobbies) named << names.lobbyName(lobby);
    return named;
}

QLabel* FindingsLabel(QWidget* parent, const QString& objectName, const QString& accessibleName) {
    QLabel* label = MakeLabel(parent, objectName, QString(), Colour::Navy);
    WrapLabel(*label);
    label->setAccessibleName(accessibleName);
    // Read by keyboard as well: Tab reaches the findings and they can be copied.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setFocusPolicy(Qt::StrongFocus);
    return label;
}

void ShowFindings(QLabel& label, const QStringList& findings) {
    label.setText(findings.join(QLatin1Char('\n')));
    label.setAccessibleDescription(label.text());
}

// Makes view as large as its cells, so that every number shows without
// scrolling; where room runs short the window scrolls, not the table.
void FitToContents(QTableView& view) {
    view.resizeColumnsToContents();
    view.resizeRowsToContents();
    FitTable(view, TableFit::Whole);
}

QTableWidget* NumbersTable(QWidget* parent, const QString& objectName,
                           const QString& accessibleName, const QStringList& headers) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(objectName);
    table->setAccessibleName(accessibleName);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false); // Tab leaves the table; the arrows move inside it
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return table;
}

// One row per lobby, headed by its name, with the texts given.
void FillRows(QTableWidget& table, const RunNames& names, const QList<QStringList>& rows) {
    table.setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        table.setVerticalHeaderItem(r, new QTableWidgetItem(names.lobbyName(r + 1)));
        for (int c = 0; c < rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table.setItem(r, c, item);
        }
    }
    FitToContents(table);
}

int InputCount(const SensitivityMap& map) {
    int inputs = static_cast<int>(map.weights.size());
    for (const auto& row : map.opinions) inputs += static_cast<int>(row.size());
    return inputs;
}

int FlippingInputs(const SensitivityMap& map) {
    const auto flips = [](const InputSensitivity& input) { return input.flips > 0; };
    auto flipping = std::count_if(map.weights.begin(), map.weights.end(), flips);
    for (const auto& row : map.opinions) flipping += std::count_if(row.begin(), row.end(), flips);
    return static_cast<int>(flipping);
}

QBarSet* BarSet(const QString& label, const QColor& colour) {
    auto* set = new QBarSet(label);
    set->setColor(colour);
    return set;
}

// Whole-number bins from the lowest total to the highest, each a round width.
void ShowHistogram(QChart& chart, const std::vector<TotalCount>& counts) {
    ClearChart(&chart);
    if (counts.empty()) return;
    const auto low = static_cast<int>(counts.front().total);
    const auto high = static_cast<int>(counts.back().total);
    const IntegerTicks bins = WholeNumberTicks(low, high + 1, MaxHistogramBins);
    std::vector<std::int64_t> perBin(
        static_cast<std::size_t>((bins.last - bins.first) / bins.step));
    for (const TotalCount& count : counts)
        perBin[static_cast<std::size_t>((count.total - bins.first) / bins.step)] += count.samples;

    // The outline of the bars, as steps; the area, which does not own it, is its parent.
    auto* area = new QAreaSeries;
    auto* outline = new QLineSeries(area);
    std::int64_t tallest = 1;
    outline->append(bins.first, 0);
    for (std::size_t k = 0; k < perBin.size(); ++k) {
        const double left = bins.first + static_cast<double>(k) * bins.step;
        outline->append(left, static_cast<double>(perBin[k]));
        outline->append(left + bins.step, static_cast<double>(perBin[k]));
        tallest = std::max(tallest, perBin[k]);
    }
    outline->append(bins.last, 0);
    area->setUpperSeries(outline);
    area->setName(QStringLiteral("Samples with that total"));
    area->setColor(Colour::Teal);
    area->setBorderColor(Colour::Navy);
    chart.addSeries(area);
    QValueAxis* totalAxis = IntegerAxis(bins.first, bins.last);
    totalAxis->setTitleText(QStringLiteral("After total"));
    QValueAxis* sampleAxis = IntegerAxis(0, static_cast<int>(tallest));
    sampleAxis->setTitleText(QStringLiteral("Samples"));
    chart.addAxis(totalAxis, Qt::AlignBottom);
    chart.addAxis(sampleAxis, Qt::AlignLeft);
    area->attachAxis(totalAxis);
    area->attachAxis(sampleAxis);
}

} // namespace

QString Percent(double share) { return FromUtf8(PercentText(share, " %")); }

QStringList RobustnessFindings(const RobustnessSummary& summary, bool complete) {
    return {QStringLiteral("After total over %1 samples%2: mean %3, standard deviation %4, from "
                           "%5 to %6.")
                .arg(summary.samples)
                .arg(complete ? QString() : QStringLiteral(" so far"))
                .arg(summary.total.mean, 0, 'f', 1)
                .arg(summary.total.sd, 0, 'f', 1)
                .arg(summary.total.min)
                .arg(summary.total.max),
            QStringLiteral("Trading lowered the true total in %1 of the samples.")
                .arg(Percent(summary.tradingHurtShare))};
}

QString SensitivityFinding(const SensitivityMap& map) {
    const int flipping = FlippingInputs(map);
    if (flipping == 0)
        return QStringLiteral("No single change of one opinion or one weight changes what After "
                              "accepts.");
    return QStringLiteral("%1 of the %2 inputs change what After accepts at some value.")
        .arg(flipping)
        .arg(InputCount(map));
}

QStringList DecisiveRow(const RunNames& names, const DecisiveInput& decisive) {
    const InputSensitivity& input = decisive.sensitivity;
    return {InputPlace(names, decisive.lobby, decisive.proposal), QString::number(input.current),
            QString::number(*input.nearest),
            QStringLiteral("%1 of %2").arg(input.flips).arg(input.tried)};
}

RunNames RunNames::Of(const NegotiationState& state) {
    return {state.LobbyName, state.ProposalName};
}

QString RunNames::lobbyName(int lobby) const { return FromUtf8(LobbyName(this->lobby, lobby)); }

QString RunNames::proposalName(int proposal) const {
    return FromUtf8(ProposalName(this->proposal, proposal));
}

QString InputPlace(const RunNames& names, int lobby, int proposal) {
    if (proposal == 0) return QStringLiteral("Weight of %1").arg(names.lobbyName(lobby));
    return QStringLiteral("Opinion of %1 on %2")
        .arg(names.lobbyName(lobby), names.proposalName(proposal));
}

QString SensitivityTip(const RunNames& names, int lobby, int proposal,
                       const InputSensitivity& input) {
    const QString place = InputPlace(names, lobby, proposal);
    if (!input.nearest) {
        const bool weight = proposal == 0;
        return QStringLiteral("%1: no value from %2 to %3 changes the outcome")
            .arg(place)
            .arg(weight ? LowestTriedWeight : LowestTriedOpinion)
            .arg(weight ? HighestTriedWeight : HighestTriedOpinion);
    }
    return QStringLiteral("%1: %2 -> %3 changes the outcome\n%4 of the %5 values tried change it")
        .arg(place)
        .arg(input.current)
        .arg(*input.nearest)
        .arg(input.flips)
        .arg(input.tried);
}

QColor HeatFill(const InputSensitivity& input) {
    if (input.flips == 0 || input.tried == 0) return NoFlipFill;
    // Any flip at all shows: the fill starts a step away from white.
    const double share = static_cast<double>(input.flips) / input.tried;
    const double strength = 0.15 + 0.85 * share;
    const auto mix = [strength](int from, int to) {
        return static_cast<int>(std::lround(from + (to - from) * strength));
    };
    return {mix(NoFlipFill.red(), AllFlipFill.red()), mix(NoFlipFill.green(), AllFlipFill.green()),
            mix(NoFlipFill.blue(), AllFlipFill.blue())};
}

QStringList PowerFindings(const RunNames& names, const PowerAnalysis& power) {
    QStringList findings;
    for (const NarrowedWeight& narrowed : power.narrowed) {
        findings << QStringLiteral("The weight of %1 is %2 in the grid and counts as %3 in the "
                                   "vote: a weight keeps only its low 8 bits.")
                        .arg(names.lobbyName(narrowed.lobby))
                        .arg(narrowed.given)
                        .arg(narrowed.stored);
    }
    if (!power.indices) {
        findings << QStringLiteral("Voting power is not defined while a weight is negative, as "
                                   "the weight of %1 is.")
                        .arg(InWords(LobbyNames(names, power.negativeWeights)));
        return findings;
    }
    const PowerIndices& indices = *power.indices;
    const auto lobbies = indices.banzhafSwings.size();
    if (lobbies == 0) {
        findings << QStringLiteral("There is no lobby to hold any power.");
    } else if (indices.powerless.size() == lobbies) {
        findings << QStringLiteral(
            "No lobby has any power: with every weight 0, every vote passes whoever votes for it.");
    } else if (!indices.powerless.empty()) {
        const QStringList powerless = LobbyNames(names, indices.powerless);
        findings << QStringLiteral("%1 %2 no power: no vote ever turns on %3.")
                        .arg(InWords(powerless),
                             powerless.size() == 1 ? QStringLiteral("has") : QStringLiteral("have"),
                             powerless.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    }
    if (indices.decidesAlone) {
        findings << QStringLiteral("%1 decides every vote alone: its Banzhaf index is 1.")
                        .arg(names.lobbyName(*indices.decidesAlone));
    } else if (indices.powerless.empty() && lobbies > 0) {
        findings << QStringLiteral("Every lobby can turn some vote.");
    }
    return findings;
}

QStringList WelfareFindings(const RunNames& names, const WelfareAnalysis& welfare) {
    QStringList findings;
    const auto lobbies = welfare.before.size();
    if (welfare.worseOff.empty()) {
        findings << QStringLiteral(
            "Trading left no lobby worse off, judged by what each lobby first wanted.");
    } else {
        findings << QStringLiteral("Trading left %1 of %2 lobbies worse off, judged by what each "
                                   "lobby first wanted: %3.")
                        .arg(welfare.worseOff.size())
                        .arg(lobbies)
                        .arg(InWords(LobbyNames(names, welfare.worseOff)));
    }
    const std::int64_t shortBy = welfare.efficientTotal - welfare.totalAfter;
    QString totals = QStringLiteral("True total: %1 Before, %2 After; ")
                         .arg(welfare.totalBefore)
                         .arg(welfare.totalAfter);
    if (shortBy == 0) {
        totals += QStringLiteral("After reaches the efficient total, %1, the most any set of "
                                 "decisions gives these opinions.")
                      .arg(welfare.efficientTotal);
    } else {
        totals += QStringLiteral("After is %1 short of the efficient total, %2, the most any set "
                                 "of decisions gives these opinions.")
                      .arg(shortBy)
                      .arg(welfare.efficientTotal);
    }
    findings << totals;
    const auto exchanges = welfare.perExchange.size();
    const auto lowering = welfare.loweringExchanges.size();
    if (exchanges == 0) {
        findings << QStringLiteral("No exchange was made.");
    } else if (lowering == 0) {
        findings << QStringLiteral("No exchange lowered the true total.");
    } else {
        findings << QStringLiteral("%1 of the %2 exchanges lowered the true total; the log in the "
                                   "results window marks %3.")
                        .arg(lowering)
                        .arg(exchanges)
                        .arg(lowering == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    }
    return findings;
}

FiguresView::FiguresView(QWidget* parent, const QString& objectName, const QString& wordsName,
                         const QString& chartTitle, const QString& numbersName,
                         const QStringList& numberHeaders)
    : QWidget(parent),
      m_findings(FindingsLabel(this, objectName + QStringLiteral("Findings"), wordsName)),
      m_chart(MakeChartView(this, objectName + QStringLiteral("Chart"), chartTitle)),
      m_numbers(
          NumbersTable(this, objectName + QStringLiteral("Numbers"), numbersName, numberHeaders)) {
    auto* figures = new QHBoxLayout;
    figures->addWidget(m_chart, 1);
    figures->addWidget(m_numbers, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_findings);
    layout->addLayout(figures, 1);
}

PowerView::PowerView(QWidget* parent)
    : FiguresView(parent, QStringLiteral("Power"), QStringLiteral("Power in words"),
                  QStringLiteral("Share of weight and voting power"),
                  QStringLiteral("Voting power of each lobby"),
                  {QStringLiteral("Weight"), QStringLiteral("Share of weight"),
                   QStringLiteral("Banzhaf swings"), QStringLiteral("Banzhaf"),
                   QStringLiteral("Shapley-Shubik")}) {}

void PowerView::showPower(const AnalyzedRun& analysis) {
    const RunNames names = RunNames::Of(analysis.run);
    const PowerAnalysis& power = analysis.power;
    ShowFindings(*m_findings, PowerFindings(names, power));
    // A negative weight leaves nothing to count: the sentence stands alone.
    m_chart->setVisible(power.indices.has_value());
    m_numbers->setVisible(power.indices.has_value());
    if (!power.indices) return;
    const PowerIndices& indices = *power.indices;
    QBarSet* share = BarSet(QStringLiteral("Share of weight"), Colour::Teal);
    QBarSet* banzhaf = BarSet(QStringLiteral("Banzhaf"), Colour::Navy);
    QBarSet* shapley = BarSet(QStringLiteral("Shapley-Shubik"), Colour::Olive);
    QStringList lobbies;
    QList<QStringList> rows;
    for (std::size_t k = 0; k < indices.banzhaf.size(); ++k) {
        const int lobby = static_cast<int>(k) + 1;
        lobbies << names.lobbyName(lobby);
        const double weightShare = indices.weightShare ? (*indices.weightShare)[k] : 0.0;
        *share << 100.0 * weightShare;
        *banzhaf << 100.0 * indices.banzhaf[k];
        *shapley << 100.0 * indices.shapleyShubik[k];
        rows << QStringList{QString::number(Low8(analysis.data.weight[lobby])),
                            indices.weightShare ? Percent(weightShare) : QStringLiteral("none"),
                            QString::number(indices.banzhafSwings[k]), Percent(indices.banzhaf[k]),
                            Percent(indices.shapleyShubik[k])};
    }
    ShowBarsAcross(m_chart->chart(), lobbies, LobbyWord, {share, banzhaf, shapley}, 0, 100)
        ->setTitleText(QStringLiteral("% of the weight, % of the power"));
    FillRows(*m_numbers, names, rows);
}

WelfareView::WelfareView(QWidget* parent)
    : FiguresView(parent, QStringLiteral("Welfare"), QStringLiteral("Welfare in words"),
                  QStringLiteral("True satisfaction of each lobby"),
                  QStringLiteral("True satisfaction of each lobby, in numbers"),
                  {QStringLiteral("Before"), QStringLiteral("After"), QStringLiteral("Change")}) {}

void WelfareView::showWelfare(const AnalyzedRun& analysis) {
    const RunNames names = RunNames::Of(analysis.run);
    const WelfareAnalysis& welfare = analysis.welfare;
    ShowFindings(*m_findings, WelfareFindings(names, welfare));
    QBarSet* before = BarSet(QStringLiteral("Before"), Colour::Teal);
    QBarSet* after = BarSet(QStringLiteral("After"), Colour::Olive);
    QStringList lobbies;
    QList<QStringList> rows;
    std::int64_t low = 0;
    std::int64_t high = 1;
    for (std::size_t k = 0; k < welfare.before.size(); ++k) {
        lobbies << names.lobbyName(static_cast<int>(k) + 1);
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

void SensitivityModel::showMap(const SensitivityMap& map, const RunNames& names) {
    beginResetModel();
    m_map = map;
    m_names = names;
    endResetModel();
}

int SensitivityModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_map.weights.size());
}

int SensitivityModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || m_map.opinions.empty()) return 0;
    return static_cast<int>(m_map.opinions.front().size()) + 1;
}

const InputSensitivity& SensitivityModel::input(int lobby, int proposal) const {
    const auto row = static_cast<std::size_t>(lobby - 1);
    if (proposal == 0) return m_map.weights[row];
    return m_map.opinions[row][static_cast<std::size_t>(proposal - 1)];
}

QVariant SensitivityModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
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
        return HeatFill(shown).lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        return SensitivityTip(m_names, lobby, proposal, shown);
    case Qt::TextAlignmentRole:
        return int{Qt::AlignRight | Qt::AlignVCenter};
    default:
        return {};
    }
}

QVariant SensitivityModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    if (orientation == Qt::Vertical) return m_names.lobbyName(section + 1);
    if (section + 1 == columnCount()) return QStringLiteral("Weight");
    const QString name = m_names.proposalName(section + 1);
    return role == Qt::DisplayRole ? OnShortLines(name) : name;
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
    connect(m_map->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { showCellNote(current); });
    m_mostDecisive->setToolTip(QStringLiteral("The nearest change first, then the most changes"));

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
    layout->addStretch();
}

void SensitivityView::showPending() {
    ShowFindings(*m_status, {QStringLiteral("Running every input again at its other values...")});
}

void SensitivityView::showCellNote(const QModelIndex& cell) {
    m_cellNote->setText(cell.isValid() ? cell.data(Qt::ToolTipRole).toString()
                                       : QStringLiteral("Point at a cell, click it or move to it "
                                                        "with the arrow keys to read what "
                                                        "changes the outcome there."));
}

void SensitivityView::showMap(const SensitivityMap& map, const RunNames& names) {
    // The cell the user is reading stays current while Live shows newer data.
    const QModelIndex reading = m_map->currentIndex();
    m_model->showMap(map, names);
    FitToContents(*m_map);
    const QModelIndex kept = m_model->index(reading.row(), reading.column());
    if (kept.isValid()) m_map->setCurrentIndex(kept);
    showCellNote(kept);
    m_mostDecisive->setRowCount(static_cast<int>(map.mostDecisive.size()));
    for (int r = 0; r < m_mostDecisive->rowCount(); ++r) {
        const QStringList texts = DecisiveRow(names, map.mostDecisive[static_cast<std::size_t>(r)]);
        m_mostDecisive->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(r + 1)));
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_mostDecisive->setItem(r, c, item);
        }
    }
    FitToContents(*m_mostDecisive);
    m_mostDecisive->setVisible(!map.mostDecisive.empty());
    ShowFindings(*m_status, {SensitivityFinding(map)});
}

RobustnessView::RobustnessView(QWidget* parent)
    : QWidget(parent), m_samples(new QSpinBox(this)), m_noise(new QSpinBox(this)),
      m_done(new QProgressBar(this)),
      m_findings(FindingsLabel(this, QStringLiteral("RobustnessFindings"),
                               QStringLiteral("Robustness in words"))),
      m_passChart(MakeChartView(this, QStringLiteral("PassChart"),
                                QStringLiteral("Chance that After accepts each proposal"))),
      m_histogram(MakeChartView(this, QStringLiteral("TotalHistogram"),
                                QStringLiteral("After total over the samples"))) {
    m_samples->setObjectName(QStringLiteral("NBSamples"));
    m_samples->setRange(1, MaxWindowSamples);
    m_samples->setSingleStep(1000);
    m_samples->setValue(static_cast<int>(DefaultSamples));
    m_samples->setAccessibleName(QStringLiteral("Samples"));
    m_noise->setObjectName(QStringLiteral("NBNoise"));
    m_noise->setRange(0, MaxWindowNoise);
    m_noise->setValue(1);
    m_noise->setPrefix(QStringLiteral("\u00b1 "));
    m_noise->setAccessibleName(QStringLiteral("Noise on every opinion"));
    m_done->setObjectName(QStringLiteral("PBSamples"));
    m_done->setAccessibleName(QStringLiteral("Samples done"));
    m_done->setFormat(QStringLiteral("%v of %m samples"));
    m_done->setRange(0, static_cast<int>(DefaultSamples));
    m_done->setValue(0);

    QLabel* samplesLabel = MakeLabel(this, QStringLiteral("LSamples"), QStringLiteral("Samples"));
    samplesLabel->setBuddy(m_samples);
    QLabel* noiseLabel =
        MakeLabel(this, QStringLiteral("LNoise"), QStringLiteral("Noise on every opinion"));
    noiseLabel->setBuddy(m_noise);
    QLabel* about = MakeLabel(
        this, QStringLiteral("RobustnessAbout"),
        QStringLiteral("Each sample adds to every opinion a whole number drawn at random from "
                       "-noise to noise and runs the negotiation again. Seed 1, as "
                       "concordix-run --analysis uses by default."));
    WrapLabel(*about);

    auto* controls = new QHBoxLayout;
    controls->addWidget(samplesLabel);
    controls->addWidget(m_samples);
    controls->addSpacing(16);
    controls->addWidget(noiseLabel);
    controls->addWidget(m_noise);
    controls->addSpacing(16);
    controls->addWidget(m_done, 1);
    auto* charts = new QHBoxLayout;
    // The proposals' names need the room more than the histogram's numbers.
    charts->addWidget(m_passChart, 3);
    charts->addWidget(m_histogram, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addLayout(controls);
    layout->addWidget(m_findings);
    layout->addLayout(charts, 1);

    for (QSpinBox* box : {m_samples, m_noise})
        connect(box, &QSpinBox::valueChanged, this, &RobustnessView::settingsChanged);
}

RobustnessSettings RobustnessView::settings() const {
    return {RobustnessSettings{}.seed, m_noise->value()};
}

std::int64_t RobustnessView::samples() const { return m_samples->value(); }

void RobustnessView::showPending() { m_done->setValue(0); }

void RobustnessView::showStarted(const RunNames& names) {
    m_names = names;
    m_done->setRange(0, m_samples->value());
    m_done->setValue(0);
}

void RobustnessView::showPart(const RobustnessPart& part) {
    m_done->setValue(static_cast<int>(part.range.end()));
    const std::optional<RobustnessSummary> summary = SummarizeRobustness(part);
    if (!summary) return;
    QStringList proposals;
    QBarSet* passes = BarSet(QStringLiteral("Samples in which After accepts it, %"), Colour::Teal);
    for (std::size_t k = 0; k < summary->acceptedShare.size(); ++k) {
        proposals << m_names.proposalName(static_cast<int>(k) + 1);
        *passes << 100.0 * summary->acceptedShare[k];
    }
    ShowBarsAcross(m_passChart->chart(), proposals, ProposalWord, {passes}, 0, 100);
    ShowHistogram(*m_histogram->chart(), part.sums.totalCounts);
    ShowFindings(*m_findings, RobustnessFindings(*summary, part.range.end() == samples()));
}

} // namespace concordix
