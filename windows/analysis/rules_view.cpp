#include "windows/analysis/rules_view.h"

#include "session/rules_findings.h"
#include "session/trade_story.h"
#include "windows/analysis/analysis_views.h"
#include "windows/analysis/trades_view.h"
#include "windows/common/fitting.h"
#include "windows/common/keep_typed_spin_box.h"
#include "windows/common/program_settings.h"
#include "windows/common/study_bar.h"
#include "windows/common/window_parts.h"
#include "windows/results/run_views.h"

#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <variant>

namespace concordix {

namespace {

// The most random orders the window trades take some seconds at 8 x 10.
inline constexpr int MaxWindowOrders = 1'000'000;
inline const QColor ProblemColour(165, 0, 0);

// rows as the session writes them: the first row heads the columns, the
// first cell of every other row heads its row.
TextRows Transposed(const TextRows& rows) {
    TextRows columns(rows.front().size(), std::vector<std::string>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) columns[c][r] = rows[r][c];
    }
    return columns;
}

QLabel* ControlLabel(QWidget* parent, const QString& objectName, const QString& text,
                     QWidget* control) {
    QLabel* label = MakeLabel(parent, objectName, text);
    label->setBuddy(control);
    control->setAccessibleName(text);
    return label;
}

// A share as the rules take it: N/D in digits, from 1/2 to 1.
class ShareCheck : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return std::holds_alternative<Share>(ParseShare(input.trimmed().toStdString()))
                   ? Acceptable
                   : Intermediate;
    }
};

QLineEdit* ShareBox(QWidget* parent, const QString& objectName, const QString& share,
                    const QString& tip) {
    QLineEdit* box = MakeEdit(parent, objectName, share);
    SetTextCheck(*box, new ShareCheck(box));
    box->setToolTip(tip);
    box->setAccessibleDescription(tip);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000/0000")) + 16);
    return box;
}

// A page of pages holding table at its top, where the layout of the page adds more.
QBoxLayout* Page(QTabWidget& pages, const QString& title, QTableWidget*& table,
                 const QString& objectName, const QString& accessibleName) {
    auto* page = new QWidget(&pages);
    table = NumbersTable(page, objectName, accessibleName, {});
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(TopOfColumn(*table));
    pages.addTab(page, title);
    return layout;
}

} // namespace

