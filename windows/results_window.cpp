/*
 * Builds the window that shows a negotiation as two result tables, Before and After, with its
 * counters, charts and exchange log below, and exports it as CSV files. The constructor lays out
 * the widgets without any results in them. FormActivate then fills them from m_state, so the
 * screen is as recent as the last activation. Export works from m_state too and does not read the
 * widgets.
 */
#include "results_window.h"

#include "csv_export.h"
#include "handler_guard.h"
#include "result_table.h"
#include "run_views.h"
#include "string_grid.h"
#include "window_parts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace concordix {

namespace {

// BuildResultTable fills a copy of the grid's contents, which then goes back in one piece. Both
// tables take this path and differ in their opinions, last column width and label.
void ShowResultTable(NegotiationState& state, StringGrid& grid, const OpinionMatrix& opinions,
                     int lastColumnWidth, std::string_view acceptedLabel) {
    TextGrid table = grid.contents();
    BuildResultTable(state, table, opinions, lastColumnWidth, acceptedLabel);
    grid.setContents(table);
    // Decisions stand out on the accepted row; the yellow text stays readable on both fills.
    grid.clearCellFills();
    // With 5 lobbies the decisions are on row 6. Cells are addressed column first, so j runs over
    // the proposals.
    const int acceptedRow = state.LobbyCount + 1;
    for (int j = 1; j <= state.ProposalCount; ++j) {
        // This compares the text that BuildResultTable wrote, so the word must stay the same in
        // both places. Any other text, an empty cell included, gets the rejected fill.
        grid.setCellFill(j, acceptedRow,
                         table.cell(j, acceptedRow) == "YES" ? AcceptedFill : RejectedFill);
    }
}

QLineEdit* CounterBox(QWidget* parent, const QString& objectName) {
    QLineEdit* box = MakeEdit(parent, objectName);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    return box;
}

} // namespace

TResult_2::TResult_2(NegotiationState& state, Messages& messages) : Form(messages), m_state(state) {
    setObjectName(QStringLiteral("Result_2"));
    setWindowTitle(QStringLiteral("Result_2"));
    SetBackground(this, Colour::Silver);

    const StringGrid::Colours before{Colour::Teal, Colour::Navy, Colour::Yellow, Colour::Yellow};
    const StringGrid::Colours after{Colour::Olive, Colour::Purple, Colour::Yellow, Colour::Yellow};
    SG_Avant = new StringGrid(QStringLiteral("SG_Avant"), before, this);
    SG_Apres = new StringGrid(QStringLiteral("SG_Apres"), after, this);
    SG_Avant->setDefaultColumnWidth(45);
    SG_Apres->setDefaultColumnWidth(45);
    EdNbNeg = CounterBox(this, QStringLiteral("EdNbNeg"));
    EdEchecs = CounterBox(this, QStringLiteral("EdEchecs"));
    Button1 = MakeButton(this, QStringLiteral("Button1"), QStringLiteral("Close"));
    BExport = MakeButton(this, QStringLiteral("BExport"), QStringLiteral("Export..."));
    m_charts = new RunCharts(this);
    m_log = new ExchangeLogTable(this);

    QLabel* Label1 = MakeLabel(this, QStringLiteral("Label1"),
                               QStringLiteral("Negociations Results "), Colour::Navy, true, 14);
    Label1->setAlignment(Qt::AlignCenter);

    auto* tables = new QGridLayout;
    tables->addWidget(
        MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("Before"), Colour::Navy, true, 4),
        0, 0);
    tables->addWidget(
        MakeLabel(this, QStringLiteral("Label3"), QStringLiteral("After"), Colour::Purple, true, 4),
        0, 1);
    tables->addWidget(SG_Avant, 1, 0);
    tables->addWidget(SG_Apres, 1, 1);

    QFrame* counterPanel = MakePanel(this, QStringLiteral("Panel1"));
    SetBackground(counterPanel, Colour::Black);
    auto* counterLayout = new QHBoxLayout(counterPanel);
    counterLayout->addWidget(MakeLabel(counterPanel, QStringLiteral("Label4"),
                                       QStringLiteral("Negociations Number"), Colour::Yellow,
                                       true));
    // The box was made as a child of the window. Adding it to the panel's layout moves it under
    // the panel.
    counterLayout->addWidget(EdNbNeg);

    auto* counters = new QHBoxLayout;
    counters->addWidget(counterPanel);
    counters->addSpacing(32);
    counters->addWidget(MakeLabel(this, QStringLiteral("Label5"), QStringLiteral("Failure Number"),
                                  Colour::Navy, true));
    counters->addWidget(EdEchecs);
    counters->addStretch();
    counters->addWidget(BExport);
    counters->addWidget(Button1);

    auto* runViews = new QHBoxLayout;
    // Stretch factors share the width three to two: of 1000 pixels the charts get about 600 and
    // the log about 400.
    runViews->addWidget(m_charts, 3);
    runViews->addWidget(m_log, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    // The tables and the run views have the same stretch, so spare height is split between them
    // while the title and counters keep theirs.
    layout->addLayout(tables, 1);
    layout->addLayout(counters);
    layout->addLayout(runViews, 1);

    ConnectGuarded(Button1, &QPushButton::clicked, this, m_messages, [this] { Button1Click(); });
    // ExportClick reports a failure by throwing, and Qt does not support exceptions that leave a
    // slot, hence the guarded connection.
    ConnectGuarded(BExport, &QPushButton::clicked, this, m_messages, [this] { ExportClick(); });
    resize(1245, 881);
}

// Each call refills everything, with no check for what has changed. After shows BestOpinion, which
// need not be the state after the last exchange.
void TResult_2::FormActivate() {
    ShowResultTable(m_state, *SG_Avant, m_state.InitialOpinion, BeforeLastColumnWidth,
                    BeforeAcceptedLabel);
    ShowResultTable(m_state, *SG_Apres, m_state.BestOpinion, AfterLastColumnWidth,
                    AfterAcceptedLabel);
    EdNbNeg->setText(QString::number(m_state.ExchangeCount));
    EdEchecs->setText(QString::number(m_state.FailureCount));
    m_charts->showRun(m_state);
    m_log->showLog(m_state.Log);
}

void TResult_2::Button1Click() { close(); }

void TResult_2::ExportClick() {
    const QString folder = m_messages.chooseFile(
        FileChoice::Folder, QStringLiteral("Export the results to"), QString());
    // No folder chosen means nothing is written and no message appears.
    if (folder.isEmpty()) return;
    const SaveResult exported = WriteCsvExport(LocalPath(folder), m_state);
    // The exception skips the message below, so success is announced only when the writer returned
    // ok.
    if (!exported.ok) throw InputError(FromUtf8(exported.error));
    // One call with all the arguments replaces the markers in a single pass, so a folder named
    // "50%2" is not itself filled in.
    m_messages.inform(QStringLiteral("The results were exported to %1:\n%2, %3 and %4.")
                          .arg(folder, BeforeCsvName, AfterCsvName, LogCsvName));
}

} // namespace concordix
