#include "results_window.h"

#include "data_session.h"
#include "handler_guard.h"
#include "report_study.h"
#include "result_table.h"
#include "run_views.h"
#include "string_grid.h"
#include "window_parts.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace concordix {

namespace {

const QString TiedVoteNote =
    QStringLiteral("Tied vote: accepted, and no lobby counts as opposed to it");

// The least width at which the charts and the counters go beside the tables.
inline constexpr int ChartsBesideWidth = 420;

// Sizes grid to show every cell, its headers included, so that where room
// runs short the window scrolls, not the table.
void ShowWhole(StringGrid& grid) {
    // A table view shows no scroll bar only with a pixel to spare beyond its last cell.
    grid.setFixedSize(grid.sizeHint() + QSize(1, 1));
}

// Shows a table of a run whole, its decisions standing out on the accepted row.
void ShowResultTable(StringGrid& grid, const TextGrid& table, const ResultSummary& summary,
                     int lobbyCount, int proposalCount) {
    // The grid keeps its own default width for the proposals' columns.
    TextGrid shown = table;
    shown.setDefaultColumnWidth(grid.contents().defaultColumnWidth());
    grid.setContents(shown);
    ShowWhole(grid);
    // The yellow text stays readable on both fills.
    grid.clearCellFills();
    grid.clearCellNotes();
    const int acceptedRow = lobbyCount + 1;
    for (int j = 1; j <= proposalCount; ++j) {
        grid.setCellFill(j, acceptedRow, summary.accepted(j) ? AcceptedFill : RejectedFill);
        if (summary.vote[j] == 0) grid.setCellNote(j, acceptedRow, TiedVoteNote);
    }
}

// Screen readers are shown the grid's table itself.
void NameGrid(StringGrid& grid, const QString& name) {
    grid.setAccessibleName(name);
    if (auto* table = grid.findChild<QAbstractItemView*>()) table->setAccessibleName(name);
}

// A read-only box named after its label, for screen readers.
QLineEdit* CounterBox(QWidget* parent, const QString& objectName, QLabel* label) {
    QLineEdit* box = MakeEdit(parent, objectName);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setAccessibleName(label->text());
    label->setBuddy(box);
    return box;
}

} // namespace

