#pragma once

#include "engine/data_table.h"
#include "windows/grid/grid_input.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QWidget;

namespace concordix {

class DataSession;
class Messages;
class StringGrid;

// What both data windows do with their two grids: show the session's data,
// names and values together; follow the session's counts; let the user edit
// every cell; mark the values that the data model narrows; and read the grids
// back as a table for Compute or a save. Each cell left with a valid value and
// each name changed is an edit of the session's data, on its one history; a
// change of the data, from whichever window, shows in every data window at
// once. Text typed in a cell that is not a value stays in that cell, and only
// there, until it is corrected or undone: it is never lost without a word.
class DataEditor;

// A window that edits the session's data, as the program's menus reach it.
class DataWindow {
  public:
    virtual ~DataWindow() = default;
    virtual DataEditor& dataEditor() const = 0;
    // File > Save: into the window's file, or as Save As asks where.
    virtual void saveData() = 0;
    // File > Save As...: asks where, then saves there.
    virtual void saveDataAs() = 0;
};

// Where the session holds data that no file holds as they stand, asks "Save
// the changes to NAME?": Save saves through saver's Save, Discard lets them go.
// True when the caller may go on (saved or let go); false after Cancel or a
// save that did not happen.
bool SaveOrLetGo(DataSession& session, Messages& messages, DataWindow& saver);

// A save's question about replacing a larger file, asked in a box.
std::function<bool(const std::string&)> AskingMessages(Messages& messages);

class DataEditor : public QObject {
    Q_OBJECT

  public:
    DataEditor(QWidget& window, DataSession& session, Messages& messages, StringGrid& opinions,
               StringGrid& weights, QLabel& narrowedLine);
    ~DataEditor() override;

    DataGrids grids() const { return {&m_opinions, &m_weights}; }
    // Cells whose text is not a value, which the session's data do not hold.
    bool hasUnusedEdits() const;

    // The grids' table for a commit; nothing when a cell in use is not an
    // integer: every such cell is then marked and the first named in the error box.
    std::optional<DataTable> readForCompute();
    // The same for a save, which also refuses a value a data file cannot keep.
    std::optional<DataTable> readForSave();

    // Runs change, a change of the session that this window asked for, so
    // that the grids keep what they show, text that is no value included.
    void changeFromHere(const std::function<void()>& change);

    // Shows the session's data in the grids. With KeepTyped, cells whose text
    // is not a value keep it.
    enum class Typed { Keep, Drop };
    void showSessionData(Typed typed = Typed::Drop);

    // Before window closes: where its grids hold the only copy of edits,
    // asks "Save the changes to NAME?". Save saves as the window's Save does;
    // Discard shows the session's data again. True when the window may close.
    bool mayClose(DataWindow& window);

    // First takes back text typed here that is not a value, then goes back
    // through the session's history: a cell edit from any window, a change of
    // counts, a read, a commit or a save. Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z)
    // in the window, and the program's Edit menu.
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();

  signals:
    // Cells were edited (typed, pasted, undone or redone).
    void edited();

  private:
    void followCounts();
    // Makes each cell the user changed to a value, and each name, a session edit.
    void takeEdits();
    void reportUnusedEdits();
    // The cell being typed into, with the value the data held for it before.
    struct Typing {
        GridCell cell;
        std::int32_t before = 0;
    };
    void typeInto(const GridCell& cell, std::int32_t before);
    void showNarrowedValues();
    std::optional<DataTable> read(bool forSave);

    QWidget& m_window;
    DataSession& m_session;
    Messages& m_messages;
    StringGrid& m_opinions;
    StringGrid& m_weights;
    QLabel& m_narrowedLine;
    int m_subscription = 0;
    bool m_changingFromHere = false;
    // The grids are being written from the session's data: no user's edit.
    bool m_showing = false;
    std::optional<Typing> m_typing;
};

} // namespace concordix
