#include "windows/data/data_editor.h"

#include "engine/names.h"
#include "session/data_session.h"
#include "windows/common/messages.h"
#include "windows/common/window_parts.h"
#include "windows/grid/grid_editing.h"
#include "windows/grid/string_grid.h"

#include <QLabel>
#include <QShortcut>
#include <QUndoStack>

namespace concordix {

bool SaveOrLetGo(DataSession& session, Messages& messages, DataWindow& saver) {
    if (!session.hasUnsavedData()) return true;
    switch (messages.askSave(FromUtf8(session.sourceName()))) {
    case SaveAnswer::Save:
        saver.saveData();
        return !session.hasUnsavedData();
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

std::function<bool(const std::string&)> AskingMessages(Messages& messages) {
    return [&messages](const std::string& question) { return messages.ask(FromUtf8(question)); };
}

DataEditor::DataEditor(QWidget& window, DataSession& session, Messages& messages,
                       StringGrid& opinions, StringGrid& weights, QLabel& narrowedLine)
    : QObject(&window), m_window(window), m_session(session), m_messages(messages),
      m_opinions(opinions), m_weights(weights), m_narrowedLine(narrowedLine) {
    m_edits = EditDataGrids(window, messages, grids());
    const auto shortcut = [&](QKeyCombination keys, auto action) {
        connect(new QShortcut(QKeySequence(keys), &window), &QShortcut::activated, this, action);
    };
    shortcut(Qt::ControlModifier | Qt::Key_Z, [this] { undo(); });
    shortcut(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z, [this] { redo(); });
    shortcut(Qt::ControlModifier | Qt::Key_Y, [this] { redo(); });
    connect(m_edits, &QUndoStack::cleanChanged, this,
            [this](bool clean) { m_session.setUnusedEdits(m_subscription, !clean); });
    for (StringGrid* grid : {&m_opinions, &m_weights}) {
        connect(grid, &StringGrid::cellsEdited, this, [this] {
            showNarrowedValues();
            emit edited();
        });
    }
    m_subscription = m_session.subscribe([this](SessionChange change) {
        if (change == SessionChange::Counts) followCounts();
        // Edits nothing has used are never replaced without a word.
        if (change == SessionChange::Data && !m_changingFromHere &&
            !m_session.hasUnusedEdits(m_subscription))
            showSessionData();
    });
    showSessionData();
}

DataEditor::~DataEditor() {
    m_session.setUnusedEdits(m_subscription, false);
    m_session.unsubscribe(m_subscription);
}

bool DataEditor::hasUnusedEdits() const { return !m_edits->isClean(); }

bool DataEditor::canUndo() const { return m_edits->canUndo() || m_session.canUndo(); }

bool DataEditor::canRedo() const { return m_edits->canRedo() || m_session.canRedo(); }

void DataEditor::undo() {
    if (m_edits->canUndo()) {
        m_edits->undo();
    } else {
        m_session.undo();
    }
}

void DataEditor::redo() {
    if (m_edits->canRedo()) {
        m_edits->redo();
    } else {
        m_session.redo();
    }
}

void DataEditor::markUsed() { m_edits->setClean(); }

void DataEditor::changeFromHere(const std::function<void()>& change) {
    m_changingFromHere = true;
    change();
    m_changingFromHere = false;
}

void DataEditor::showSessionData() {
    // Before any data the value cells are left empty, for the user to type.
    if (m_session.holdsData()) {
        ShowDataTable(grids(), m_session.data());
    } else {
        SizeDataGrids(grids(), m_session.data(), false);
    }
    // What the session holds replaces what was edited: there is nothing left to undo.
    m_edits->clear();
    showNarrowedValues();
}

void DataEditor::followCounts() {
    const int shownLobbies = m_opinions.rowCount() - 1;
    const int shownProposals = m_opinions.columnCount() - 1;
    SizeDataGrids(grids(), m_session.data(), true);
    // A lobby or a proposal that comes into use is new: whatever its cells held
    // before (another file, an earlier count) is not shown again.
    const DataTable& data = m_session.data();
    for (int i = 1; i <= data.lobbyCount; ++i) {
        const bool newLobby = i > shownLobbies;
        if (newLobby) {
            m_opinions.setCell(0, i, FromUtf8(LobbyName(data.lobbyName, i)));
            m_weights.setCell(0, i, m_opinions.cell(0, i));
            m_weights.setCell(1, i, QString());
        }
        for (int j = 1; j <= data.proposalCount; ++j) {
            if (newLobby || j > shownProposals) m_opinions.setCell(j, i, QString());
        }
    }
    for (int j = shownProposals + 1; j <= data.proposalCount; ++j)
        m_opinions.setCell(j, 0, FromUtf8(ProposalName(data.proposalName, j)));
    showNarrowedValues();
}

bool DataEditor::mayClose(DataWindow& window) {
    if (!hasUnusedEdits()) return true;
    switch (m_messages.askSave(FromUtf8(m_session.sourceName()))) {
    case SaveAnswer::Save:
        window.saveData();
        return !hasUnusedEdits();
    case SaveAnswer::Discard:
        showSessionData();
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

void DataEditor::showNarrowedValues() {
    const GridReading reading =
        ReadGrids(grids(), m_session.lobbyCount(), m_session.proposalCount());
    MarkNarrowedCells(grids(), reading);
    m_narrowedLine.setText(FromUtf8(NarrowedValuesLine(static_cast<int>(reading.narrowed.size()))));
}

std::optional<DataTable> DataEditor::readForCompute() { return read(false); }

std::optional<DataTable> DataEditor::readForSave() { return read(true); }

std::optional<DataTable> DataEditor::read(bool forSave) {
    const GridReading reading =
        ReadGrids(grids(), m_session.lobbyCount(), m_session.proposalCount());
    MarkBadCells(grids(), reading);
    if (!reading.ok()) {
        m_messages.error(FromUtf8(reading.badCells.front().message));
        return std::nullopt;
    }
    if (forSave) {
        if (const auto unsavable = FindUnsavableCell(reading)) {
            grids()
                .of(unsavable->cell.grid)
                .markInvalid(unsavable->cell.column, unsavable->cell.row);
            m_messages.error(FromUtf8(unsavable->message));
            return std::nullopt;
        }
    }
    return reading.table;
}

} // namespace concordix
