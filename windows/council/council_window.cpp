/*
 * Shows the voting power in a council and counts it again when the rule or the method changes. A
 * change leads to readControls(), which calls start() only if the request differs from the one in
 * m_request. start() shows a study the keeper already has, or follows a new one whose steps reach
 * show() through the event loop. m_generation marks each count, so that late steps of an older one
 * are dropped. Export and Print build their result from m_council, m_request and m_shown, the last
 * study shown.
 */
#include "windows/council/council_window.h"

#include "session/csv_export.h"
#include "session/rules_findings.h"
#include "windows/analysis/analysis_views.h"
#include "windows/analysis/laboratory_pages.h"
#include "windows/common/handler_guard.h"
#include "windows/common/keep_typed_spin_box.h"
#include "windows/common/program_settings.h"
#include "windows/common/rule_controls.h"
#include "windows/common/study_bar.h"
#include "windows/common/window_parts.h"
#include "windows/council/council_page.h"
#include "windows/council/members_model.h"
#include "windows/council/power_chart.h"
#include "windows/report/run_report.h"
#include "windows/results/run_views.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <limits>
#include <sstream>

namespace concordix {

namespace {

inline const QColor ProblemColour(165, 0, 0);
// Both numbers go into a spin box, which holds an int; a thousand million is below its limit of
// 2,147,483,647.
inline constexpr int MostWindowSamples = 1'000'000'000;
inline constexpr int DefaultWindowSamples = 100'000;

// The values are indices into the method box and must follow the order in which its entries are
// added.
enum MethodChoice { ExactChoice, SampledChoice };

// Only makes the label and ties it to the control; the caller puts both into a layout, the label
// first.
QLabel* ControlLabel(QWidget* parent, const QString& objectName, const QString& text,
                     QWidget* control) {
    QLabel* label = MakeLabel(parent, objectName, text);
    label->setBuddy(control);
    control->setAccessibleName(text);
    return label;
}

// Only a count of 1 takes the singular: "1 member, 0 proposals".
QString MembersInWords(const Council& council) {
    const auto counted = [](int count, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
    };
    return counted(council.memberCount(), "member", "members") + QStringLiteral(", ") +
           counted(council.proposalCount(), "proposal", "proposals");
}

QString MethodInWords(const CouncilPower& power) {
    if (power.method == PowerMethod::Exact) return QStringLiteral("Counted exactly");
    return QStringLiteral("Sampled from %1 coalitions (seed %2), each index with its 95 % "
                          "interval")
        .arg(power.samples)
        .arg(power.seed);
}

} // namespace

// Builds the controls, then the layouts, and connects the signals last, so that setting the first
// values does not start a reading for each. One call of readControls() at the end does it for all
// of them.
CouncilWindow::CouncilWindow(CouncilKeeper& keeper, Messages& messages)
    : Form(messages), m_keeper(keeper), m_members(new MembersModel(this)),
      m_filter(new MembersFilter(this)) {
    // Set before ScrollingBody(), which makes the names of its widgets from this one.
    setObjectName(QStringLiteral("Council"));
    setWindowTitle(QStringLiteral("Council"));
    setProperty(RememberedControlsProperty, true);
    QWidget* body = ScrollingBody(this);

    m_about = MakeLabel(body, QStringLiteral("CouncilAbout"), QString());
    m_about->setAccessibleName(QStringLiteral("Council"));
    m_rule = new RuleControls(body, QStringLiteral("members"), RuleControls::Blocking::With);
    m_ruleProblem =
        FindingsLabel(body, QStringLiteral("RuleProblem"), QStringLiteral("Problem with the rule"));
    QPalette problem = m_ruleProblem->palette();
    problem.setColor(QPalette::WindowText, ProblemColour);
    m_ruleProblem->setPalette(problem);
    m_ruleProblem->hide();

    m_method = new QComboBox(body);
    m_method->setObjectName(QStringLiteral("CBMethod"));
    m_method->addItems({QStringLiteral("Exact"), QStringLiteral("Sampled")});
    m_method->setToolTip(QStringLiteral("Exact: every coalition counted, within %1 seconds. "
                                        "Sampled: any size, with a 95 % interval.")
                             .arg(DefaultPowerSeconds));
    m_samples = new KeepTypedSpinBox(body, 1, MostWindowSamples);
    m_samples->setObjectName(QStringLiteral("NBSamples"));
    m_samples->setValue(DefaultWindowSamples);
    m_samples->setSingleStep(10'000);
    m_seed = new KeepTypedSpinBox(body, 0, std::numeric_limits<int>::max());
    m_seed->setObjectName(QStringLiteral("NBSeed"));
    m_seed->setValue(1);
    m_cancel = MakeButton(body, QStringLiteral("BCancel"), QStringLiteral("&Cancel"));
    m_cancel->setAccessibleName(QStringLiteral("Cancel the count"));
    m_cancel->setEnabled(false);
    m_done = new QProgressBar(body);
    m_done->setObjectName(QStringLiteral("PBCount"));
    m_done->setAccessibleName(QStringLiteral("Work done"));
    m_status =
        FindingsLabel(body, QStringLiteral("CouncilStatus"), QStringLiteral("Power in words"));

    m_nameFilter = MakeEdit(body, QStringLiteral("EdFilter"));
    // What one looks for now, not a setting for the next council.
    m_nameFilter->setProperty(NotRememberedProperty, true);
    m_nameFilter->setPlaceholderText(QStringLiteral("Part of a name"));
    m_nameFilter->setClearButtonEnabled(true);

    m_pages = new QTabWidget(body);
    m_pages->setObjectName(QStringLiteral("CouncilPages"));
    m_pages->setAccessibleName(QStringLiteral("Council pages"));
    // The tab bar is a widget of its own, with an accessible name of its own.
    m_pages->tabBar()->setAccessibleName(m_pages->accessibleName());
    // The table looks at the members through the filter, so sorting and filtering leave the order
    // in m_members alone.
    m_filter->setSourceModel(m_members);
    m_table = new QTableView(m_pages);
    m_table->setObjectName(QStringLiteral("TVMembers"));
    m_table->setAccessibleName(QStringLiteral("Members and their power"));
    m_table->setModel(m_filter);
    m_table->setSortingEnabled(true);
    // Turning sorting on sorts at once by the header's current column. Column -1 takes that back,
    // and the members stand in the council's order until the user clicks a header.
    m_table->sortByColumn(-1, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control instead of walking through its cells.
    m_table->setTabKeyNavigation(false);
    // Rows of one height, known without asking each: 10,000 of them scroll at once.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    // The names take the room the numbers leave.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Has to follow the line above, which sets the mode of all columns and would undo the stretch.
    m_table->horizontalHeader()->setSectionResizeMode(MembersModel::Name, QHeaderView::Stretch);
    // Relies on the order of the columns: the numbers start at Weight, and the wider interval
    // columns stand at the end.
    for (int column = MembersModel::Weight; column < MembersModel::ColumnCount; ++column)
        m_table->setColumnWidth(column, column >= MembersModel::BanzhafInterval ? 200 : 120);
    m_pages->addTab(m_table, QStringLiteral("Members"));
    m_chart = MakeChartView(m_pages, QStringLiteral("CouncilChart"),
                            QStringLiteral("Power against share of the weight"));
    m_pages->addTab(m_chart, QStringLiteral("Power chart"));
    m_trading = new LaboratoryPages(m_pages);
    m_trading->setObjectName(QStringLiteral("CouncilTrading"));
    m_pages->addTab(m_trading, QStringLiteral("Trading"));

    m_export = MakeButton(body, QStringLiteral("BExport"), QStringLiteral("&Export..."));
    m_export->setAccessibleName(QStringLiteral("Export"));
    m_print = MakeButton(body, QStringLiteral("BPrint"), QStringLiteral("&Print..."));
    m_print->setAccessibleName(QStringLiteral("Print"));

    auto* method = new QHBoxLayout;
    method->addWidget(
        ControlLabel(body, QStringLiteral("LMethod"), QStringLiteral("Method"), m_method));
    method->addWidget(m_method);
    method->addSpacing(16);
    method->addWidget(
        ControlLabel(body, QStringLiteral("LSamples"), QStringLiteral("Samples"), m_samples));
    method->addWidget(m_samples);
    method->addSpacing(8);
    method->addWidget(ControlLabel(body, QStringLiteral("LSeed"), QStringLiteral("Seed"), m_seed));
    method->addWidget(m_seed);
    method->addSpacing(16);
    method->addWidget(m_cancel);
    method->addWidget(m_done, 1);
    auto* rule = new QHBoxLayout;
    rule->addWidget(m_rule);
    rule->addStretch();
    auto* filter = new QHBoxLayout;
    filter->addWidget(ControlLabel(body, QStringLiteral("LFilter"),
                                   QStringLiteral("Filter members by name"), m_nameFilter));
    filter->addWidget(m_nameFilter, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_export);
    buttons->addWidget(m_print);
    auto* layout = new QVBoxLayout(body);
    layout->addWidget(m_about);
    layout->addLayout(rule);
    layout->addWidget(m_ruleProblem);
    layout->addLayout(method);
    layout->addWidget(m_status);
    layout->addLayout(filter);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    m_poll.setInterval(StudyPollMilliseconds);
    // The timer only moves the bar; results come by the callback given in start().
    connect(&m_poll, &QTimer::timeout, this, [this] {
        if (m_following.following()) ShowSamplesDone(*m_done, m_following.done());
    });
    connect(m_rule, &RuleControls::edited, this, [this] { readControls(); });
    connect(m_method, &QComboBox::currentIndexChanged, this, [this] { readControls(); });
    for (QSpinBox* box : {m_samples, m_seed})
        connect(box, &QSpinBox::valueChanged, this, [this] { readControls(); });
    // A new filter only hides or shows rows; it does not go through readControls() and starts no
    // count.
    connect(m_nameFilter, &QLineEdit::textChanged, m_filter,
            &QSortFilterProxyModel::setFilterFixedString);
    ConnectGuarded(m_cancel, &QPushButton::clicked, this, m_messages, [this] { CancelClick(); });
    ConnectGuarded(m_export, &QPushButton::clicked, this, m_messages, [this] { ExportClick(); });
    ConnectGuarded(m_print, &QPushButton::clicked, this, m_messages, [this] { PrintClick(); });
    // There is no council yet, so this only enables the right boxes and shows or hides the problem
    // line.
    readControls();
    resize(1180, 760);
}

CouncilWindow::~CouncilWindow() = default;

// council must not be null, as it is used at once. The rule goes into its controls first, without
// a signal, so that the one call of readControls() at the end sees the new rule and the new
// council together.
void CouncilWindow::showCouncil(std::shared_ptr<const Council> council, const QString& source,
                                const std::optional<DecisionRule>& rule) {
    if (rule) m_rule->setRule(*rule);
    m_council = std::move(council);
    m_source = source;
    m_about->setText(QStringLiteral("%1: %2").arg(source, MembersInWords(*m_council)));
    setWindowTitle(QStringLiteral("Council: %1").arg(source));
    m_members->showCouncil(m_council);
    // Without proposals there is nothing to trade, so the tab cannot be opened.
    m_pages->setTabEnabled(m_pages->indexOf(m_trading), m_council->proposalCount() > 0);
    // With no request held, readControls() starts a count even if the same council is shown again
    // under the same settings.
    m_request.reset();
    readControls();
}

void CouncilWindow::setRule(const DecisionRule& rule) {
    m_rule->setRule(rule);
    // RuleControls::setRule() sends no edited(), so the controls are read here.
    readControls();
}

// The one way from the controls to a count. A refused rule or a missing council ends it early,
// with no new request made.
void CouncilWindow::readControls() {
    const bool sampled = m_method->currentIndex() == SampledChoice;
    m_samples->setEnabled(sampled);
    m_seed->setEnabled(sampled);
    std::variant<DecisionRule, QStringList> rule = m_rule->rule();
    auto* problems = std::get_if<QStringList>(&rule);
    m_ruleProblem->setVisible(problems != nullptr);
    if (problems != nullptr) {
        // With a refused rule the earlier request stays, so the label adds which rule the numbers
        // in the window belong to.
        if (m_request) {
            *problems << QStringLiteral("The power shown is still %1.")
                             .arg(FromUtf8(DecisionRuleInWords(m_request->power.rule)));
        }
        ShowFindings(*m_ruleProblem, *problems);
        return;
    }
    if (!m_council) return;
    CouncilRequest wanted{m_council, PowerRequest{}, DefaultOrders};
    wanted.power.rule = std::get<DecisionRule>(rule);
    // Words the advice in terms of this window's own method box.
    wanted.power.samplingHint = "choose Sampled as the method";
    // Left at its default for an exact count, whatever the disabled samples box holds.
    if (sampled) wanted.power.samples = m_samples->value();
    wanted.power.seed = static_cast<std::uint64_t>(m_seed->value());
    // Equal work alone is not enough: the request must also hold the very council object now
    // shown. Without this test, a signal that changes nothing that matters would throw away the
    // numbers and start again.
    if (m_request && SameCouncilWork(*m_request, wanted) && m_request->council == m_council) return;
    m_request = std::move(wanted);
    start();
}

// Needs m_request to be set. Ends the former count, clears what it showed, then shows a kept study
// or follows a new one.
void CouncilWindow::start() {
    // Steps of the former count may already wait in the event queue, where cancelling does not
    // reach them; they carry the old number, and show() drops them.
    ++m_generation;
    m_poll.stop();
    m_following.cancel();
    // Numbers of another rule or method are not shown beside these controls.
    m_shown.reset();
    m_members->showPower(std::nullopt);
    ClearChart(m_chart->chart());
    // A copy, as the callback below keeps it while m_request may be replaced or cleared.
    const CouncilRequest request = *m_request;
    const std::uint64_t generation = m_generation;
    // The work is a 64-bit number and the bar takes an int: work of 3,000,000,000 gives a bar that
    // ends at 2,147,483,647.
    m_work = static_cast<int>(
        std::min<std::int64_t>(CouncilWork(request), std::numeric_limits<int>::max()));
    m_done->setRange(0, m_work);
    m_done->setValue(0);
    // A study already finished is shown as whole straight away, with no polling and with Cancel
    // left disabled.
    if (const std::optional<CouncilStudy> kept = m_keeper.finished(request)) {
        show(generation, *kept, true);
        return;
    }
    showStatus(QStringLiteral("Counting the power %1...")
                   .arg(FromUtf8(DecisionRuleInWords(request.power.rule))));
    m_cancel->setEnabled(true);
    // The callback touches no widget. It copies the study, which it gets only by reference, and
    // decides whether this is the last step.
    m_following = m_keeper.follow(request, [this, generation, request](const CouncilStudy& study) {
        auto shown = std::make_shared<const CouncilStudy>(study);
        // The last step holds the laboratory, or there is none to wait for.
        const bool whole = study.rules.has_value() ||
                           !std::holds_alternative<CouncilPower>(study.power) ||
                           request.council->proposalCount() == 0;
        // Queued to this window, so show() runs from the event loop of the window's thread,
        // whichever thread the callback is called in, and is dropped if the window is gone by
        // then.
        QMetaObject::invokeMethod(
            this, [this, generation, shown, whole] { show(generation, *shown, whole); },
            Qt::QueuedConnection);
    });
    m_poll.start();
}

// Takes one step of a study; a later step of the same count replaces what an earlier one showed.
// whole marks the last step, after which the bar is full and Cancel is off.
void CouncilWindow::show(std::uint64_t generation, const CouncilStudy& study, bool whole) {
    // The step belongs to a count that was replaced or cancelled since it was queued.
    if (generation != m_generation) return;
    m_shown = study;
    QStringList findings;
    // The study holds either a power or the reason there is none. In the second case the table and
    // the chart are emptied, so that no older numbers stand beside the message.
    if (const auto* power = std::get_if<CouncilPower>(&study.power)) {
        findings << QStringLiteral("%1, %2.").arg(
            MethodInWords(*power), FromUtf8(DecisionRuleInWords(m_request->power.rule)));
        showPower(*power);
    } else {
        const NoPower& none = std::get<NoPower>(study.power);
        m_members->showPower(std::nullopt);
        ClearChart(m_chart->chart());
        // The example in the message is a signed byte wrapping round: 200 - 256 = -56.
        findings << (none.negativeWeight
                         ? QStringLiteral("No power: a weight is negative, as the negotiation "
                                          "stores a weight beyond 127 (200 counts as -56).")
                         : FromUtf8(none.message));
    }
    // The laboratory comes with a later step than the power, or not at all; the findings on
    // trading are then simply left out. The orders within it may be missing too.
    if (study.rules && study.rules->laboratory) {
        const RulesLaboratory& lab = *study.rules->laboratory;
        const LaboratoryNames names(*m_council);
        findings << FromUtf8(ParadoxSentence(names, lab));
        if (lab.orders) findings << FromUtf8(PathDependenceSentence(*lab.orders));
        m_trading->showLaboratory(names, *m_council, lab, std::nullopt);
    }
    ShowFindings(*m_status, findings);
    if (whole) {
        m_poll.stop();
        m_done->setRange(0, m_work);
        // ShowSamplesDone() stops one short of the end, so the last step has to fill the bar
        // itself.
        m_done->setValue(m_work);
        m_cancel->setEnabled(false);
        m_following.cancel();
    }
    emit studyShown(whole);
}

void CouncilWindow::showPower(const CouncilPower& power) {
    m_members->showPower(power);
    const bool sampled = power.method == PowerMethod::Sampled;
    // An exact count has no intervals, so both columns are hidden; they come back with the next
    // sampled one.
    m_table->setColumnHidden(MembersModel::BanzhafInterval, !sampled);
    m_table->setColumnHidden(MembersModel::ShapleyShubikInterval, !sampled);
    ShowPowerChart(*m_chart, m_council, power);
}

void CouncilWindow::showStatus(const QString& text) { ShowFindings(*m_status, {text}); }

// Does nothing unless a count is under way. If a first step has already been shown, its numbers
// stay in the table and in m_shown; only the status and the bar are set back.
void CouncilWindow::CancelClick() {
    if (!m_following.following()) return;
    // As in start(), this makes show() drop the steps that are already queued.
    ++m_generation;
    m_poll.stop();
    m_following.cancel();
    m_cancel->setEnabled(false);
    m_done->setRange(0, m_work);
    m_done->setValue(0);
    // The same settings count again once something changes; until then nothing is under way.
    m_request.reset();
    showStatus(QStringLiteral("Cancelled: change the rule or the method to count again."));
    emit countCancelled();
}

// Gathers what the window shows into the form that the page and the files take. Needs a council,
// which both callers check for first. Before the first step arrives, or when the study gives no
// power, the power stays empty.
CouncilResult CouncilWindow::shownResult() const {
    CouncilResult result;
    result.council = *m_council;
    result.decision = m_request ? m_request->power.rule : DecisionRule{};
    result.powerAsked = true;
    // Trading is only asked for when there are proposals, as with the Trading tab.
    result.rulesAsked = m_council->proposalCount() > 0;
    if (m_shown) {
        if (const auto* power = std::get_if<CouncilPower>(&m_shown->power)) result.power = *power;
        result.rules = m_shown->rules;
    }
    return result;
}

// Writes the three files from one result. The page is drawn before WriteExport() is called, so a
// page that cannot be drawn leaves the folder as it was.
void CouncilWindow::ExportClick() {
    if (!m_council) return;
    const QString folder = m_messages.chooseFile(
        FileChoice::Folder, QStringLiteral("Export the council to"), QString());
    // No folder was chosen, so there is nothing to do and nothing to say.
    if (folder.isEmpty()) return;
    const std::filesystem::path place = LocalPath(folder);
    // Taken once, after the folder is chosen, so that the three files describe the same moment
    // even if a count is still going on.
    const CouncilResult result = shownResult();
    const std::optional<QByteArray> page = ReportPdf({CouncilPage(result, m_source)});
    if (!page) {
        m_messages.error(QStringLiteral("Nothing was exported: the page could not be drawn."));
        return;
    }
    std::ostringstream json;
    WriteCouncilJson(json, result);
    json << '\n';
    // Without a power the members' file gets a null pointer in its place.
    std::vector<FileToWrite> files{
        {place / "members.csv",
         CouncilMembersCsv(*m_council, result.power ? &*result.power : nullptr)},
        {place / "council.json", json.str()},
        {place / "council.pdf", page->toStdString()}};
    const SaveResult exported = WriteExport(place, files);
    if (!exported.ok) {
        m_messages.error(FromUtf8(exported.error));
        return;
    }
    m_messages.inform(QStringLiteral("The council was exported to %1:\nmembers.csv, "
                                     "council.json and council.pdf.")
                          .arg(folder));
}

void CouncilWindow::PrintClick() {
    if (!m_council) return;
    // The page is made inside the second function, from what the window shows when PrintReport()
    // asks for it. Only a printer that did not start gives a message here; the other outcomes pass
    // in silence.
    const Printed printed =
        PrintReport([this](QPrinter& printer) { return m_messages.choosePrinter(printer); },
                    [this] { return QList<ReportPage>{CouncilPage(shownResult(), m_source)}; });
    if (printed == Printed::DidNotStart)
        m_messages.error(QStringLiteral("The printer did not start; nothing was printed."));
}

} // namespace concordix
