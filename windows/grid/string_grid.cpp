/*
 * Shows a text grid in a table view and turns the user's input into undoable edits. Texts live in
 * m_contents, while marks, fills and notes lie in separate tables keyed by (column, row). A setter
 * changes this state first and then refreshes the cell, or the whole model and the widths when the
 * size changes. User edits go as commands onto the undo stack, and those write back through
 * replaceCells. Row 0 and column 0 are header views, so model indexes are one lower than the
 * grid's coordinates.
 */
#include "windows/grid/string_grid.h"

#include "engine/integer_text.h"
#include "windows/common/messages.h"
#include "windows/common/window_parts.h"
#include "windows/grid/grid_cells.h"
#include "windows/grid/grid_editing.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <functional>

namespace concordix {

StringGrid::StringGrid(const QString& objectName, const Colours& colours, QWidget* parent)
    : QTableView(parent), m_colours(colours), m_cells(new GridCells(*this)) {
    setObjectName(objectName);
    // Presses arrive from the header views, not through mousePressEvent. The grid takes the focus
    // itself so that a following F2 reaches its keyPressEvent.
    const auto pressHeader = [this](int column, int row) {
        if (!isEditableHeader(column, row)) return;
        setFocus(Qt::MouseFocusReason);
        setCurrentHeader(QPoint(column, row));
    };
    setHorizontalHeader(new HeaderCells(
        Qt::Horizontal, this, [pressHeader](int section) { pressHeader(section + 1, 0); }));
    setVerticalHeader(new HeaderCells(Qt::Vertical, this,
                                      [pressHeader](int section) { pressHeader(0, section + 1); }));
    setModel(m_cells);
    setItemDelegate(new CellEditor(*this));
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Read-only until setEditing turns the triggers on.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid scrolls only where the keyboard asks it to: a click never moves it.
    setAutoScroll(false);
    // By pixels: scrolled by whole cells, a column wider than the room left
    // for it could never be seen whole.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Tab is left free to move the focus out of the grid instead of on to the next cell.
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int section) { editHeader(section + 1, 0); });
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int section) { editHeader(0, section + 1); });
    AddCopyAction(*this, [this] { return selectedText(); });
    // Comes last because it needs both header views and the model in place.
    refreshWidths();
}

void StringGrid::setColumnCount(int count) {
    m_contents.setColumnCount(count);
    resetCells();
}

void StringGrid::setRowCount(int count) {
    m_contents.setRowCount(count);
    resetCells();
}

void StringGrid::setDefaultColumnWidth(int width) {
    m_contents.setDefaultColumnWidth(width);
    refreshWidths();
}

void StringGrid::setColumnWidth(int column, int width) {
    m_contents.setColumnWidth(column, width);
    refreshWidths();
}

QString StringGrid::cell(int column, int row) const {
    return QString::fromStdString(m_contents.cell(column, row));
}

void StringGrid::setCell(int column, int row, const QString& text) {
    // Besides saving work, this return stops grids that mirror each other's cells from signalling
    // back and forth without end.
    if (cell(column, row) == text) return;
    m_contents.setCell(column, row, text.toStdString());
    // A mark goes only when the new text parses as an integer; replacing one bad text with another
    // leaves the cell red. Narrowed marks are not touched here.
    if (isMarked(column, row) && ParseInteger(text.toStdString()))
        m_marked.remove(QPoint(column, row));
    refreshCell(column, row);
    refreshWidths();
    emit cellChanged(column, row);
}

void StringGrid::setContents(const TextGrid& contents) {
    m_contents = contents;
    resetCells();
}

void StringGrid::setCurrentCell(int column, int row) {
    const QModelIndex index = indexOf(column, row);
    if (!index.isValid()) return;
    // Changing the index leads to currentChanged, which is where m_currentCell is updated and the
    // change reported.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // Needed because automatic scrolling is off.
    scrollTo(index);
}

void StringGrid::moveToNextCell() {
    // Enter closes the undo step even on the last cell, where the current cell does not change and
    // so would not close it.
    endEditStep();
    const auto [column, row] = std::pair(m_currentCell.x(), m_currentCell.y());
    // In a grid of 5 columns and 4 rows, (4, 2) is the end of its row and leads to (1, 3), while
    // (4, 3) has nowhere to go and is only selected and scrolled to again.
    if (column + 1 < columnCount()) {
        setCurrentCell(column + 1, row);
    } else if (row + 1 < rowCount()) {
        setCurrentCell(1, row + 1);
    } else {
        setCurrentCell(column, row);
    }
}

void StringGrid::markInvalid(int column, int row) {
    m_marked.insert(QPoint(column, row));
    refreshCell(column, row);
}

