/*
 * Lets the user load a data file into two grids, one for opinions and one for weights, change
 * single cells and run the negotiation on what the grids hold. Reading commits the file's table to
 * the shared NegotiationState and then fills the grids from it. A click on a cell sets which grid
 * and cell the edit box Fen1 writes to, and such edits stay in the grids until Compute reads them
 * back and commits them. The window passes itself to the run, whose progress, score and notices
 * are shown by the last three methods.
 */
#include "read_edit_window.h"

#include "data_file.h"
#include "grid_input.h"
#include "handler_guard.h"
#include "results_window.h"
#include "simulation.h"
#include "string_grid.h"
#include "window_parts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <variant>

namespace concordix {

TTabpoids::TTabpoids(NegotiationState& state, Messages& messages) : Form(messages), m_state(state) {
    setObjectName(QStringLiteral("Tabpoids"));
    setWindowTitle(QStringLiteral("READ and EDIT Data"));

    FileName = MakeEdit(this, QStringLiteral("FileName"));
    BBrowse = MakeButton(this, QStringLiteral("BBrowse"), QStringLiteral("Browse..."));
    Buttread = MakeButton(this, QStringLiteral("Buttread"), QStringLiteral("Read File"));
    SGNeg = new StringGrid(QStringLiteral("SGNeg"), {Colour::Aqua, Colour::ButtonFace}, this);
    SGNeg->setDefaultColumnWidth(45);
    SGWeights =
        new StringGrid(QStringLiteral("SGWeights"), {Colour::Aqua, Colour::ButtonFace}, this);
    SGWeights->setColumnWidth(0, 64);
    SGWeights->setColumnWidth(1, 75);
    // Made before its textChanged signal is connected further down, so nothing done to the edit
    // here reaches Fen1Change and writes into a grid.
    Fen1 = MakeEdit(this, QStringLiteral("Fen1"), QStringLiteral("    ?"));
    ProgBar1 = new QProgressBar(this);
    ProgBar1->setObjectName(QStringLiteral("ProgBar1"));
    // progressChanged passes its position on unscaled, so positions are expected in 0 to 100;
    // QProgressBar ignores a value outside its range.
    ProgBar1->setRange(0, 100);
    ProgBar1->setValue(0);
    EdSat = MakeEdit(this, QStringLiteral("EdSat"));
    EdSat->setReadOnly(true);
    Button1 = MakeButton(this, QStringLiteral("Button1"), QStringLiteral("Compute"));
    ButtRes = MakeButton(this, QStringLiteral("ButtRes"), QStringLiteral("Results"));
    Button2 = MakeButton(this, QStringLiteral("Button2"), QStringLiteral("Close"));

    // The rows and the column are made without a parent; addLayout hands each to the layout it
    // joins, and the outermost belongs to the window.
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(MakeLabel(this, QStringLiteral("Label1"),
                                 QStringLiteral("Read and Edit your file"), Colour::Navy, true, 2));
    fileRow->addSpacing(24);
    fileRow->addWidget(
        MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("Data on which file ?")));
    fileRow->addWidget(FileName, 1);
    fileRow->addWidget(BBrowse);
    fileRow->addWidget(Buttread);

    auto* editColumn = new QVBoxLayout;
    editColumn->addWidget(MakeLabel(this, QStringLiteral("Label3"),
                                    QStringLiteral("To modify an entry"), QColor(), true));
    editColumn->addWidget(MakeLabel(this, QStringLiteral("Label4"),
                                    QStringLiteral("Click in the Table and type the new value")));
    editColumn->addWidget(Fen1);
    editColumn->addSpacing(16);
    editColumn->addWidget(MakeLabel(this, QStringLiteral("Label5"),
                                    QStringLiteral("Satisfaction before negotiation : ")));
    editColumn->addWidget(EdSat);
    editColumn->addWidget(ProgBar1);
    editColumn->addStretch();
    editColumn->addWidget(Button1);
    editColumn->addWidget(ButtRes);
    editColumn->addWidget(Button2);