TResult_2::TResult_2(const DataSession& session, Messages& messages)
    : Form(messages, Placement::Centred), m_session(session) {
    setObjectName(QStringLiteral("Result_2"));
    setWindowTitle(QStringLiteral("Result_2"));
    SetBackground(this, Colour::Silver);
    QWidget* body = ScrollingBody(this);

    QLabel* Label2 =
        MakeLabel(body, QStringLiteral("Label2"), QStringLiteral("Before"), Colour::Navy, true, 4);
    QLabel* Label3 =
        MakeLabel(body, QStringLiteral("Label3"), QStringLiteral("After"), Colour::Purple, true, 4);
    const StringGrid::Colours before{Colour::Teal, Colour::Navy, Colour::Yellow, Colour::Yellow};
    const StringGrid::Colours after{Colour::Olive, Colour::Purple, Colour::Yellow, Colour::Yellow};
    SG_Avant = new StringGrid(QStringLiteral("SG_Avant"), before, body);
    SG_Apres = new StringGrid(QStringLiteral("SG_Apres"), after, body);
    SG_Avant->setDefaultColumnWidth(45);
    SG_Apres->setDefaultColumnWidth(45);
    NameGrid(*SG_Avant, Label2->text());
    NameGrid(*SG_Apres, Label3->text());

    QFrame* counterPanel = MakePanel(body, QStringLiteral("Panel1"));
    SetBackground(counterPanel, Colour::Black);
    QLabel* Label4 = MakeLabel(counterPanel, QStringLiteral("Label4"),
                               QStringLiteral("Negociations Number"), Colour::Yellow, true);
    QLabel* Label5 = MakeLabel(body, QStringLiteral("Label5"), QStringLiteral("Failure Number"),
                               Colour::Navy, true);
    EdNbNeg = CounterBox(counterPanel, QStringLiteral("EdNbNeg"), Label4);
    EdEchecs = CounterBox(body, QStringLiteral("EdEchecs"), Label5);
    Button1 = MakeButton(body, QStringLiteral("Button1"), QStringLiteral("Close"));
    BExport = MakeButton(body, QStringLiteral("BExport"), QStringLiteral("Export..."));
    BPrint = MakeButton(body, QStringLiteral("BPrint"), QStringLiteral("Print..."));
    BAnalysis = MakeButton(body, QStringLiteral("BAnalysis"), QStringLiteral("Analysis..."));
    LLive = MakeLabel(body, QStringLiteral("LLive"),
                      QStringLiteral("Live: these results follow the data windows' grids as "
                                     "they are edited; nothing is committed."),
                      Colour::Purple, true);
    LLive->setWordWrap(true);
    LLive->hide();

    QLabel* Label1 = MakeLabel(body, QStringLiteral("Label1"),
                               QStringLiteral("Negociations Results "), Colour::Navy, true, 14);
    Label1->setAlignment(Qt::AlignCenter);

    auto* counterLayout = new QHBoxLayout(counterPanel);
    counterLayout->addWidget(Label4);
    counterLayout->addWidget(EdNbNeg);
    auto* counters = new QHBoxLayout;
    counters->addWidget(counterPanel);
    counters->addSpacing(16);
    counters->addWidget(Label5);
    counters->addWidget(EdEchecs);
    counters->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BAnalysis);
    buttons->addWidget(BExport);
    buttons->addWidget(BPrint);
    buttons->addWidget(Button1);

    // The tables one above the other, each whole, and the log under them;
    // beside them the counters and the charts. The log and the charts take
    // the place of the stretches once they are built.
    m_tableColumn = new QVBoxLayout;
    m_tableColumn->addWidget(Label2);
    m_tableColumn->addWidget(SG_Avant);
    m_tableColumn->addWidget(Label3);
    m_tableColumn->addWidget(SG_Apres);
    m_tableColumn->addStretch();
    m_runColumn = new QVBoxLayout;
    m_runColumn->addLayout(counters);
    m_runColumn->addStretch(1);
    m_columns = new QHBoxLayout;
    m_columns->addLayout(m_tableColumn);
    m_columns->addLayout(m_runColumn, 1);

    auto* layout = new QVBoxLayout(body);
    layout->addWidget(Label1);
    layout->addWidget(LLive);
    layout->addLayout(m_columns, 1);

    // The buttons stay in sight below the scrolling tables and charts.
    auto* buttonBar = static_cast<QVBoxLayout*>(this->layout());
    buttons->setContentsMargins(9, 4, 9, 9);
    buttonBar->addLayout(buttons);

    SetTabOrder({EdEchecs, BAnalysis, BExport, BPrint, Button1});

    ConnectGuarded(Button1, &QPushButton::clicked, this, m_messages, [this] { Button1Click(); });
    ConnectGuarded(BExport, &QPushButton::clicked, this, m_messages, [this] { ExportClick(); });
    ConnectGuarded(BPrint, &QPushButton::clicked, this, m_messages, [this] { BPrintClick(); });
    ConnectGuarded(BAnalysis, &QPushButton::clicked, this, m_messages,
                   [this] { BAnalysisClick(); });
    resize(1245, 881);
}

void TResult_2::FormShow() {
    if (m_charts == nullptr) buildRunViews();
}

void TResult_2::buildRunViews() {
    QWidget* body = SG_Avant->parentWidget();
    m_charts = new RunCharts(body);
    m_log = new ExchangeLogTable(body);
    // Room for a few exchanges even where the tables take the height.
    m_log->setMinimumHeight(180);
    // Each in place of its column's stretch.
    delete m_runColumn->takeAt(1);
    m_runColumn->insertWidget(1, m_charts, 1);
    delete m_tableColumn->takeAt(m_tableColumn->count() - 1);
    m_tableColumn->addWidget(m_log, 1);
}

void TResult_2::resizeEvent(QResizeEvent* event) {
    Form::resizeEvent(event);
    arrangeColumns();
}