void StringGrid::clearMarks() {
    // The set is emptied before the refreshes, because cellFill asks isMarked and would otherwise
    // still answer with the mark's colour.
    const QSet<QPoint> marked = std::exchange(m_marked, {});
    for (const QPoint& cell : marked) refreshCell(cell.x(), cell.y());
}

void StringGrid::markNarrowed(int column, int row, const QString& note) {
    m_narrowed.insert(QPoint(column, row), note);
    refreshCell(column, row);
}

void StringGrid::clearNarrowedMarks() {
    const QHash<QPoint, QString> narrowed = std::exchange(m_narrowed, {});
    for (auto mark = narrowed.keyBegin(); mark != narrowed.keyEnd(); ++mark)
        refreshCell(mark->x(), mark->y());
}

void StringGrid::setCellFill(int column, int row, const QColor& fill) {
    if (fill.isValid()) {
        m_fills.insert(QPoint(column, row), fill);
    } else {
        m_fills.remove(QPoint(column, row));
    }
    refreshCell(column, row);
}

QColor StringGrid::cellFill(int column, int row) const {
    // The first that applies wins: the invalid mark, the narrowed mark, the cell's own fill, then
    // the grid's colour for headers or values. A fill set under a mark therefore shows again once
    // the mark is cleared.
    if (isMarked(column, row)) return MarkedColour;
    if (m_narrowed.contains(QPoint(column, row))) return NarrowedColour;
    const bool header = row == 0 || column == 0;
    return m_fills.value(QPoint(column, row), header ? m_colours.header : m_colours.cell);
}

void StringGrid::clearCellFills() {
    m_fills.clear();
    m_cells->refreshAll();
}

void StringGrid::setCellNote(int column, int row, const QString& note) {
    if (note.isEmpty()) {
        m_notes.remove(QPoint(column, row));
    } else {
        m_notes.insert(QPoint(column, row), note);
    }
    refreshCell(column, row);
}

QString StringGrid::cellNote(int column, int row) const {
    const QString narrowed = narrowedNote(column, row);
    return narrowed.isEmpty() ? m_notes.value(QPoint(column, row)) : narrowed;
}

void StringGrid::clearCellNotes() {
    m_notes.clear();
    m_cells->refreshAll();
}

QRect StringGrid::cellRect(int column, int row) const {
    const QModelIndex index = indexOf(column, row);
    return index.isValid() ? visualRect(index) : QRect();
}

int StringGrid::columnPixels(int column) const {
    if (column > 0) return QTableView::columnWidth(column - 1);
    // As the view sizes its header column.
    return std::max(verticalHeader()->minimumWidth(), verticalHeader()->sizeHint().width());
}

QSize StringGrid::sizeHint() const {
    int width = 2 * frameWidth() + columnPixels(0);
    for (int column = 1; column < columnCount(); ++column) width += columnPixels(column);
    int height = 2 * frameWidth() + headerHeight();
    for (int row = 1; row < rowCount(); ++row) height += rowHeight(row - 1);
    return {width, height};
}

// The first cell counts with at most 8 average characters. If column 1 is 300 pixels wide and a
// character averages 7, it asks for 56.
QSize StringGrid::minimumSizeHint() const {
    // A long text makes its own column wide; the grid scrolls through it.
    const int firstCell =
        columnCount() > 1 ? std::min(columnPixels(1), 8 * fontMetrics().averageCharWidth()) : 0;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int width = 2 * frameWidth() + columnPixels(0) + firstCell + scrollBar;
    const int height =
        2 * frameWidth() + headerHeight() + (rowCount() > 1 ? rowHeight(0) : 0) + scrollBar;
    // A small grid may need less than this sum, which includes scroll bars, so the minimum is held
    // to the preferred size.
    return QSize(width, height).boundedTo(sizeHint());
}

// Meant to be called once per grid, as each call adds another Paste action. The stack and the
// messages are kept by address and must outlive their use here.
void StringGrid::setEditing(QUndoStack& undoStack, Messages& messages) {
    m_undoStack = &undoStack;
    m_messages = &messages;
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    auto* pasteHere = new QAction(QStringLiteral("Paste"), this);
    connect(pasteHere, &QAction::triggered, this,
            [this] { paste(QApplication::clipboard()->text()); });
    addAction(pasteHere);
}

void StringGrid::setHistory(std::function<void()> undo, std::function<void()> redo) {
    m_undoHistory = std::move(undo);
    m_redoHistory = std::move(redo);
}

bool StringGrid::applyHistoryKey(const QKeyEvent& event) {
    // The undo function alone decides which history is used, and the redo function is then called
    // unchecked, so setHistory needs both or neither.
    if (!m_undoHistory) return m_undoStack != nullptr && ApplyHistoryKey(event, *m_undoStack);
    switch (HistoryKeyOf(event)) {
    case HistoryKey::Undo:
        m_undoHistory();
        return true;
    case HistoryKey::Redo:
        m_redoHistory();
        return true;
    case HistoryKey::None:
        break;
    }
    return false;
}

