#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QUndoCommand>

#include <functional>

class QAbstractItemView;
class QKeyEvent;
class QLineEdit;
class QUndoStack;
class QWidget;

namespace concordix {

class StringGrid;

// A change of a block of cells, undoable. Single-cell changes made in the same
// edit step of their grid merge into one command, so that what is typed into
// one cell before moving on is undone at once.
class CellsEdit : public QUndoCommand {
  public:
    static constexpr int NoMerging = -1;

    CellsEdit(StringGrid& grid, QPoint topLeft, QList<QStringList> before, QList<QStringList> after,
              int editStep);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

  private:
    StringGrid& m_grid;
    QPoint m_topLeft;
    QList<QStringList> m_before;
    QList<QStringList> m_after;
    int m_editStep;
};

// Rows of cells from text copied out of a spreadsheet: tab-separated when the
// text holds a tab, comma-separated otherwise; fields may be quoted with ""
// for a quote; blanks around a field are dropped, as is the last line end.
QList<QStringList> SplitPastedCells(const QString& text);
// Rows of cells as tab-separated lines, the form spreadsheets paste cell by cell.
QString JoinCopiedCells(const QList<QStringList>& rows);
// The selected cells of view, the smallest block holding them, as its model
// shows them; empty when nothing is selected.
QList<QStringList> SelectedCells(const QAbstractItemView& view);
// Gives view a "Copy" on its context menu and on Ctrl+C while it has the
// focus, which puts text() on the clipboard.
void AddCopyAction(QAbstractItemView& view, std::function<QString()> text);
// Why a block of rows x columns pasted at the cell (rowHeader, columnHeader)
// was refused, when only roomDown rows and roomRight columns are left there.
QString PasteRefusal(const QString& rowHeader, const QString& columnHeader, int rows, int columns,
                     int roomDown, int roomRight);

// Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo.
enum class HistoryKey { None, Undo, Redo };
HistoryKey HistoryKeyOf(const QKeyEvent& event);
// Applies an undo or redo key to undoStack. Returns whether the key was one of them.
bool ApplyHistoryKey(const QKeyEvent& event, QUndoStack& undoStack);

// Ties a value box to the grids it edits. The box always shows the current
// cell of the grid it follows (the first grid at the start, then the last one
// pressed, entered or edited), and what the user types there is written to
// that cell keystroke by keystroke, as one undo step per cell. A press on a
// value cell puts the keyboard focus in the box with its text selected, so
// that typing replaces the value. Enter moves on to the next cell; Escape
// takes back what was typed into the cell; Ctrl+V with several cells on the
// clipboard pastes them into the grid. Without a cell to edit the box is
// disabled and shows its initial text.
class ValueBox : public QObject {
  public:
    ValueBox(QLineEdit& box, const QList<StringGrid*>& grids);

    void follow(StringGrid& grid);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool hasCell() const;
    void showCurrentCell();
    void write(const QString& text);
    void cancelStep();

    QLineEdit& m_box;
    QList<StringGrid*> m_grids;
    StringGrid* m_grid;
    QString m_noCellText;
    // The cell's text when the current edit step began: what Escape restores.
    QString m_stepStart;
    bool m_writing = false;
};

} // namespace concordix
