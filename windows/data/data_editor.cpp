/*
 * Keeps two grids and a session's data in step, in both directions. An edit in a grid runs
 * takeEdits, which compares the grids with the session's table and passes on the differences; a
 * change made elsewhere arrives through the subscription and updates the grids in showSessionData
 * or followCounts. Two flags keep these paths from feeding each other: m_showing while
 * showSessionData writes the grids, m_changingFromHere while this object changes the session. Text
 * that is no value stays in the grids, and the session is told only that there is some.
 */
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

#include <algorithm>
#include <utility>
#include <vector>

namespace concordix {

// Whether the save worked is read from the session afterwards, since saveData returns nothing: a
// cancelled file dialog leaves the data unsaved and gives false.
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

// The function returned holds a reference to messages, so it must not outlive them.
std::function<bool(const std::string&)> AskingMessages(Messages& messages) {
    return [&messages](const std::string& question) { return messages.ask(FromUtf8(question)); };
}

DataEditor::DataEditor(QWidget& window, DataSession& session, Messages& messages,
                       StringGrid& opinions, StringGrid& weights, QLabel& narrowedLine)
    : QObject(&window), m_window(window), m_session(session), m_messages(messages),
      m_opinions(opinions), m_weights(weights), m_narrowedLine(narrowedLine) {
    // The grids' own stack only carries each edit into the grid: the history
    // of the data is the session's.
    EditDataGrids(window, messages, grids())->setUndoLimit(1);
    // Captures by reference are enough, as this is called only within the constructor; the
    // connection keeps its own copy of action.
    const auto shortcut = [&](QKeyCombination keys, auto action) {
        connect(new QShortcut(QKeySequence(keys), &window), &QShortcut::activated, this, action);
    };
    shortcut(Qt::ControlModifier | Qt::Key_Z, [this] { undo(); });
    shortcut(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z, [this] { redo(); });
    shortcut(Qt::ControlModifier | Qt::Key_Y, [this] { redo(); });
    for (StringGrid* grid : {&m_opinions, &m_weights}) {
        grid->setHistory([this] { undo(); }, [this] { redo(); });
        // The session takes the edit before edited() is emitted, so listeners find its data
        // already up to date.
        connect(grid, &StringGrid::cellsEdited, this, [this] {
            takeEdits();
            showNarrowedValues();
            emit edited();
        });
    }
    // Changes made inside changeFromHere skip the redraw, so that a cell is not rewritten under
    // the user at each keystroke.
    m_subscription = m_session.subscribe([this](SessionChange change) {
        if (change == SessionChange::Counts) followCounts();
        // Typed text the user agreed to lose (a read over it) goes; other stays.
        if (change == SessionChange::Data && !m_changingFromHere)
            showSessionData(m_session.hasUnusedEdits(m_subscription) ? Typed::Keep : Typed::Drop);
    });
    // Has to follow subscribe: showSessionData ends by reporting typed text under m_subscription,
    // which is 0 until then.
    showSessionData();
}

// The report of typed text is filed under the subscription's number, so it is withdrawn before
// that number is given up.
DataEditor::~DataEditor() {
    m_session.setUnusedEdits(m_subscription, false);
    m_session.unsubscribe(m_subscription);
}

// Read from the cells at each call, so there is no flag that could fall out of step with them.
bool DataEditor::hasUnusedEdits() const {
    const GridReading reading =
        ReadGrids(grids(), m_session.lobbyCount(), m_session.proposalCount());
    // An empty cell holds nothing typed: only text that is not a value counts.
    return std::any_of(
        reading.badCells.begin(), reading.badCells.end(), [&](const BadGridCell& bad) {
            return !grids().of(bad.cell.grid).cell(bad.cell.column, bad.cell.row).isEmpty();
        });
}

void DataEditor::reportUnusedEdits() { m_session.setUnusedEdits(m_subscription, hasUnusedEdits()); }

bool DataEditor::canUndo() const { return hasUnusedEdits() || m_session.canUndo(); }

bool DataEditor::canRedo() const { return m_session.canRedo(); }

// One call does one of the two. With "1x" in a cell, the first undo puts back the session's value,
// and the next one moves the history.
void DataEditor::undo() {
    if (hasUnusedEdits()) {
        showSessionData(Typed::Drop);
    } else {
        m_session.undo();
    }
}

void DataEditor::redo() { m_session.redo(); }

void DataEditor::changeFromHere(const std::function<void()>& change) {
    m_changingFromHere = true;
    change();
    m_changingFromHere = false;
}

// Finds the user's changes by comparing whole tables, not by being told which cell was edited. One
// difference becomes a cell edit, several become one commit, and none leaves the session as it is.
void DataEditor::takeEdits() {
    if (m_showing) return;
    const GridReading reading =
        ReadGrids(grids(), m_session.lobbyCount(), m_session.proposalCount());
    // A bad cell has no number of its own to compare, so the comparisons below leave it out.
    const auto valueCell = [&](DataGridKind grid, int column, int row) {
        return std::none_of(reading.badCells.begin(), reading.badCells.end(),
                            [&](const BadGridCell& bad) {
                                return bad.cell == GridCell{grid, column, row};
                            });
    };
    const DataTable& data = m_session.data();
    const DataTable& shown = reading.table;
    const auto setCellValue = [this](const GridCell& cell, std::int32_t value) {
        if (cell.grid == DataGridKind::Weights) {
            m_session.setWeight(cell.row, value);
        } else {
            m_session.setValue(cell.row, cell.column, value);
        }
    };
    const auto valueOf = [](const DataTable& table, const GridCell& cell) {
        return cell.grid == DataGridKind::Weights ? table.weight[cell.row]
                                                  : table.opinion[cell.row][cell.column];
    };
    // A value on the way to text that is no value ("1" of "1x") was never
    // left in its cell: the data go back to what the cell held before.
    if (m_typing && !valueCell(m_typing->cell.grid, m_typing->cell.column, m_typing->cell.row)) {
        // Copied because reset destroys the original. With 5 in the cell, typing "1" sets the data
        // to 1 and remembers 5; a following "x" makes "1x", and the data return to 5.
        const Typing typing = *m_typing;
        m_typing.reset();
        if (valueOf(data, typing.cell) != typing.before)
            changeFromHere([&] { setCellValue(typing.cell, typing.before); });
    }
    // Before any data every value typed is new.
    const bool anyData = m_session.holdsData();
    // Starts from the session's table, so a commit keeps the held value of a cell whose text is no
    // value.
    DataTable edited = data;
    int changes = 0;
    std::function<void()> onlyChange;
    // Records each difference both ways, in the table and as a single edit, because the count that
    // decides between them is known only after the loops. onlyChange holds the latest difference,
    // which is the right one when the count is 1.
    const auto change = [&](auto& slot, const auto& value, std::function<void()> apply) {
        slot = value;
        ++changes;
        onlyChange = std::move(apply);
    };
    for (int i = 1; i <= shown.lobbyCount; ++i) {
        if (shown.lobbyName[i] != data.lobbyName[i]) {
            change(edited.lobbyName[i], shown.lobbyName[i],
                   [&, i] { m_session.setLobbyName(i, shown.lobbyName[i]); });
        }
        for (int j = 1; j <= shown.proposalCount; ++j) {
            if (valueCell(DataGridKind::Opinions, j, i) &&
                (!anyData || shown.opinion[i][j] != data.opinion[i][j])) {
                change(edited.opinion[i][j], shown.opinion[i][j], [&, i, j] {
                    // Comes before setValue so that the value remembered is the one from before
                    // the edit.
                    typeInto({DataGridKind::Opinions, j, i}, data.opinion[i][j]);
                    m_session.setValue(i, j, shown.opinion[i][j]);
                });
            }
        }
        if (valueCell(DataGridKind::Weights, 1, i) &&
            (!anyData || shown.weight[i] != data.weight[i])) {
            change(edited.weight[i], shown.weight[i], [&, i] {
                typeInto({DataGridKind::Weights, 1, i}, data.weight[i]);
                m_session.setWeight(i, shown.weight[i]);
            });
        }
    }
    for (int j = 1; j <= shown.proposalCount; ++j) {
        if (shown.proposalName[j] != data.proposalName[j]) {
            change(edited.proposalName[j], shown.proposalName[j],
                   [&, j] { m_session.setProposalName(j, shown.proposalName[j]); });
        }
    }
    // One cell is a cell edit, typed keystroke by keystroke; a pasted block
    // is one step of the history whole.
    changeFromHere([&] {
        if (changes == 1) onlyChange();
        if (changes > 1) {
            m_typing.reset();
            m_session.commit(edited);
        }
    });
    reportUnusedEdits();
}

// Keeps the first value through a run of keystrokes: typing "12" over 5 calls this with 5 and then
// with 1, and 5 stays.
void DataEditor::typeInto(const GridCell& cell, std::int32_t before) {
    if (!m_typing || !(m_typing->cell == cell)) m_typing = Typing{cell, before};
}

void DataEditor::showSessionData(Typed typed) {
    // Otherwise a later takeEdits could put back a value that belongs to the data shown before.
    m_typing.reset();
    // Text that is not a value is the user's alone: kept where asked for.
    std::vector<std::pair<GridCell, QString>> kept;
    // Collected first, since writing the grids below replaces these cells.
    if (typed == Typed::Keep) {
        const GridReading reading =
            ReadGrids(grids(), m_session.lobbyCount(), m_session.proposalCount());
        for (const BadGridCell& bad : reading.badCells) {
            const QString text = grids().of(bad.cell.grid).cell(bad.cell.column, bad.cell.row);
            if (!text.isEmpty()) kept.emplace_back(bad.cell, text);
        }
    }
    m_showing = true;
    // Before any data the value cells are left empty, for the user to type.
    if (m_session.holdsData()) {
        ShowDataTable(grids(), m_session.data());
    } else {
        // Whatever an undone read showed goes with it.
        ShowNoValues(grids(), m_session.data());
    }
    // The counts may have fallen since the text was typed: with 8 lobbies left, text from row 9 is
    // dropped. Weights have one value column, so only their row is tested.
    for (const auto& [cell, text] : kept) {
        if (cell.row <= m_session.lobbyCount() &&
            (cell.grid == DataGridKind::Weights || cell.column <= m_session.proposalCount()))
            grids().of(cell.grid).setCell(cell.column, cell.row, text);
    }
    m_showing = false;
    reportUnusedEdits();
    showNarrowedValues();
}

// The old counts are the grids' sizes less the heading row and column, so they are taken before
// SizeDataGrids changes them. Going from 3 lobbies to 5 fills in the names of rows 4 and 5 and
// empties their values; rows 1 to 3 lose only the cells of new proposals.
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

// Valid edits are in the session already, so only text that is no value raises the question. After
// Save the grids are read again: if such text is still there, the window stays open.
bool DataEditor::mayClose(DataWindow& window) {
    if (!hasUnusedEdits()) return true;
    switch (m_messages.askSave(FromUtf8(m_session.sourceName()))) {
    case SaveAnswer::Save:
        window.saveData();
        return !hasUnusedEdits();
    case SaveAnswer::Discard:
        showSessionData(Typed::Drop);
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

// The marks and the number in the line come from one reading, so they agree.
void DataEditor::showNarrowedValues() {
    const GridReading reading =
        ReadGrids(grids(), m_session.lobbyCount(), m_session.proposalCount());
    MarkNarrowedCells(grids(), reading);
    m_narrowedLine.setText(FromUtf8(NarrowedValuesLine(static_cast<int>(reading.narrowed.size()))));
}

std::optional<DataTable> DataEditor::readForCompute() { return read(false); }

std::optional<DataTable> DataEditor::readForSave() { return read(true); }

// Leaves the session alone: what becomes of the table is up to the caller. The check for a save
// comes second, so it meets only cells that passed as values.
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