    auto* gridRow = new QHBoxLayout;
    // Stretch 3 to 1 gives the opinions about three quarters of the width the two grids share; the
    // edit column has no stretch of its own.
    gridRow->addWidget(SGNeg, 3);
    gridRow->addWidget(SGWeights, 1);
    gridRow->addLayout(editColumn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addLayout(gridRow, 1);

    // Enter in any edit box of the window reads the file.
    for (QLineEdit* edit : {FileName, Fen1, EdSat}) {
        ConnectGuarded(edit, &QLineEdit::returnPressed, this, m_messages,
                       [this] { ButtreadClick(); });
    }
    ConnectGuarded(Buttread, &QPushButton::clicked, this, m_messages, [this] { ButtreadClick(); });
    ConnectGuarded(BBrowse, &QPushButton::clicked, this, m_messages, [this] { BrowseClick(); });
    ConnectGuarded(SGNeg, &StringGrid::mouseDown, this, m_messages, [this] { SGNegMouseDown(); });
    ConnectGuarded(SGWeights, &StringGrid::mouseDown, this, m_messages,
                   [this] { SGWeightsMouseDown(); });
    ConnectGuarded(Fen1, &QLineEdit::textChanged, this, m_messages, [this] { Fen1Change(); });
    ConnectGuarded(Button1, &QPushButton::clicked, this, m_messages, [this] { BBOKClick(); });
    ConnectGuarded(ButtRes, &QPushButton::clicked, this, m_messages, [this] { ButtResClick(); });
    ConnectGuarded(Button2, &QPushButton::clicked, this, m_messages, [this] { Button2Click(); });
}

// Keeps only the address: it must be set before ButtResClick uses it, and the window must live as
// long as this one may show it.
void TTabpoids::setResultsWindow(TResult_2& resultsWindow) { m_resultsWindow = &resultsWindow; }

// Empties the name box alone; the grids, DataFileName and the committed data stay as they were.
void TTabpoids::FormShow() { FileName->clear(); }

// Resizes the opinions only; SGWeights and the counts in m_state are not touched.
void TTabpoids::setOpinionGridSize(int rows, int columns) {
    SGNeg->setRowCount(rows);
    SGNeg->setColumnCount(columns);
}

void TTabpoids::clearScore() { EdSat->clear(); }

void TTabpoids::ButtreadClick() {
    // Lit reads DataFileName and not the edit box, so the name has to be copied first.
    DataFileName = FileName->text();
    Lit();
}

// Only fills in the name; the file is read when ButtreadClick runs. An empty choice keeps the name
// that was there.
void TTabpoids::BrowseClick() {
    const QString chosen = m_messages.chooseFile(
        FileChoice::Open, QStringLiteral("Data on which file ?"), FileName->text());
    if (!chosen.isEmpty()) FileName->setText(chosen);
}

// Passes the current counts in, then takes over those of the table that comes back. Both failure
// paths leave before the first write to m_state or the grids, so a failed read keeps the earlier
// data.
void TTabpoids::Lit() {
    const std::filesystem::path path = LocalPath(DataFileName);
    const ReadOutcome outcome = ReadDataFile(path, m_state.LobbyCount, m_state.ProposalCount);
    // A file that cannot be opened is reported here and its name cleared; other failures are
    // thrown as InputError below, and the name stays in the box.
    if (std::holds_alternative<FileNotOpened>(outcome)) {
        m_messages.inform(FromUtf8(DescribeReadFailure(path, outcome)));
        FileName->clear();
        return;
    }
    const auto* read = std::get_if<FileTable>(&outcome);
    if (read == nullptr) throw InputError(FromUtf8(DescribeReadFailure(path, outcome)));
    // Points into outcome, so it is valid only as long as that local is.
    const DataTable* table = &read->table;

    // A named file gives its own counts; a classic one was read for these.
    m_state.LobbyCount = table->lobbyCount;
    m_state.ProposalCount = table->proposalCount;
    // The counts are set before this line because the grids are then sized from them, and
    // BBOKClick later reads the grids back with the same counts.
    CommitData(m_state, *table);
    PrepareDataGrids(*SGNeg, *SGWeights, m_state.LobbyCount, m_state.ProposalCount);
    SGNeg->clearMarks();
    SGWeights->clearMarks();
    for (int i = 1; i <= m_state.LobbyCount; ++i) {
        // Whole texts, weights too: "Compute" on the grids as read must commit the file's values.
        SGWeights->setCell(1, i, FromUtf8(DisplayText(table->weight[i])));
        for (int j = 1; j <= m_state.ProposalCount; ++j) {
            // Cells are addressed column first, table entries lobby first: opinion[2][3] goes to
            // column 3, row 2. Both indices start at 1, so row 0 and column 0 are not written
            // here.
            SGNeg->setCell(j, i, FromUtf8(DisplayText(table->opinion[i][j])));
        }
    }
    // Shown last, when the data the warnings are about is already in the grids.
    for (const std::string& warning : read->warnings) m_messages.inform(FromUtf8(warning));
}

void TTabpoids::SGNegMouseDown() {
    // Must be set before TakeCurrentCell: a change to Fen1's text emits textChanged, and
    // Fen1Change then picks its grid by this flag. Set afterwards, the text could land in the
    // other grid.
    onOpinions = true;
    TakeCurrentCell(*SGNeg, CurrentCell, *Fen1);
}

void TTabpoids::SGWeightsMouseDown() {
    onOpinions = false;
    TakeCurrentCell(*SGWeights, CurrentCell, *Fen1);
}

// Runs at every change of the text, not just at the end of typing: entering 12 into an empty box
// writes 1 and then 12 to the cell. Only the grid changes; m_state follows at Compute.
void TTabpoids::Fen1Change() {
    StringGrid* grid = onOpinions ? SGNeg : SGWeights;
    grid->setCell(CurrentCell.x(), CurrentCell.y(), Fen1->text());
}

// Reads the whole of both grids before committing, so an exception from ReadDataGrids leaves
// nothing committed and starts no run.
void TTabpoids::BBOKClick() {
    const DataTable table =
        ReadDataGrids(*SGNeg, *SGWeights, m_state.LobbyCount, m_state.ProposalCount);
    CommitData(m_state, table);
    RunNegotiation(m_state, *this);
}

void TTabpoids::ButtResClick() { BringToFront(*m_resultsWindow); }

void TTabpoids::Button2Click() {
    // Reset so that the bar does not still show the last run when the window is opened again.
    ProgBar1->setValue(0);
    close();
}

void TTabpoids::progressChanged(int position) { ProgBar1->setValue(position); }

void TTabpoids::scoreChanged(std::string_view scoreText) { EdSat->setText(FromUtf8(scoreText)); }

void TTabpoids::noticeRaised(std::string_view message) { m_messages.notice(FromUtf8(message)); }

} // namespace concordix
