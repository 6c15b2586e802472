#pragma once

#include "engine/text_grid.h"

#include <QColor>
#include <QHash>
#include <QPoint>
#include <QSet>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <optional>

class QUndoStack;

namespace concordix {

class Messages;
class GridCells;

// A rectangle of text cells addressed (column, row). Row 0 and column 0 are
// header cells, drawn as fixed headers that stay in place while the value
// cells scroll. A column is as wide as the larger of its given width and its
// widest text (bold headers included), so that no text is ever cut; a long
// column header wraps at its blanks instead, and the header row grows to hold it.
//
// Each grid keeps its own current cell, a value cell whenever the grid has
// one. A left press on a value cell makes it current, never scrolls, and then
// emits mouseDown(). With the keyboard, the arrow keys move the current cell
// and bring it into view, Tab leaves the grid, and Ctrl+C (or the context
// menu's Copy) copies the selected cells, or the whole table with its headers
// when nothing is selected, as tab-separated text.
//
// Once editing is switched on, the user changes value cells in place (typing,
// F2 or a double-click; Enter commits and moves on, Escape cancels), through a
// ValueBox, or by pasting (Ctrl+V or the context menu); each change is a
// command on the window's undo stack and is reported by cellsEdited(), which
// is where a window learns that its data changed.
class StringGrid : public QTableView {
    Q_OBJECT

  public:
    struct Colours {
        QColor cell;
        QColor header;
        QColor text = Qt::black;
        QColor headerText = Qt::black;
    };

    StringGrid(const QString& objectName, const Colours& colours, QWidget* parent = nullptr);

    int columnCount() const { return m_contents.columnCount(); }
    int rowCount() const { return m_contents.rowCount(); }
    void setColumnCount(int count);
    void setRowCount(int count);
    // Widths are given in units of the classic 8-point dialog font, whose
    // average character is 5 pixels wide, and grow with the font in use.
    void setDefaultColumnWidth(int width);
    void setColumnWidth(int column, int width);

    QString cell(int column, int row) const;
    // The program's own writing: not an edit, not undoable. Writing a cell
    // marked invalid with an integer clears its mark.
    void setCell(int column, int row, const QString& text);

    const TextGrid& contents() const { return m_contents; }
    void setContents(const TextGrid& contents);

    // (column, row) of the current cell.
    QPoint currentCell() const { return m_currentCell; }
    // A cell that holds a value: neither a header nor outside the grid.
    bool isValueCell(int column, int row) const;
    // Makes a value cell current and brings it into view.
    void setCurrentCell(int column, int row);
    // The next value cell to the right, then the first of the next row; the
    // last cell stays current.
    void moveToNextCell();

    // A cell whose text could not be taken as an integer, or that a save
    // refused, shown in red until corrected.
    void markInvalid(int column, int row);
    void clearMarks();
    bool isMarked(int column, int row) const { return m_marked.contains(QPoint(column, row)); }

    // A value that is kept as another number, with a note saying which.
    void markNarrowed(int column, int row, const QString& note);
    void clearNarrowedMarks();
    QString narrowedNote(int column, int row) const { return m_narrowed.value({column, row}); }

    // A fill of its own for one cell, over the grid's colours; an invalid
    // colour gives the cell back the grid's colour.
    void setCellFill(int column, int row, const QColor& fill);
    QColor cellFill(int column, int row) const;
    void clearCellFills();

    // A note that a cell shows when pointed at, and tells screen readers; an
    // empty note removes it. A narrowed value's note comes first.
    void setCellNote(int column, int row, const QString& note);
    QString cellNote(int column, int row) const;
    void clearCellNotes();

    // Where a value cell is drawn, in the coordinates of viewport(), for tests
    // and tools; empty for header cells.
    QRect cellRect(int column, int row) const;
    // The drawn width of a column in pixels, the header column included.
    int columnPixels(int column) const;

    // Room for every cell without scrolling; the grid scrolls when given less.
    QSize sizeHint() const override;
    // Room for the header column and row and the first cell beside scroll
    // bars, so that a neighbour holding a long text cannot squeeze this grid
    // out of reach.
    QSize minimumSizeHint() const override;

