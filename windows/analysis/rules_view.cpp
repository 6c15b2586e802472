/*
 * Compares the trading rules on one run under a decision rule and a number of random orders that
 * the user sets. Changed controls go through readControls, which hands sound settings to the
 * keeper and calls start; analyze brings a new run and calls start too. start shows a result the
 * keeper already has, or follows the one being made until it arrives. stop raises m_generation,
 * and show drops any result that carries an older number, so a late result cannot replace a newer
 * one.
 */
#include "windows/analysis/rules_view.h"

#include "session/rules_findings.h"
#include "windows/analysis/analysis_views.h"
#include "windows/analysis/laboratory_pages.h"
#include "windows/common/keep_typed_spin_box.h"
#include "windows/common/program_settings.h"
#include "windows/common/rule_controls.h"
#include "windows/common/study_bar.h"
#include "windows/common/window_parts.h"
#include "windows/results/run_views.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <variant>

namespace concordix {

namespace {

// The most random orders the window trades take some seconds at 8 x 10.
inline constexpr int MaxWindowOrders = 1'000'000;
inline const QColor ProblemColour(165, 0, 0);

// The label's text is also the control's accessible name, so that a screen reader speaks what the
// eye reads.
QLabel* ControlLabel(QWidget* parent, const QString& objectName, const QString& text,
                     QWidget* control) {
    QLabel* label = MakeLabel(parent, objectName, text);
    label->setBuddy(control);
    control->setAccessibleName(text);
    return label;
}

} // namespace

// The keeper is held by reference and must outlive the view. Its report settings are the starting
// point, so the controls open on what the reports use.
RulesView::RulesView(RulesKeeper& keeper, QWidget* parent)
    : QWidget(parent), m_keeper(keeper), m_settings(keeper.reportSettings()),
      m_rule(new RuleControls(this, QStringLiteral("lobbies"), RuleControls::Blocking::Without)),
      m_orders(new KeepTypedSpinBox(this, 0, MaxWindowOrders)), m_done(new QProgressBar(this)),
      m_problem(FindingsLabel(this, QStringLiteral("RulesProblem"),
                              QStringLiteral("Problem with the rule"))),
      m_findings(
          FindingsLabel(this, QStringLiteral("RulesFindings"), QStringLiteral("Rules in words"))),
      m_pages(new LaboratoryPages(this)) {
    m_rule->setRule(m_settings.decision);
    m_orders->setObjectName(QStringLiteral("NBOrders"));
    m_orders->setSingleStep(1000);
    // Cut to the box's maximum while still 64 bits wide, so the cast to int cannot overflow:
    // 5000000 orders become 1000000.
    m_orders->setValue(
        static_cast<int>(std::min<std::int64_t>(m_settings.orders, MaxWindowOrders)));
    m_done->setObjectName(QStringLiteral("PBOrders"));
    m_done->setAccessibleName(QStringLiteral("Random orders done"));
    m_done->setFormat(QStringLiteral("%v of %m random orders"));
    QPalette problem = m_problem->palette();
    problem.setColor(QPalette::WindowText, ProblemColour);
    m_problem->setPalette(problem);
    m_problem->hide();
    QLabel* about = MakeLabel(
        this, QStringLiteral("RulesAbout"),
        QStringLiteral("Every outcome judged by the lobbies' first opinions. Each random order "
                       "makes the pairwise trades in another order (seed %1, as concordix-run "
                       "--rules uses by default).")
            .arg(m_settings.seed));
    WrapLabel(*about);
    auto* controls = new QHBoxLayout;
    controls->addWidget(m_rule);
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
    // The timer only moves the bar; the result itself comes through the callback given to the
    // keeper in start.
    connect(&m_poll, &QTimer::timeout, this, [this] {
        if (m_following.following()) ShowSamplesDone(*m_done, m_following.done());
    });
    connect(m_rule, &RuleControls::edited, this, [this] { readControls(); });
    connect(m_orders, &QSpinBox::valueChanged, this, [this] { readControls(); });
    // Brings m_settings and the keeper into line with the controls, for example when the number of
    // orders was cut above. No run is set yet, so start returns at once.
    readControls();
}

RulesView::~RulesView() = default;

void RulesView::readControls() {
    // Starts from the current settings, so that the seed, which has no control here, is carried
    // over.
    RulesSettings wanted = m_settings;
    wanted.orders = m_orders->value();
    std::variant<DecisionRule, QStringList> rule = m_rule->rule();
    auto* problems = std::get_if<QStringList>(&rule);
    m_problem->setVisible(problems != nullptr);
    // The last sound settings stay in force. A new number of orders is not taken up either until
    // the rule is sound again, when the next reading picks up both.
    if (problems != nullptr) {
        *problems << QStringLiteral("The comparison shown still decides %1.")
                         .arg(FromUtf8(DecisionRuleInWords(m_settings.decision)));
        ShowFindings(*m_problem, *problems);
        return;
    }
    wanted.decision = std::get<DecisionRule>(rule);
    // A reading that changes nothing, such as an edit back to the rule in force, must not restart
    // the work.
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
    // Cancelling does not reach a call of show already waiting in the event loop; the raised
    // number makes that call return without effect.
    ++m_generation;
    m_poll.stop();
    m_following.cancel();
}

void RulesView::start() {
    if (!m_run) return;
    // Must come before the number is read, since stop raises it. From 4 it goes to 5, the new
    // request carries 5, and a late result marked 4 is dropped.
    stop();
    const std::uint64_t generation = m_generation;
    const RulesSettings settings = m_settings;
    // With no orders the range would be 0 to 0, which Qt draws as a busy indicator, so the bar is
    // hidden.
    m_done->setVisible(settings.orders > 0);
    m_done->setRange(0, static_cast<int>(settings.orders));
    m_done->setValue(0);
    // A kept result is shown within this call, with neither the timer nor a follower started.
    if (const std::optional<RulesAnalysis> kept = m_keeper.finished(m_run->data, settings)) {
        show(generation, *kept);
        return;
    }
    m_following =
        m_keeper.follow(m_run->data, settings, [this, generation](const RulesAnalysis& analysis) {
            // The queued call runs after this callback has returned, so it needs a copy of the
            // analysis that it shares in owning. Queuing also makes show run in the view's own
            // thread, whichever thread calls back.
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
    // The last poll may have come before the last order, so the bar is moved to its end here.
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
    // Hidden when the rules are not defined, so that the pages of an earlier laboratory do not
    // stand beside findings that are not about them.
    m_pages->setVisible(analysis.laboratory.has_value());
    ShowFindings(*m_findings, findings);
    // Sent also when there is no laboratory and only the findings show, so a listener must not
    // take it as proof that one exists.
    emit laboratoryShown();
}

void RulesView::showLaboratory(const RulesLaboratory& lab) {
    m_pages->showLaboratory(m_run->run, CouncilOf(m_run->data), lab, m_run->power.indices);
}

} // namespace concordix
