#include "windows/results/results_window.h"

#include "session/csv_export.h"
#include "session/data_session.h"
#include "session/run_story.h"
#include "windows/common/fitting.h"
#include "windows/common/handler_guard.h"
#include "windows/common/window_parts.h"
#include "windows/grid/string_grid.h"
#include "windows/report/report_study.h"
#include "windows/results/first_opinions_bar.h"
#include "windows/results/run_views.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace concordix {

namespace {

const QString TiedVoteNote =
    QStringLiteral("Tied vote: accepted, and no lobby counts as opposed to it");

// The least width at which the charts go beside the tables.
inline constexpr int ChartsBesideWidth = 420;

// Shows a table of a run whole, its decisions standing out on the accepted row.
void ShowResultTable(StringGrid& grid, const TextGrid& table, const ResultSummary& summary,
                     int lobbyCount, int proposalCount) {
    // The grid keeps its own default width for the proposals' columns.
    TextGrid shown = table;
    shown.setDefaultColumnWidth(grid.contents().defaultColumnWidth());
    grid.setContents(shown);
    // Every cell shows: where room runs short the window scrolls, not the table.
    FitTable(grid, TableFit::Whole);
    // The yellow text stays readable on both fills.
    grid.clearCellFills();
    grid.clearCellNotes();
    const int acceptedRow = lobbyCount + 1;
    for (int j = 1; j <= proposalCount; ++j) {
        grid.setCellFill(j, acceptedRow, summary.accepted(j) ? AcceptedFill : RejectedFill);
        if (summary.vote[j] == 0) grid.setCellNote(j, acceptedRow, TiedVoteNote);
    }
}

// A results table, named for screen readers after its label, its rows as low
// as their text: two tables of eight lobbies fit one above the other on a
// screen 768 pixels high.
StringGrid* ResultGrid(QWidget* parent, const QString& objectName,
                       const StringGrid::Colours& colours, const QLabel& label) {
    auto* grid = new StringGrid(objectName, colours, parent);
    grid->setDefaultColumnWidth(45);
    grid->verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->minimumSectionSize());
    grid->setAccessibleName(label.text());
    if (auto* table = grid->findChild<QAbstractItemView*>()) table->setAccessibleName(label.text());
    return grid;
}

// A read-only box named after its label, for screen readers.
QLineEdit* CounterBox(QWidget* parent, const QString& objectName, QLabel* label) {
    QLineEdit* box = MakeEdit(parent, objectName);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setAccessibleName(label->text());
    // Room for the largest counts without taking the title's.
    box->setMaximumWidth(10 * box->fontMetrics().averageCharWidth());
    label->setBuddy(box);
    return box;
}

} // namespace