// Decided by the window's width, which the arrangement does not change, so
// that it never flips back and forth; a wide table (long names, ten
// proposals) never pushes the charts out of sight.
void TResult_2::arrangeColumns() {
    m_tableColumn->invalidate(); // the tables were sized since the layout last looked
    const int room = width() - m_tableColumn->sizeHint().width();
    m_columns->setDirection(room >= ChartsBesideWidth ? QBoxLayout::LeftToRight
                                                      : QBoxLayout::TopToBottom);
}

void TResult_2::FormActivate() {
    if (!m_showsLiveRun) showStateRun();
}

void TResult_2::showStateRun() {
    const auto& latest = m_session.latestRun();
    // Before the first run: the tables of no data.
    showRecord(latest ? latest : RecordFinishedRun(NegotiationState{}, DataTable{}, {}));
    emit stateRunShown();
}

void TResult_2::showLiveRun(const NegotiationState& run) {
    m_showsLiveRun = true;
    LLive->show();
    showRecord(RecordFinishedRun(run, RunData(run), {}));
}

void TResult_2::followState() {
    m_showsLiveRun = false;
    LLive->hide();
    showStateRun();
}

void TResult_2::showRecord(std::shared_ptr<const RunRecord> record) {
    m_shown = std::move(record);
    const RunRecord& shown = *m_shown;
    const NegotiationState& run = shown.run;
    ShowResultTable(*SG_Avant, shown.beforeTable, shown.before, run.LobbyCount, run.ProposalCount);
    ShowResultTable(*SG_Apres, shown.afterTable, shown.after, run.LobbyCount, run.ProposalCount);
    EdNbNeg->setText(QString::number(run.ExchangeCount));
    EdEchecs->setText(QString::number(run.FailureCount));
    if (m_charts == nullptr) buildRunViews();
    m_charts->showRun(run, shown.before, shown.after);
    m_log->showLog(run, shown.welfare);
    arrangeColumns();
}

void TResult_2::Button1Click() { close(); }

void TResult_2::BAnalysisClick() { emit analysisRequested(); }

void TResult_2::ExportClick() {
    const QString folder = m_messages.chooseFile(
        FileChoice::Folder, QStringLiteral("Export the results to"), QString());
    if (folder.isEmpty()) return;
    analyzeShownRun(QStringLiteral("Export"), [this, folder](const NegotiationState& run,
                                                             const RunAnalysis& analysis) {
        const std::vector<FileToWrite> files = ExportFiles(LocalPath(folder), run, analysis);
        const SaveResult exported = ReplaceFiles(files);
        if (!exported.ok) {
            m_messages.error(FromUtf8(exported.error));
            return;
        }
        QStringList names;
        for (const FileToWrite& file : files) names << FromUtf8(file.name.filename().string());
        const QString last = names.takeLast();
        m_messages.inform(QStringLiteral("The results were exported to %1:\n%2 and %3.")
                              .arg(folder, names.join(QStringLiteral(", ")), last));
    });
}

void TResult_2::BPrintClick() {
    analyzeShownRun(
        QStringLiteral("Print"), [this](const NegotiationState& run, const RunAnalysis& analysis) {
            PrintReport([this](QPrinter& printer) { return m_messages.choosePrinter(printer); },
                        [&] { return ReportPages(run, analysis); });
        });
}

void TResult_2::setRobustnessStudy(std::function<RobustnessStudy()> study) {
    m_robustnessStudy = std::move(study);
}

void TResult_2::analyzeShownRun(
    const QString& title, std::function<void(const NegotiationState&, const RunAnalysis&)> next) {
    // One report at a time: the one under way is shown again.
    if (auto* waiting = findChild<StudyDialog*>()) {
        BringToFront(*waiting);
        return;
    }
    // The run shown now, whatever the window shows once the study is done.
    std::shared_ptr<const RunRecord> shown = m_shown;
    WithStudy(*this, title, m_studies, shown->data, m_robustnessStudy(), m_messages,
              [shown, next](const RobustnessPart& study) {
                  next(shown->run, AnalyzeEverything(shown->run, shown->data, study));
              });
}

} // namespace concordix