RulesView::RulesView(RulesKeeper& keeper, QWidget* parent)
    : QWidget(parent), m_keeper(keeper), m_settings(keeper.reportSettings()),
      m_decision(new QComboBox(this)),
      m_lobbyShare(ShareBox(this, QStringLiteral("EdLobbyShare"), QStringLiteral("1/2"),
                            QStringLiteral("For a double majority: the share of the lobbies "
                                           "voting that must vote for, N/D from 1/2 to 1"))),
      m_weightShare(ShareBox(this, QStringLiteral("EdWeightShare"), QStringLiteral("2/3"),
                             QStringLiteral("For a qualified or double majority: the share of "
                                            "the weight voting that must vote for, N/D from "
                                            "1/2 to 1"))),
      m_orders(new KeepTypedSpinBox(this, 0, MaxWindowOrders)), m_done(new QProgressBar(this)),
      m_problem(FindingsLabel(this, QStringLiteral("RulesProblem"),
                              QStringLiteral("Problem with the rule"))),
      m_findings(
          FindingsLabel(this, QStringLiteral("RulesFindings"), QStringLiteral("Rules in words"))),
      m_pages(new QTabWidget(this)), m_trades(new TradesView(m_pages)) {
    m_decision->setObjectName(QStringLiteral("CBDecision"));
    m_decision->addItems({QStringLiteral("Majority"), QStringLiteral("Qualified majority"),
                          QStringLiteral("Double majority")});
    m_decision->setCurrentIndex(static_cast<int>(m_settings.decision.kind));
    m_orders->setObjectName(QStringLiteral("NBOrders"));
    m_orders->setSingleStep(1000);
    m_orders->setValue(
        static_cast<int>(std::min<std::int64_t>(m_settings.orders, MaxWindowOrders)));
    m_done->setObjectName(QStringLiteral("PBOrders"));
    m_done->setAccessibleName(QStringLiteral("Random orders done"));
    m_done->setFormat(QStringLiteral("%v of %m random orders"));
    QPalette problem = m_problem->palette();
    problem.setColor(QPalette::WindowText, ProblemColour);
    m_problem->setPalette(problem);
    m_problem->hide();
    m_pages->setObjectName(QStringLiteral("RulesPages"));
    m_pages->setAccessibleName(QStringLiteral("Comparisons"));
    m_pages->tabBar()->setAccessibleName(m_pages->accessibleName());

    // The trading rules side by side, each a column; the chart of their totals beside them.
    QBoxLayout* outcomes =
        Page(*m_pages, QStringLiteral("Outcomes"), m_outcomes, QStringLiteral("RulesOutcomes"),
             QStringLiteral("Outcome of each trading rule"));
    m_totals = MakeChartView(m_outcomes->parentWidget(), QStringLiteral("RulesTotals"),
                             QStringLiteral("True total under each trading rule"));
    outcomes->addWidget(m_totals, 1);
    Page(*m_pages, QStringLiteral("Random orders"), m_ends, QStringLiteral("RulesOrders"),
         QStringLiteral("Where the random orders end"));
    Page(*m_pages, QStringLiteral("Lobbies"), m_lobbies, QStringLiteral("RulesLobbies"),
         QStringLiteral("True satisfaction and power of each lobby"));
    m_pages->addTab(m_trades, QStringLiteral("Trades"));

    QLabel* about = MakeLabel(
        this, QStringLiteral("RulesAbout"),
        QStringLiteral("Every outcome judged by the lobbies' first opinions. Each random order "
                       "makes the pairwise trades in another order (seed %1, as concordix-run "
                       "--rules uses by default).")
            .arg(m_settings.seed));
    WrapLabel(*about);
    auto* controls = new QHBoxLayout;
    controls->addWidget(ControlLabel(this, QStringLiteral("LDecision"),
                                     QStringLiteral("Decision rule"), m_decision));
    controls->addWidget(m_decision);
    controls->addSpacing(16);
    controls->addWidget(ControlLabel(this, QStringLiteral("LLobbyShare"),
                                     QStringLiteral("Share of the lobbies"), m_lobbyShare));
    controls->addWidget(m_lobbyShare);
    controls->addSpacing(8);
    controls->addWidget(ControlLabel(this, QStringLiteral("LWeightShare"),
                                     QStringLiteral("Share of the weight"), m_weightShare));
    controls->addWidget(m_weightShare);
    controls->addSpacing(16);
    controls->addWidget(
        ControlLabel(this, QStringLiteral("LOrders"), QStringLiteral("Random orders"), m_orders));
    controls->addWidget(m_orders);
    controls->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addLayout(controls);
    // A line of its own, so that "1000000 of 1000000 random orders" shows whole.
    layout->addWidget(m_done);
    layout->addWidget(m_problem);
    layout->addWidget(m_findings);
    layout->addWidget(m_pages, 1);

    m_poll.setInterval(StudyPollMilliseconds);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        if (m_following.following()) ShowSamplesDone(*m_done, m_following.done());
    });
    connect(m_decision, &QComboBox::currentIndexChanged, this, [this] { readControls(); });
    for (QLineEdit* box : {m_lobbyShare, m_weightShare})
        connect(box, &QLineEdit::editingFinished, this, [this] { readControls(); });
    connect(m_orders, &QSpinBox::valueChanged, this, [this] { readControls(); });
    readControls();
}

RulesView::~RulesView() = default;

void RulesView::readControls() {
    const auto kind = static_cast<DecisionKind>(m_decision->currentIndex());
    m_lobbyShare->setEnabled(kind == DecisionKind::Double);
    m_weightShare->setEnabled(kind != DecisionKind::Majority);
    RulesSettings wanted = m_settings;
    // Shares a rule does not use stay as DecisionRule{} has them, so that equal rules compare
    // equal.
    wanted.decision = DecisionRule{kind, Share{}, Share{}};
    wanted.orders = m_orders->value();
    QStringList problems;
    const auto read = [&problems](const QLineEdit& box, Share& share) {
        std::variant<Share, std::string> typed = ParseShare(box.text().trimmed().toStdString());
        if (const std::string* problem = std::get_if<std::string>(&typed)) {
            problems << QStringLiteral("%1: %2.").arg(box.accessibleName(), FromUtf8(*problem));
        } else {
            share = std::get<Share>(typed);
        }
    };
    if (kind == DecisionKind::Double) read(*m_lobbyShare, wanted.decision.lobbies);
    if (kind != DecisionKind::Majority) read(*m_weightShare, wanted.decision.weight);
    m_problem->setVisible(!problems.isEmpty());
    if (!problems.isEmpty()) {
        problems << QStringLiteral("The comparison shown still decides %1.")
                        .arg(FromUtf8(DecisionRuleInWords(m_settings.decision)));
        ShowFindings(*m_problem, problems);
        return;
    }
    if (wanted == m_settings) return;
    m_settings = wanted;
    m_keeper.setReportSettings(m_settings);
    start();
}

