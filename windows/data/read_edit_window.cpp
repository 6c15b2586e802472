/*
 * Builds the window that reads a data file, edits it in two grids and starts a run, and ties its
 * buttons to the session. The grids belong to a DataEditor, which checks them and hands over a
 * table before each Compute or save. Reading goes from the file box or the dialog through
 * readUnlessKept to Lit, saving from both Save commands to saveTo. During a run started here the
 * session reports back to this object, which shows progress, score and notices.
 */
#include "windows/data/read_edit_window.h"

#include "session/data_session.h"
#include "windows/common/fitting.h"
#include "windows/common/handler_guard.h"
#include "windows/common/window_parts.h"
#include "windows/data/data_editor.h"
#include "windows/grid/grid_editing.h"
#include "windows/grid/string_grid.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace concordix {

// The order matters in places: the grids and LNarrowed must exist before the editor that takes
// references to them, and the widgets before the layouts and connections that use them. Everything
// created here gets the window as its parent, so Qt deletes it with the window.
TTabpoids::TTabpoids(DataSession& session, Messages& messages)
    : Form(messages), m_session(session) {
    setObjectName(QStringLiteral("Tabpoids"));
    setWindowTitle(QStringLiteral("READ and EDIT Data"));

    FileName = MakeEdit(this, QStringLiteral("FileName"));
    FileName->setAccessibleName(QStringLiteral("Data on which file ?"));
    BBrowse = MakeButton(this, QStringLiteral("BBrowse"), QStringLiteral("Browse..."));
    Buttread = MakeButton(this, QStringLiteral("Buttread"), QStringLiteral("Read File"));
    SGNeg = new StringGrid(QStringLiteral("SGNeg"), {Colour::Aqua, Colour::ButtonFace}, this);
    SGNeg->setAccessibleName(QStringLiteral("Opinions"));
    SGNeg->setDefaultColumnWidth(45);
    SGWeights =
        new StringGrid(QStringLiteral("SGWeights"), {Colour::Aqua, Colour::ButtonFace}, this);
    SGWeights->setAccessibleName(QStringLiteral("Weights"));
    SGWeights->setColumnWidth(0, 64);
    SGWeights->setColumnWidth(1, 75);
    // As large as their cells where the window has the room; given less, they scroll.
    for (StringGrid* grid : {SGNeg, SGWeights}) FitTable(*grid, TableFit::UpToWhole);
    LNarrowed = MakeLabel(this, QStringLiteral("LNarrowed"), QString());
    m_editor = new DataEditor(*this, m_session, m_messages, *SGNeg, *SGWeights, *LNarrowed);
    // Only the default, which setSaveOrLetGo can replace.
    m_saveOrLetGo = [this] { return SaveOrLetGo(m_session, m_messages, *this); };
    LSaved = MakeLabel(this, QStringLiteral("LSaved"), QString());
    Fen1 = MakeEdit(this, QStringLiteral("Fen1"), QStringLiteral("    ?"));
    Fen1->setAccessibleName(QStringLiteral("Click in the Table and type the new value"));
    // The weights grid first: the box edits it until a cell of the other is chosen.
    new ValueBox(*Fen1, {SGWeights, SGNeg});
    ProgBar1 = new QProgressBar(this);
    ProgBar1->setObjectName(QStringLiteral("ProgBar1"));
    ProgBar1->setAccessibleName(QStringLiteral("Progress of the negotiation"));
    ProgBar1->setRange(0, 100);
    ProgBar1->setValue(0);
    EdSat = MakeEdit(this, QStringLiteral("EdSat"));
    EdSat->setAccessibleName(QStringLiteral("Satisfaction before negotiation :"));
    EdSat->setReadOnly(true);
    // The box keeps the last run's score until Reset: this line says whose it is.
    LLastRun = MakeLabel(this, QStringLiteral("LLastRun"), QString());
    LLastRun->setAccessibleName(QStringLiteral("Data of the last run"));
    // Separate from the editor's own subscription: this one serves only the line about the last
    // run. latestRun is dereferenced unchecked, which relies on the session having a run by the
    // time it announces one.
    m_subscription = m_session.subscribe([this](SessionChange change) {
        if (change != SessionChange::Run) return;
        LLastRun->setText(
            QStringLiteral("last run: %1").arg(FromUtf8(DescribeRunData(*m_session.latestRun()))));
    });
    Button1 = MakeButton(this, QStringLiteral("Button1"), QStringLiteral("Compute"));
    BSaveAs = MakeButton(this, QStringLiteral("BSaveAs"), QStringLiteral("Save As..."));
    ButtRes = MakeButton(this, QStringLiteral("ButtRes"), QStringLiteral("Results"));
    Button2 = MakeButton(this, QStringLiteral("Button2"), QStringLiteral("Close"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(MakeLabel(this, QStringLiteral("Label1"),
                                 QStringLiteral("Read and Edit your file"), Colour::Navy, true, 2));
    fileRow->addSpacing(24);
    fileRow->addWidget(
        MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("Data on which file ?")));
    // The stretch of 1 gives the file box the spare width of the row, so that long paths stay
    // readable.
    fileRow->addWidget(FileName, 1);
    fileRow->addWidget(BBrowse);
    fileRow->addWidget(Buttread);

    // Under the grids, so that ten proposals and the weights fit the width of
    // a 1280-pixel screen beside each other.
    auto* editColumn = new QVBoxLayout;
    editColumn->addWidget(MakeLabel(this, QStringLiteral("Label3"),
                                    QStringLiteral("To modify an entry"), QColor(), true));
    editColumn->addWidget(MakeLabel(this, QStringLiteral("Label4"),
                                    QStringLiteral("Click in the Table and type the new value")));
    editColumn->addWidget(Fen1);
    editColumn->addStretch();
    auto* scoreColumn = new QVBoxLayout;
    scoreColumn->addWidget(MakeLabel(this, QStringLiteral("Label5"),
                                     QStringLiteral("Satisfaction before negotiation : ")));
    scoreColumn->addWidget(EdSat);
    scoreColumn->addWidget(LLastRun);
    scoreColumn->addWidget(ProgBar1);
    scoreColumn->addStretch();
    auto* buttons = new QGridLayout;
    buttons->addWidget(Button1, 0, 0);
    buttons->addWidget(BSaveAs, 0, 1);
    buttons->addWidget(ButtRes, 1, 0);
    buttons->addWidget(Button2, 1, 1);
    // An empty third row takes the spare height and keeps the four buttons together at the top.
    buttons->setRowStretch(2, 1);

    auto* gridRow = new QHBoxLayout;
    gridRow->addLayout(TopOfColumn(*SGNeg));
    gridRow->addLayout(TopOfColumn(*SGWeights));
    gridRow->addStretch();

    auto* editRow = new QHBoxLayout;
    editRow->addLayout(editColumn);
    editRow->addSpacing(24);
    editRow->addLayout(scoreColumn);
    editRow->addStretch();
    editRow->addLayout(buttons);

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(LNarrowed, 1);
    statusRow->addWidget(LSaved);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    // Only the grids' row stretches, so a taller window shows more of the tables.
    layout->addLayout(gridRow, 1);
    layout->addLayout(editRow);
    layout->addLayout(statusRow);

    // Follows the order of work: choose a file, read it, edit, then compute, save or see the
    // results.
    SetTabOrder({FileName, BBrowse, Buttread, SGNeg, SGWeights, Fen1, EdSat, Button1, BSaveAs,
                 ButtRes, Button2});

    // Enter in the file box does the same as the Read File button.
    ConnectGuarded(FileName, &QLineEdit::returnPressed, this, m_messages,
                   [this] { ButtreadClick(); });
    ConnectGuarded(Buttread, &QPushButton::clicked, this, m_messages, [this] { ButtreadClick(); });
    ConnectGuarded(BBrowse, &QPushButton::clicked, this, m_messages, [this] { BrowseClick(); });
    ConnectGuarded(Button1, &QPushButton::clicked, this, m_messages, [this] { BBOKClick(); });
    ConnectGuarded(BSaveAs, &QPushButton::clicked, this, m_messages, [this] { BSaveAsClick(); });
    ConnectGuarded(ButtRes, &QPushButton::clicked, this, m_messages, [this] { ButtResClick(); });
    ConnectGuarded(Button2, &QPushButton::clicked, this, m_messages, [this] { Button2Click(); });
}

// The session must outlive the window. The editor, as a child, is deleted after this body has run,
// and its destructor calls the session too.
TTabpoids::~TTabpoids() { m_session.unsubscribe(m_subscription); }

// Only the box is emptied. The session keeps its data and its file, so a plain Save still knows
// where to write.
void TTabpoids::FormShow() { FileName->clear(); }

void TTabpoids::clearScore() {
    EdSat->clear();
    LLastRun->clear();
    ProgBar1->setValue(0);
}

bool TTabpoids::hasUnusedEdits() const { return m_editor->hasUnusedEdits(); }

DataGrids TTabpoids::dataGrids() const { return m_editor->grids(); }

void TTabpoids::ButtreadClick() { readUnlessKept(FileName->text()); }

// The dialog is given the name in the box as its starting point. An empty answer means that
// nothing was chosen, and the data stay as they are.
void TTabpoids::BrowseClick() {
    const QString chosen = m_messages.chooseFile(
        FileChoice::Open, QStringLiteral("Data on which file ?"), FileName->text());
    if (!chosen.isEmpty()) readUnlessKept(chosen);
}

// An empty function must not be passed: readUnlessKept calls it without a test, and std::function
// then throws.
void TTabpoids::setSaveOrLetGo(std::function<bool()> saveOrLetGo) {
    m_saveOrLetGo = std::move(saveOrLetGo);
}

// The question comes before DataFileName is set, so a Cancel leaves the name as well as the data
// untouched.
bool TTabpoids::readUnlessKept(const QString& name) {
    // A read replaces the data every data window shows.
    if (!m_saveOrLetGo()) return false;
    DataFileName = name;
    return Lit();
}

// Reads in one or two attempts. A file that states its counts is done after the first; otherwise
// the user is asked, and the second attempt uses the answer. Both end in the same switch.
bool TTabpoids::Lit() {
    // Unsaved data were saved or let go first (readUnlessKept).
    const auto path = LocalPath(DataFileName);
    ReadReport report = m_session.read(path, true);
    if (report.kind == ReadReport::Kind::NeedsCounts) {
        // A classic file carries no counts: read for none it would be empty.
        ChosenCounts counts{report.suggested.lobbies, report.suggested.proposals};
        if (!m_messages.askCounts(QFileInfo(DataFileName).fileName(), counts)) {
            m_messages.inform(
                QStringLiteral("%1 was not read: a file of values only needs the numbers of "
                               "lobbies and proposals. Type them first, or give them when asked.")
                    .arg(DataFileName));
            return false;
        }
        report = m_session.readWithCounts(path, counts.lobbies, counts.proposals, true);
    }
    switch (report.kind) {
    case ReadReport::Kind::NotOpened:
    case ReadReport::Kind::Failed:
    // Reached only when the second attempt still lacks usable counts; it is then an error like the
    // others, not a further question.
    case ReadReport::Kind::NeedsCounts:
        m_messages.error(FromUtf8(report.message));
        return false;
    case ReadReport::Kind::Read:
        break;
    }
    // Set only after a successful read, so after a failure the box still shows what it showed
    // before.
    FileName->setText(DataFileName);
    LSaved->clear();
    // Warnings do not undo the read: the data are already in the session, and the result is still
    // true.
    for (const std::string& warning : report.warnings) m_messages.inform(FromUtf8(warning));
    return true;
}

// An ignored close event keeps the window open. Valid edits that are not yet saved do not stop it,
// because the session holds them.
void TTabpoids::closeEvent(QCloseEvent* event) {
    if (!m_editor->mayClose(*this)) {
        event->ignore();
        return;
    }
    Form::closeEvent(event);
}

// The run gets the table just read from the grids, and this window as the reporter of its
// progress. A cell that is no integer ends it here, after the editor's error message.
void TTabpoids::BBOKClick() {
    const auto table = m_editor->readForCompute();
    if (!table) return;
    m_editor->changeFromHere([&] { m_session.compute(*table, *this); });
}

void TTabpoids::BSaveAsClick() {
    LSaved->clear();
    // Read only for its checks, so that a bad value is reported before the user picks a file.
    // saveTo reads the grids again for the table it writes.
    if (!m_editor->readForSave()) return;
    const QString name =
        m_messages.chooseFile(FileChoice::Save, QStringLiteral("Save As"), FileName->text());
    if (!name.isEmpty()) saveTo(name);
}

// Data that came from no file have nowhere to go yet, so Save asks as Save As does.
void TTabpoids::saveData() {
    if (m_session.file().empty()) {
        BSaveAsClick();
        return;
    }
    saveTo(FromUtf8(m_session.file().string()));
}

void TTabpoids::saveTo(const QString& name) {
    // Cleared first, or a failed save would leave the line of an earlier success standing.
    LSaved->clear();
    const auto table = m_editor->readForSave();
    if (!table) return;
    SaveResult saved;
    // Runs inside changeFromHere because a save can also change the session's data, and the grids
    // should keep what they show.
    m_editor->changeFromHere(
        [&] { saved = m_session.save(LocalPath(name), *table, AskingMessages(m_messages)); });
    if (!saved.ok) {
        // An empty error: the user chose not to replace the file.
        if (!saved.error.empty()) m_messages.error(FromUtf8(saved.error));
        return;
    }
    // From here on the save has succeeded, so the box may take the new name.
    FileName->setText(name);
    DataFileName = name;
    LSaved->setText(QStringLiteral("Saved in %1").arg(name));
    if (!saved.note.empty()) m_messages.inform(FromUtf8(saved.note));
}

void TTabpoids::ButtResClick() { emit resultsRequested(); }

// The bar goes back to 0 even when the editor then refuses the close.
void TTabpoids::Button2Click() {
    ProgBar1->setValue(0);
    close();
}

// The bar runs from 0 to 100, and QProgressBar ignores a position outside its range.
void TTabpoids::progressChanged(int position) { ProgBar1->setValue(position); }

void TTabpoids::scoreChanged(std::string_view scoreText) { EdSat->setText(FromUtf8(scoreText)); }

// Once the user has hidden the rest, later notices are dropped without a box until runStarted
// lifts the silence for the next run.
void TTabpoids::noticeRaised(std::string_view message) {
    if (m_noticesSilenced) return;
    m_noticesSilenced = m_messages.notice(FromUtf8(message)) == NoticeAnswer::HideRestOfRun;
}

} // namespace concordix
