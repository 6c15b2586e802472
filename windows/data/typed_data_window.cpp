/*
 * Builds the window for typing data by hand and leads the user through it in steps. An edit of the
 * opinions followed by one of the weights enables Compute; Compute commits the grids to the
 * session, then offers the results and the question about saving; Yes opens the panel with the
 * file box. The run itself waits for See Results, which closes the window first. A DataEditor
 * carries the cell edits to the session and reads the grids back for Compute and saves.
 */
#include "windows/data/typed_data_window.h"

#include "session/data_session.h"
#include "windows/common/choice_controls.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace concordix {

// The reporter is held by reference and used only when See Results starts a run, so it has to live
// as long as the window.
TTabType::TTabType(DataSession& session, Messages& messages, RunReporter& runReporter)
    : Form(messages), m_session(session), m_runReporter(runReporter) {
    setObjectName(QStringLiteral("TabType"));
    setWindowTitle(QStringLiteral("Type the DATA"));

    InGrid1 = new StringGrid(QStringLiteral("InGrid1"), {Colour::Lime, Colour::ButtonFace}, this);
    InGrid1->setAccessibleName(QStringLiteral("Opinions"));
    // Narrow enough for ten proposals beside the weights; a wider text widens its column.
    InGrid1->setDefaultColumnWidth(45);
    SSGPoidsType =
        new StringGrid(QStringLiteral("SSGPoidsType"), {Colour::Yellow, Colour::ButtonFace}, this);
    SSGPoidsType->setAccessibleName(QStringLiteral("Weights"));
    SSGPoidsType->setColumnWidth(1, 75);
    // As large as their cells where the window has the room; given less, they scroll.
    for (StringGrid* grid : {InGrid1, SSGPoidsType}) FitTable(*grid, TableFit::UpToWhole);
    DatEdit = MakeEdit(this, QStringLiteral("DatEdit"));
    DatEdit->setAccessibleName(
        QStringLiteral("please click on the right cell and enter the value in the box"));
    Fen1 = MakeEdit(this, QStringLiteral("Fen1"));
    Fen1->setAccessibleName(QStringLiteral("New WEIGHTS here"));
    // Each box serves one grid here, so a number typed in the weights box cannot land among the
    // opinions.
    new ValueBox(*DatEdit, {InGrid1});
    new ValueBox(*Fen1, {SSGPoidsType});
    LNarrowed = MakeLabel(this, QStringLiteral("LNarrowed"), QString());
    // Created before the cellsEdited connections below. Qt calls slots in the order they were
    // connected, so the editor has dealt with an edit before this window reacts to it.
    m_editor = new DataEditor(*this, m_session, m_messages, *InGrid1, *SSGPoidsType, *LNarrowed);
    BBCompute = MakeButton(this, QStringLiteral("BBCompute"), QStringLiteral("Compute"));
    ButtResults = MakeButton(this, QStringLiteral("ButtResults"), QStringLiteral("See Results"));
    RG1 = new RadioGroup(QStringLiteral("RG1"), QStringLiteral("Save these data ?"),
                         {QStringLiteral("Yes"), QStringLiteral("No")}, this);

    // The file box, its buttons and the saved line have the panel as parent, so hiding or showing
    // it takes them all along.
    Panel3 = MakePanel(this, QStringLiteral("Panel3"));
    FichSave = MakeEdit(Panel3, QStringLiteral("FichSave"));
    FichSave->setAccessibleName(QStringLiteral("Type the File where to save your data"));
    BBrowseSave = MakeButton(Panel3, QStringLiteral("BBrowseSave"), QStringLiteral("Browse..."));
    BSave = MakeButton(Panel3, QStringLiteral("BSave"), QStringLiteral("Save"));
    LSaved = MakeLabel(Panel3, QStringLiteral("LSaved"), QString());
    auto* saveLayout = new QGridLayout(Panel3);
    saveLayout->addWidget(MakeLabel(Panel3, QStringLiteral("Label5"),
                                    QStringLiteral("Type the File where to save your data-->")),
                          0, 0);
    saveLayout->addWidget(FichSave, 0, 1);
    saveLayout->addWidget(BBrowseSave, 0, 2);
    saveLayout->addWidget(BSave, 0, 3);
    // Spans all four columns, so a long path in the saved line does not widen the file box's
    // column.
    saveLayout->addWidget(LSaved, 1, 0, 1, 4);
    saveLayout->setColumnStretch(1, 1);

    auto* entryRow = new QGridLayout;
    entryRow->addWidget(MakeLabel(this, QStringLiteral("Label1"),
                                  QStringLiteral("To enter your data"), QColor(), true),
                        0, 0);
    entryRow->addWidget(
        MakeLabel(
            this, QStringLiteral("Label2"),
            QStringLiteral(" please click on the right cell and enter the value in the box --->")),
        1, 0);
    entryRow->addWidget(DatEdit, 1, 1);
    entryRow->addWidget(
        MakeLabel(this, QStringLiteral("Label3"), QStringLiteral("New WEIGHTS here -->")), 1, 2);
    entryRow->addWidget(Fen1, 1, 3);
    entryRow->setColumnStretch(4, 1);

    auto* grids = new QHBoxLayout;
    grids->addLayout(TopOfColumn(*InGrid1));
    grids->addLayout(TopOfColumn(*SSGPoidsType));
    grids->addStretch();

    auto* actions = new QHBoxLayout;
    actions->addWidget(BBCompute);
    actions->addWidget(RG1);
    actions->addWidget(Panel3, 1);
    actions->addWidget(ButtResults);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entryRow);
    layout->addLayout(grids, 1);
    layout->addWidget(LNarrowed);
    layout->addLayout(actions);

    SetTabOrder({DatEdit, Fen1, InGrid1, SSGPoidsType, BBCompute, RG1, FichSave, BBrowseSave, BSave,
                 ButtResults});

    ConnectGuarded(InGrid1, &StringGrid::cellsEdited, this, m_messages,
                   [this] { InGrid1Edited(); });
    ConnectGuarded(SSGPoidsType, &StringGrid::cellsEdited, this, m_messages,
                   [this] { SSGPoidsTypeEdited(); });
    ConnectGuarded(BBCompute, &QPushButton::clicked, this, m_messages,
                   [this] { BBComputeClick(); });
    ConnectGuarded(BSave, &QPushButton::clicked, this, m_messages, [this] { BSaveClick(); });
    ConnectGuarded(BBrowseSave, &QPushButton::clicked, this, m_messages,
                   [this] { BBrowseSaveClick(); });
    ConnectGuarded(ButtResults, &QPushButton::clicked, this, m_messages,
                   [this] { ButtResultsClick(); });
    // Wrapped by hand with RunGuarded because the handler needs the index that the signal carries.
    connect(RG1, &RadioGroup::selectionChanged, this,
            [this](int index) { RunGuarded(m_messages, [&] { RG1Click(index); }); });

    resize(953, 643);
}