TResult_2::TResult_2(const DataSession& session, StudyKeeper& studies, Messages& messages)
    : Form(messages, Placement::Centred), m_session(session), m_studies(studies) {
    setObjectName(QStringLiteral("Result_2"));
    setWindowTitle(QStringLiteral("Result_2"));
    SetBackground(this, Colour::Silver);
    QWidget* body = ScrollingBody(this);

    QLabel* Label1 = MakeLabel(body, QStringLiteral("Label1"),
                               QStringLiteral("Negociations Results "), Colour::Navy, true, 14);
    QFrame* counterPanel = MakePanel(body, QStringLiteral("Panel1"));
    SetBackground(counterPanel, Colour::Black);
    counterPanel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    QLabel* Label4 = MakeLabel(counterPanel, QStringLiteral("Label4"),
                               QStringLiteral("Negociations Number"), Colour::Yellow, true);
    QLabel* Label5 = MakeLabel(body, QStringLiteral("Label5"), QStringLiteral("Failure Number"),
                               Colour::Navy, true);
    EdNbNeg = CounterBox(counterPanel, QStringLiteral("EdNbNeg"), Label4);
    EdEchecs = CounterBox(body, QStringLiteral("EdEchecs"), Label5);
    LLive = MakeLabel(body, QStringLiteral("LLive"),
                      QStringLiteral("Live: these results follow the data windows' grids as "
                                     "they are edited; nothing is committed."),
                      Colour::Purple, true);
    WrapLabel(*LLive);
    LLive->hide();

    m_views = new QTabWidget(body);
    m_views->setObjectName(QStringLiteral("RunViews"));
    m_views->setAccessibleName(QStringLiteral("Views of the run"));
    m_views->tabBar()->setAccessibleName(m_views->accessibleName());
    m_tablesPage = new QWidget(m_views);
    m_tablesPage->setObjectName(QStringLiteral("BeforeAndAfter"));
    QLabel* Label2 = MakeLabel(m_tablesPage, QStringLiteral("Label2"), QStringLiteral("Before"),
                               Colour::Navy, true, 4);
    QLabel* Label3 = MakeLabel(m_tablesPage, QStringLiteral("Label3"), QStringLiteral("After"),
                               Colour::Purple, true, 4);
    SG_Avant = ResultGrid(m_tablesPage, QStringLiteral("SG_Avant"),
                          {Colour::Teal, Colour::Navy, Colour::Yellow, Colour::Yellow}, *Label2);
    SG_Apres = ResultGrid(m_tablesPage, QStringLiteral("SG_Apres"),
                          {Colour::Olive, Colour::Purple, Colour::Yellow, Colour::Yellow}, *Label3);
    m_firstOpinions = new FirstOpinionsBar(m_tablesPage);
    m_views->addTab(m_tablesPage, QStringLiteral("Before and After"));

    // Tab follows the order in which the controls are made, as they are placed.
    BAnalysis = MakeButton(this, QStringLiteral("BAnalysis"), QStringLiteral("Analysis..."));
    BExport = MakeButton(this, QStringLiteral("BExport"), QStringLiteral("Export..."));
    BPrint = MakeButton(this, QStringLiteral("BPrint"), QStringLiteral("Print..."));
    Button1 = MakeButton(this, QStringLiteral("Button1"), QStringLiteral("Close"));

    auto* counterLayout = new QHBoxLayout(counterPanel);
    counterLayout->setContentsMargins(6, 3, 6, 3);
    counterLayout->addWidget(Label4);
    counterLayout->addWidget(EdNbNeg);
    // The title and the counters on one line, so that the tables have the height.
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(Label1);
    titleRow->addStretch();
    titleRow->addWidget(counterPanel);
    titleRow->addSpacing(16);
    titleRow->addWidget(Label5);
    titleRow->addWidget(EdEchecs);

    // The tables one above the other, each whole; the charts beside them
    // where the window has room (arrangeViews), on a page of their own otherwise.
    m_tableColumn = new QVBoxLayout;
    m_tableColumn->addWidget(Label2);
    m_tableColumn->addWidget(SG_Avant);
    m_tableColumn->addWidget(Label3);
    m_tableColumn->addWidget(SG_Apres);
    m_tableColumn->addWidget(m_firstOpinions);
    m_tableColumn->addStretch();
    m_tablesRow = new QHBoxLayout(m_tablesPage);
    m_tablesRow->setContentsMargins(6, 6, 6, 6);
    m_tablesRow->addLayout(m_tableColumn);
    m_tablesRow->addStretch();

    auto* layout = new QVBoxLayout(body);
    layout->addLayout(titleRow);
    layout->addWidget(LLive);
    layout->addWidget(m_views, 1);

    // The buttons stay in sight below the views, whatever scrolls.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(9, 0, 9, 9);
    buttons->addStretch();
    buttons->addWidget(BAnalysis);
    buttons->addWidget(BExport);
    buttons->addWidget(BPrint);
    buttons->addWidget(Button1);
    static_cast<QVBoxLayout*>(this->layout())->addLayout(buttons);

    ConnectGuarded(Button1, &QPushButton::clicked, this, m_messages, [this] { Button1Click(); });
    ConnectGuarded(BExport, &QPushButton::clicked, this, m_messages, [this] { ExportClick(); });
    ConnectGuarded(BPrint, &QPushButton::clicked, this, m_messages, [this] { BPrintClick(); });
    ConnectGuarded(BAnalysis, &QPushButton::clicked, this, m_messages,
                   [this] { BAnalysisClick(); });
    connect(m_firstOpinions, &FirstOpinionsBar::welfareRequested, this,
            &TResult_2::welfareRequested);
    resize(1245, 881);
}

void TResult_2::FormShow() {
    if (m_charts == nullptr) buildRunViews();
}

void TResult_2::buildRunViews() {
    m_charts = new RunCharts(m_views);
    m_log = new ExchangeLogTable(m_views);
    m_views->addTab(m_log, QStringLiteral("Exchanges"));
    // Made last, reached after the tables and before the buttons.
    SetTabOrder({SG_Apres, m_firstOpinions->welfareButton(),
                 findChild<QWidget*>(QStringLiteral("SatisfactionChart")),
                 findChild<QWidget*>(QStringLiteral("ProgressChart")),
                 findChild<QWidget*>(QStringLiteral("ExchangeLog")), BAnalysis});
    arrangeViews();
}

void TResult_2::resizeEvent(QResizeEvent* event) {
    Form::resizeEvent(event);
    arrangeViews();
}