void StringGrid::editCell(int column, int row, const QString& text) {
    const QString before = cell(column, row);
    // An unchanged text leaves no empty step on the stack.
    if (text == before) return;
    // Without a stack the text is written straight away and cannot be undone, but cellsEdited is
    // still emitted.
    if (m_undoStack == nullptr) {
        replaceCells(QPoint(column, row), {{text}});
        return;
    }
    // push() takes ownership of the command and runs its redo at once, which is what changes the
    // cell. The step number is what tells successive edits of one cell apart from a new undo step.
    m_undoStack->push(new CellsEdit(*this, QPoint(column, row), {{before}}, {{text}}, m_editStep));
}

void StringGrid::paste(const QString& text) {
    if (m_undoStack == nullptr) return;
    const QList<QStringList> rows = SplitPastedCells(text);
    if (rows.isEmpty()) return;
    qsizetype width = 0;
    // Pasted rows may differ in length, so the widest one decides whether the block fits.
    for (const QStringList& cells : rows) width = std::max(width, cells.size());
    const QPoint at = m_currentCell;
    // The room includes the current cell: with 5 columns and column 3 current there are 2, columns
    // 3 and 4. The whole block is checked before anything is written, so a refusal leaves the grid
    // as it was.
    const int roomDown = rowCount() - at.y();
    const int roomRight = columnCount() - at.x();
    if (!isValueCell(at.x(), at.y()) || rows.size() > roomDown || width > roomRight) {
        m_messages->inform(PasteRefusal(cell(0, at.y()), cell(at.x(), 0), int(rows.size()),
                                        int(width), std::max(roomDown, 0), std::max(roomRight, 0)));
        return;
    }
    // The old texts take the same uneven shape as the pasted rows, so undo rewrites just the cells
    // that the paste covered.
    QList<QStringList> before;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows[r].size(); ++c) cells << cell(at.x() + c, at.y() + r);
        before << cells;
    }
    // Ending the step before and after keeps typing in the same cell from joining with the paste.
    endEditStep();
    m_undoStack->push(new CellsEdit(*this, at, before, rows, CellsEdit::NoMerging));
    endEditStep();
}

QString StringGrid::selectedText() const {
    QList<QStringList> rows = SelectedCells(*this);
    if (rows.isEmpty()) {
        // Counts from 0 to take in the headers, which a selection of model cells cannot contain.
        for (int row = 0; row < rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < columnCount(); ++column) cells << cell(column, row);
            rows << cells;
        }
    }
    return JoinCopiedCells(rows);
}

void StringGrid::replaceCells(QPoint topLeft, const QList<QStringList>& texts) {
    for (int r = 0; r < texts.size(); ++r) {
        for (int c = 0; c < texts[r].size(); ++c)
            setCell(topLeft.x() + c, topLeft.y() + r, texts[r][c]);
    }
    // Undo and redo thus lead the user to the changed cell. For a renamed header setCurrentCell
    // does nothing, as a header is not a value cell, and the current cell stays.
    if (topLeft != m_currentCell) setCurrentCell(topLeft.x(), topLeft.y());
    // Emitted once for the whole block and after the last write, whereas cellChanged comes for
    // each cell whose text differs.
    emit cellsEdited();
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a left press on a value cell selects; any other press leaves the current cell.
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        event->accept();
        return;
    }
    // Cleared here because a press on the cell that is already current changes no index, and
    // currentChanged would not clear it.
    setCurrentHeader(std::nullopt);
    QTableView::mousePressEvent(event);
    emit mouseDown();
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) {
        QTableView::mouseDoubleClickEvent(event);
    } else {
        event->accept();
    }
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
    // The order matters: history keys and paste come before the header keys and the base class.
    // Header keys and Enter are passed over while a cell editor is open, so that they do not move
    // the current cell under it.
    if (applyHistoryKey(*event)) return;
    if (event->matches(QKeySequence::Paste) && isEditable()) {
        paste(QApplication::clipboard()->text());
        return;
    }
    if (state() != EditingState && headerKey(*event)) return;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != EditingState) {
        moveToNextCell();
        return;
    }
    QTableView::keyPressEvent(event);
    // The base class may have moved the current cell, and with automatic scrolling off it would
    // stay out of view.
    if (currentIndex().isValid()) scrollTo(currentIndex());
}

void StringGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // Widths and heights are computed from font metrics and style margins, so they go stale when
    // either changes.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        refreshWidths();
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // An invalid index leaves m_currentCell alone, so the grid still knows the cell to go back to
    // after a reset.
    if (!current.isValid()) return;
    const QPoint cell(current.column() + 1, current.row() + 1);
    // Restoring the same cell after a reset ends here: it reports no change and does not end the
    // undo step.
    if (cell == m_currentCell) return;
    setCurrentHeader(std::nullopt);
    m_currentCell = cell;
    endEditStep();
    emit currentCellChanged(cell);
}

void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    emit draftEnded();
}

bool StringGrid::isValueCell(int column, int row) const {
    return column >= 1 && row >= 1 && column < columnCount() && row < rowCount();
}

QModelIndex StringGrid::indexOf(int column, int row) const {
    // Qt takes the row first and counts from 0, so (3, 2) becomes index(1, 2). Headers and cells
    // outside the grid give an invalid index, which callers use as their range check.
    return isValueCell(column, row) ? m_cells->index(row - 1, column - 1) : QModelIndex();
}

void StringGrid::resetCells() {
    // A model reset drops the view's current index and selection, so the index is set again below.
    m_cells->reset();
    refreshWidths();
    // The current cell stays where it was when the grid still has it.
    const QPoint kept(std::clamp(m_currentCell.x(), 1, std::max(1, columnCount() - 1)),
                      std::clamp(m_currentCell.y(), 1, std::max(1, rowCount() - 1)));
    // If 5 columns shrink to 3, a current column of 4 becomes 2. The inner max keeps the upper
    // bound at 1 or more, since std::clamp is undefined when its bounds cross. With only headers
    // left, the index is invalid and nothing is selected.
    const QModelIndex index = indexOf(kept.x(), kept.y());
    if (index.isValid()) selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_currentCell = kept;
}

void StringGrid::refreshCell(int column, int row) {
    // Resizing leaves marks, fills and notes in their tables, so clearing them can name cells that
    // the grid no longer has.
    if (column < columnCount() && row < rowCount()) m_cells->cellChanged(column, row);
}

int StringGrid::textPixels(const QString& text, bool header) const {
    const QFontMetrics metrics(header ? HeaderFont(*this) : font());
    // A grid line closes each cell on its right.
    return metrics.horizontalAdvance(text) + 2 * TextMargin(*this) + 1;
}

int StringGrid::headerHeight() const {
    return std::max(horizontalHeader()->minimumHeight(), horizontalHeader()->sizeHint().height());
}

// Measures every text anew and sets the column widths, the header sizes and the smallest row
// height. It has to run after any change of text, size, given width or font.
void StringGrid::refreshWidths() {
    const double scale = PixelsPerWidthUnit(*this);
    const QFontMetrics headerMetrics(HeaderFont(*this));
    const int margins = 2 * TextMargin(*this) + 1;
    // Headers use a different font from the values, so the taller of the two sets the height. This
    // local and headerHeight below hide the methods of the same names.
    const int rowHeight = std::max(fontMetrics().height(), headerMetrics.height());
    int headerHeight = rowHeight;
    for (int column = 0; column < columnCount(); ++column) {
        int width = static_cast<int>(std::lround(m_contents.columnWidth(column) * scale));
        for (int row = 0; row < rowCount(); ++row) {
            const QString text = cell(column, row);
            if (row == 0 && column > 0) {
                // Wrapped, but never inside a word.
                const int wrapAt = std::max(HeaderWrapCharacters * headerMetrics.averageCharWidth(),
                                            WidestWord(headerMetrics, text));
                // The header asks for its full width or the wrapping width, whichever is less.
                // With 9 pixels of margins, a text of 200 in all, a wrapping limit of 90 and a
                // widest word of 120, wrapAt is 120 and the header asks for 129.
                width = std::max(width, std::min(textPixels(text, true), wrapAt + margins));
            } else {
                width = std::max(width, textPixels(text, row == 0 || column == 0));
            }
        }
        if (column == 0) {
            verticalHeader()->setMinimumWidth(width);
        } else {
            // The base class method is named outright: the grid's own setColumnWidth would store
            // this as the given width and call refreshWidths again, without end.
            QTableView::setColumnWidth(column - 1, width);
            // Wraps the header in the width just chosen, less its margins, within a rectangle tall
            // enough not to limit it. The tallest header then sets the height of the row.
            const QRect wrapped = headerMetrics.boundingRect(QRect(0, 0, width - margins, 1 << 20),
                                                             Qt::TextWordWrap, cell(column, 0));
            headerHeight = std::max(headerHeight, wrapped.height());
        }
    }
    verticalHeader()->setMinimumSectionSize(rowHeight + 4);
    horizontalHeader()->setMinimumHeight(headerHeight + 4);
    // sizeHint and minimumSizeHint depend on these sizes, so the layout must be told to ask again.
    updateGeometry();
}

void StringGrid::leave(bool forward) { focusNextPrevChild(forward); }

} // namespace concordix