    // Lets the user change the value cells; every change goes on undoStack,
    // and a refused paste is explained through messages.
    void setEditing(QUndoStack& undoStack, Messages& messages);
    bool isEditable() const { return m_undoStack != nullptr; }
    QUndoStack* undoStack() const { return m_undoStack; }
    // Sends Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y) to a history the grid does
    // not hold, such as that of the data it shows, instead of its undo stack.
    void setHistory(std::function<void()> undo, std::function<void()> redo);
    // Applies an undo or redo key; true when the key was one of them.
    bool applyHistoryKey(const QKeyEvent& event);
    // A change the user made to one cell. Successive changes of the same cell
    // are one undo step until endEditStep() or until another cell is current.
    void editCell(int column, int row, const QString& text);
    void endEditStep() { ++m_editStep; }
    // What a header cell the user edited becomes: the text to store, or a
    // refusal that the grid shows while nothing changes.
    struct HeaderVerdict {
        QString text;
        QString refusal;
    };
    using HeaderCheck = std::function<HeaderVerdict(int column, int row, const QString& text)>;
    // Header cells of the given orientations (Qt::Horizontal: the column
    // headers of row 0; Qt::Vertical: the row headers of column 0) edited in
    // place too, through the same undo stack: a double-click on one, or F2 on
    // the one made current with the arrow keys (Up from the first row, Left
    // from the first column). Off until switched on; without a check every
    // text is taken as it is.
    void setHeaderEditing(Qt::Orientations headers, HeaderCheck check = {});
    // Opens an editor on a header cell: (column, 0) or (0, row).
    void editHeader(int column, int row);
    // The header cell that the keyboard has made current, if any.
    std::optional<QPoint> currentHeader() const { return m_currentHeader; }
    // Pastes rows of tab- or comma-separated values with the current cell at
    // their top left; a block that does not fit is refused whole.
    void paste(const QString& text);
    // The selected cells as tab-separated rows; the whole table, headers
    // included, when nothing is selected.
    QString selectedText() const;

    // Writes blocks of texts with their top left at topLeft, makes that cell
    // current and reports cellsEdited(): what undo commands do, not itself undoable.
    void replaceCells(QPoint topLeft, const QList<QStringList>& texts);

  signals:
    void mouseDown();
    void currentCellChanged(QPoint cell);
    // Any change of a cell's text, by the program or by the user.
    void cellChanged(int column, int row);
    // The user changed cells: a committed edit, a paste, an undo or a redo.
    void cellsEdited();
    // The text in the cell's editor while the user types in place, and its end.
    void draftChanged(const QString& text);
    void draftEnded();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

  private:
    friend class GridCells;
    friend class CellEditor;

    bool isEditableHeader(int column, int row) const;
    // Makes a header cell current for the keyboard; nullopt gives the focus
    // back to the current value cell.
    void setCurrentHeader(std::optional<QPoint> header);
    // The arrow keys and F2 while a header cell is current, and the way up or
    // left onto one; true when the key was used.
    bool headerKey(const QKeyEvent& event);
    QModelIndex indexOf(int column, int row) const;
    void resetCells();
    void refreshCell(int column, int row);
    void refreshWidths();
    int textPixels(const QString& text, bool header) const;
    // The height of the column headers, as tall as their wrapped texts.
    int headerHeight() const;
    // Leaves the grid as Tab does, forward or back.
    void leave(bool forward);

    TextGrid m_contents;
    Colours m_colours;
    QPoint m_currentCell{1, 1};
    QSet<QPoint> m_marked;
    QHash<QPoint, QString> m_narrowed;
    QHash<QPoint, QColor> m_fills;
    QHash<QPoint, QString> m_notes;
    GridCells* m_cells;
    QUndoStack* m_undoStack = nullptr;
    std::function<void()> m_undoHistory;
    std::function<void()> m_redoHistory;
    Messages* m_messages = nullptr;
    int m_editStep = 0;
    Qt::Orientations m_editableHeaders;
    HeaderCheck m_headerCheck;
    std::optional<QPoint> m_currentHeader;
};

} // namespace concordix
