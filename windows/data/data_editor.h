#pragma once

#include "engine/data_table.h"
#include "windows/grid/grid_input.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QUndoStack;
class QWidget;

namespace concordix {

class DataSession;
class Messages;
class StringGrid;

// What both data windows do with their two grids: show the session's data,
// names and values together; follow the session's counts; let the user edit
// every cell with undo; mark the values that the data model narrows; and read
// the grids back as a table for Compute or a save. A change of the session's
// data made elsewhere (a read, an undo) is shown at once, unless the grids
// hold edits that nothing has used yet: those are never lost without a word.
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
    // Edits in the grids that no Compute or save has used.
    bool hasUnusedEdits() const;
    // The edits shown are now the session's data: nothing is left unused.
    void markUsed();

    // The grids' table for a commit; nothing when a cell in use is not an
    // integer: every such cell is then marked and the first named in the error box.
    std::optional<DataTable> readForCompute();
    // The same for a save, which also refuses a value a data file cannot keep.
    std::optional<DataTable> readForSave();

    // Runs change, a change of the session that this window asked for, so
    // that the grids keep what they show and their history of edits.
    void changeFromHere(const std::function<void()>& change);

    // Shows the session's data in the grids; nothing is left to undo.
    void showSessionData();

    // Before window closes: where its grids hold the only copy of edits,
    // asks "Save the changes to NAME?". Save saves as the window's Save does;
    // Discard shows the session's data again. True when the window may close.
    bool mayClose(DataWindow& window);

    // Back through this window's edits, then through the session's history:
    // a change of counts, a read, a commit or a save. Ctrl+Z and Ctrl+Y (or
    // Ctrl+Shift+Z) in the window, and the program's Edit menu.
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();

  signals:
    // Cells were edited (typed, pasted, undone or redone).
    void edited();

  private:
    void followCounts();
    void showNarrowedValues();
    std::optional<DataTable> read(bool forSave);

    QWidget& m_window;
    DataSession& m_session;
    Messages& m_messages;
    StringGrid& m_opinions;
    StringGrid& m_weights;
    QLabel& m_narrowedLine;
    QUndoStack* m_edits;
    int m_subscription = 0;
    bool m_changingFromHere = false;
};

} // namespace concordix