bool TTabType::hasUnusedEdits() const { return m_editor->hasUnusedEdits(); }

DataGrids TTabType::dataGrids() const { return m_editor->grids(); }

// Takes the steps back to the start each time: Compute and See Results disabled, the save question
// hidden and unanswered (-1 selects neither button). The grids and the file name are left as they
// are.
void TTabType::FormShow() {
    dataEdited = false;
    BBCompute->setEnabled(false);
    ButtResults->setEnabled(false);
    RG1->hide();
    Panel3->hide();
    RG1->setItemIndex(-1);
    LSaved->clear();
}

void TTabType::InGrid1Edited() { dataEdited = true; }

// The opinions have to come first. Weights typed before any opinion leave Compute disabled, and
// the next weight edited after an opinion enables it.
void TTabType::SSGPoidsTypeEdited() {
    if (dataEdited) BBCompute->setEnabled(true);
}

// Starts no run: it only makes the grids the session's data and opens the next steps. If a cell is
// no integer, the buttons stay as they were.
void TTabType::BBComputeClick() {
    const auto table = m_editor->readForCompute();
    if (!table) return;
    m_editor->changeFromHere([&] { m_session.commit(*table); });
    m_editor->markUsed();
    ButtResults->setEnabled(true);
    RG1->show();
}