// Decided by the window's width, which the arrangement does not change, so
// that it never flips back and forth; a wide table (long names, ten
// proposals) never squeezes the charts out of sight.
void TResult_2::arrangeViews() {
    if (m_charts == nullptr) return;
    m_tableColumn->invalidate(); // the tables were sized since the layout last looked
    const bool beside = width() - m_tableColumn->sizeHint().width() >= ChartsBesideWidth;
    const int chartsPage = m_views->indexOf(m_charts);
    if (beside && m_tablesRow->indexOf(m_charts) < 0) {
        if (chartsPage >= 0) m_views->removeTab(chartsPage);
        delete m_tablesRow->takeAt(m_tablesRow->count() - 1); // the stretch
        m_tablesRow->addWidget(m_charts, 1);
        m_charts->show();
    } else if (!beside && chartsPage < 0) {
        if (m_tablesRow->indexOf(m_charts) >= 0) {
            m_tablesRow->removeWidget(m_charts);
            m_tablesRow->addStretch();
        }
        m_views->insertTab(1, m_charts, QStringLiteral("Charts"));
    }
}

void TResult_2::FormActivate() {
    if (!m_showsLiveRun) showSessionRun();
}

void TResult_2::showSessionRun() {
    const auto& latest = m_session.latestRun();
    // Before the first run: the tables of no data.
    showRecord(latest ? latest : RecordSilentRun(DataTable{}, {}));
}

void TResult_2::showLiveRun(std::shared_ptr<const RunRecord> run) {
    m_showsLiveRun = true;
    LLive->show();
    showRecord(std::move(run));
}

void TResult_2::followSession() {
    m_showsLiveRun = false;
    LLive->hide();
    showSessionRun();
}

void TResult_2::showRecord(std::shared_ptr<const RunRecord> record) {
    m_shown = std::move(record);
    const RunRecord& shown = *m_shown;
    const int lobbies = shown.data.lobbyCount;
    const int proposals = shown.data.proposalCount;
    ShowResultTable(*SG_Avant, shown.beforeTable, shown.before, lobbies, proposals);
    ShowResultTable(*SG_Apres, shown.afterTable, shown.after, lobbies, proposals);
    EdNbNeg->setText(QString::number(shown.run.ExchangeCount));
    EdEchecs->setText(QString::number(shown.run.FailureCount));
    m_firstOpinions->showLine(FromUtf8(FirstOpinionsLine(RunNames::Of(shown.run), shown.welfare)));
    if (m_charts == nullptr) buildRunViews();
    m_charts->showRun(shown);
    m_log->showLog(shown);
    arrangeViews();
}

void TResult_2::Button1Click() { close(); }

void TResult_2::BAnalysisClick() { emit analysisRequested(); }

void TResult_2::ExportClick() {
    const QString folder = m_messages.chooseFile(
        FileChoice::Folder, QStringLiteral("Export the results to"), QString());
    if (folder.isEmpty()) return;
    analyzeShownRun(QStringLiteral("Export"), [this, folder](const RunRecord& record,
                                                             const RunAnalysis& analysis) {
        const std::filesystem::path place = LocalPath(folder);
        auto made = ExportFiles(place, record, analysis);
        if (const QString* problem = std::get_if<QString>(&made)) {
            m_messages.error(*problem);
            return;
        }
        const auto& files = std::get<std::vector<FileToWrite>>(made);
        bool waited = false;
        const SaveResult exported =
            WriteExport(place, files, [this, &waited](const std::string& text) {
                waited = true;
                emit exportWaiting(FromUtf8(text));
            });
        if (!exported.ok) {
            m_messages.error(FromUtf8(exported.error));
            return;
        }
        QStringList names;
        for (const FileToWrite& file : files) names << FromUtf8(file.name.filename().string());
        const QString last = names.takeLast();
        QString text = QStringLiteral("The results were exported to %1:\n%2 and %3.")
                           .arg(folder, names.join(QStringLiteral(", ")), last);
        if (waited)
            text += QStringLiteral("\nThe export first waited for another export into "
                                   "that folder to finish.");
        m_messages.inform(text);
    });
}

void TResult_2::BPrintClick() {
    analyzeShownRun(
        QStringLiteral("Print"), [this](const RunRecord& record, const RunAnalysis& analysis) {
            const Printed printed =
                PrintReport([this](QPrinter& printer) { return m_messages.choosePrinter(printer); },
                            [&] { return ReportPages(record, analysis); });
            // A printer that took nothing says so, instead of reporting nothing at all.
            if (printed == Printed::DidNotStart) {
                m_messages.error(
                    QStringLiteral("Nothing was printed: the printer could not be started."));
            }
        });
}

void TResult_2::setRobustnessStudy(std::function<RobustnessStudy()> study) {
    m_robustnessStudy = std::move(study);
}

void TResult_2::analyzeShownRun(const QString& title,
                                std::function<void(const RunRecord&, const RunAnalysis&)> next) {
    // One report at a time: the one under way is shown again.
    if (auto* waiting = findChild<StudyDialog*>()) {
        BringToFront(*waiting);
        return;
    }
    // The run shown now, whatever the window shows once the study is done.
    std::shared_ptr<const RunRecord> shown = m_shown;
    WithStudy(*this, title, m_studies, shown, m_robustnessStudy(), m_messages,
              [shown, next](const RunAnalysis& report) { next(*shown, report); });
}

} // namespace concordix