void RulesView::analyze(std::shared_ptr<const AnalyzedRun> run) {
    m_run = std::move(run);
    start();
}

void RulesView::stop() {
    ++m_generation;
    m_poll.stop();
    m_following.cancel();
}

void RulesView::start() {
    if (!m_run) return;
    stop();
    const std::uint64_t generation = m_generation;
    const RulesSettings settings = m_settings;
    m_done->setVisible(settings.orders > 0);
    m_done->setRange(0, static_cast<int>(settings.orders));
    m_done->setValue(0);
    if (const std::optional<RulesAnalysis> kept = m_keeper.finished(m_run->data, settings)) {
        show(generation, *kept);
        return;
    }
    m_following =
        m_keeper.follow(m_run->data, settings, [this, generation](const RulesAnalysis& analysis) {
            auto whole = std::make_shared<const RulesAnalysis>(analysis);
            QMetaObject::invokeMethod(
                this, [this, generation, whole] { show(generation, *whole); },
                Qt::QueuedConnection);
        });
    m_poll.start();
}

void RulesView::show(std::uint64_t generation, const RulesAnalysis& analysis) {
    if (generation != m_generation) return;
    m_poll.stop();
    m_done->setValue(m_done->maximum());
    const NegotiationState& names = m_run->run;
    QStringList findings{
        QStringLiteral("Deciding %1.").arg(FromUtf8(DecisionRuleInWords(analysis.decision)))};
    if (analysis.laboratory) {
        const RulesLaboratory& lab = *analysis.laboratory;
        findings << FromUtf8(ParadoxSentence(names, lab));
        findings << (lab.orders ? FromUtf8(PathDependenceSentence(*lab.orders))
                                : QStringLiteral("No random orders: give their number to see "
                                                 "whether the order of the trades decides the "
                                                 "outcome."));
        showLaboratory(lab);
    } else {
        findings << QStringLiteral("The laboratory is ") +
                        FromUtf8(RulesNotDefinedSentence(names, analysis.negativeWeights));
    }
    m_pages->setVisible(analysis.laboratory.has_value());
    ShowFindings(*m_findings, findings);
    emit laboratoryShown();
}

void RulesView::showLaboratory(const RulesLaboratory& lab) {
    const NegotiationState& names = m_run->run;
    ShowRows(*m_outcomes, Transposed(OutcomeRows(names, lab)), TableFit::Whole);
    // Which trades pairwise trading made, in the tooltip of their number.
    const int tradesRow = m_outcomes->rowCount() - 1;
    for (int c = 0; c < m_outcomes->columnCount(); ++c) {
        if (m_outcomes->horizontalHeaderItem(c)->toolTip() == QStringLiteral("Pairwise")) {
            m_outcomes->item(tradesRow, c)
                ->setToolTip(
                    PlainToolTip(FromUtf8(TradesInWords(names, lab.pairwise.trades)).join('\n')));
        }
    }
    m_trades->showTrades(FromUtf8(TradesTold(names, CouncilOf(m_run->data), lab.pairwise.trades)));
    m_pages->setTabEnabled(m_pages->indexOf(m_ends->parentWidget()), lab.orders.has_value());
    if (lab.orders) ShowRows(*m_ends, OrdersRows(names, *lab.orders), TableFit::UpToWhole);
    const std::optional<PowerIndices>& majority = m_run->power.indices;
    ShowRows(*m_lobbies,
             majority ? LobbyRowsBesideMajority(names, lab, *majority) : LobbyRows(names, lab),
             TableFit::UpToWhole);

    QStringList rules;
    QBarSet* totals = BarSet(QStringLiteral("True total"), Colour::Teal);
    double low = 0;
    double high = 1;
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
    ShowBarsAcross(m_totals->chart(), rules, QStringLiteral("rule"), {totals},
                   static_cast<int>(std::floor(low)), static_cast<int>(std::ceil(high)));
    // One set of bars, named by the chart's title.
    m_totals->chart()->legend()->hide();
}

} // namespace concordix