// Yes is index 0. No (1) and no choice (-1) both hide the panel.
void TTabType::RG1Click(int index) { Panel3->setVisible(index == 0); }

// Checks in order: a file name, then values that a file can keep, then leave to replace. The user
// is thus not asked about replacing a file for data that could not be saved anyway.
void TTabType::BSaveClick() {
    LSaved->clear();
    const QString name = FichSave->text();
    if (name.isEmpty()) {
        m_messages.error(QStringLiteral(
            "Type the File where to save your data: the file name is empty. Nothing was saved."));
        return;
    }
    const auto table = m_editor->readForSave();
    if (!table) return;
    // The question is skipped for a name that was chosen in the dialog or has just been saved to.
    // Typing the name of another existing file in the box brings it up.
    if (name != m_replaceableName && QFileInfo(name).isFile() &&
        !m_messages.ask(QStringLiteral("%1 already exists. Replace it?").arg(name))) {
        return;
    }
    SaveResult saved;
    m_editor->changeFromHere(
        [&] { saved = m_session.save(LocalPath(name), *table, AskingMessages(m_messages)); });
    if (!saved.ok) {
        // An empty error: the user chose not to replace the file.
        if (!saved.error.empty()) m_messages.error(FromUtf8(saved.error));
        return;
    }
    m_editor->markUsed();
    // Saving again under this name then needs no new question here; the session may still ask its
    // own through AskingMessages.
    m_replaceableName = name;
    LSaved->setText(QStringLiteral("Saved in %1").arg(name));
    if (!saved.note.empty()) m_messages.inform(FromUtf8(saved.note));
}

// The file box shows where the data go, and the line below it that they went.
void TTabType::saveData() {
    // Save can be called from outside the window's own steps, while the panel is still hidden.
    Panel3->show();
    if (FichSave->text().isEmpty()) {
        saveDataAs();
    } else {
        BSaveClick();
    }
}

// Asks for a file even when the box holds a name. A cancelled dialog saves nothing but leaves the
// panel open.
void TTabType::saveDataAs() {
    Panel3->show();
    if (chooseSaveFile()) BSaveClick();
}

// Only fills in the box; writing waits for the Save button.
void TTabType::BBrowseSaveClick() { chooseSaveFile(); }

// The editor may ask about text that is no value; a refusal keeps the window open and makes
// close() return false, which ButtResultsClick relies on.
void TTabType::closeEvent(QCloseEvent* event) {
    if (!m_editor->mayClose(*this)) {
        event->ignore();
        return;
    }
    Form::closeEvent(event);
}

// On cancel both the box and the remembered name stay unchanged. Otherwise the two are set alike,
// so that BSaveClick finds them equal and does not repeat the dialog's question.
bool TTabType::chooseSaveFile() {
    const QString chosen = m_messages.chooseFile(
        FileChoice::Save, QStringLiteral("Type the File where to save your data"),
        FichSave->text());
    if (chosen.isEmpty()) return false;
    // The save dialog has asked before offering a file that exists.
    m_replaceableName = chosen;
    FichSave->setText(chosen);
    return true;
}

void TTabType::ButtResultsClick() {
    // Edits made since Compute are kept, saved or let go first.
    if (!close()) return;
    // The run is made on the data last committed or saved, whole.
    m_session.run(m_runReporter);
    // Sent after run has returned, so whoever shows the results does so after the run and not
    // before it.
    emit resultsRequested();
}

} // namespace concordix
