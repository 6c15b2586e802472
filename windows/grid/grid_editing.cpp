/*
 * Turns what the user types, pastes and copies into cell changes of a StringGrid. CellsEdit holds
 * a block's texts before and after a change and puts either back through the grid, so that an undo
 * stack can run it. The free functions convert spreadsheet text and map the history keys. ValueBox
 * carries typing from a line edit to the grid, while the grid's signals bring the current cell
 * back; m_writing keeps these two directions apart.
 */
#include "windows/grid/grid_editing.h"

#include "windows/grid/string_grid.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QUndoStack>

namespace concordix {

CellsEdit::CellsEdit(StringGrid& grid, QPoint topLeft, QList<QStringList> before,
                     QList<QStringList> after, int editStep)
    : m_grid(grid), m_topLeft(topLeft), m_before(std::move(before)), m_after(std::move(after)),
      m_editStep(editStep) {}

void CellsEdit::undo() { m_grid.replaceCells(m_topLeft, m_before); }

// QUndoStack calls this on push too, so pushing the command is what applies the change.
void CellsEdit::redo() { m_grid.replaceCells(m_topLeft, m_after); }

// An id of -1 tells QUndoStack not to try merging; the others share id 1 and are told apart in
// mergeWith.
int CellsEdit::id() const { return m_editStep == NoMerging ? -1 : 1; }

bool CellsEdit::mergeWith(const QUndoCommand* other) {
    // The stack offers commands with an equal id, so the cast holds as long as no other command
    // class on that stack returns 1.
    const auto* next = static_cast<const CellsEdit*>(other);
    if (&next->m_grid != &m_grid || next->m_topLeft != m_topLeft ||
        next->m_editStep != m_editStep) {
        return false;
    }
    // m_before stays as the first command had it: 5 to 57 and then 57 to 573 become one step from
    // 5 to 573.
    m_after = next->m_after;
    // Typed and taken back: the step changed nothing and leaves the history.
    setObsolete(m_after == m_before);
    return true;
}

QList<QStringList> SplitPastedCells(const QString& text) {
    // One separator serves the whole text: with a tab anywhere in it, 1,5 stays one value.
    const QChar separator = text.contains(QLatin1Char('\t')) ? QLatin1Char('\t') : QLatin1Char(',');
    QList<QStringList> rows;
    QStringList cells;
    QString field;
    bool quoted = false;    // inside a quoted field
    bool wasQuoted = false; // the field was quoted: its blanks are its own
    const auto endField = [&] {
        cells << (wasQuoted ? field : field.trimmed());
        field.clear();
        wasQuoted = false;
    };
    const auto endRow = [&] {
        endField();
        rows << cells;
        cells.clear();
    };
    // The text 1,"2,5" with a line end gives one row holding 1 and 2,5, and nothing is left over
    // for the last step. Empty text gives no rows.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != QLatin1Char('"')) {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == QLatin1Char('"') && field.trimmed().isEmpty()) {
            // Drops blanks before the opening quote; a quote after other text, as in 5", is kept
            // as a character.
            field.clear();
            quoted = wasQuoted = true;
        } else if (c == separator) {
            endField();
        } else if (c == QLatin1Char('\n')) {
            endRow();
        } else if (c != QLatin1Char('\r')) {
            field += c;
        }
    }
    // A last line without its line end still counts.
    if (!field.isEmpty() || wasQuoted || !cells.isEmpty()) endRow();
    return rows;
}

QString JoinCopiedCells(const QList<QStringList>& rows) {
    QStringList lines;
    for (const QStringList& cells : rows) {
        QStringList fields;
        for (const QString& cell : cells) {
            const bool needsQuotes = cell.contains(QLatin1Char('\t')) ||
                                     cell.contains(QLatin1Char('\n')) ||
                                     cell.contains(QLatin1Char('"'));
            // The cell a"b leaves as "a""b". The copy is needed because replace changes the string
            // in place.
            fields << (needsQuotes
                           ? QLatin1Char('"') +
                                 QString(cell).replace(QLatin1String("\""), QLatin1String("\"\"")) +
                                 QLatin1Char('"')
                           : cell);
        }
        lines << fields.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

QList<QStringList> SelectedCells(const QAbstractItemView& view) {
    const QModelIndexList selected = view.selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return {};
    QRect block;
    // Uniting with the null first rectangle gives the index's own. Columns and rows 0,0 and 2,1
    // span two rows of three cells, with the unselected ones included.
    for (const QModelIndex& index : selected) block |= QRect(index.column(), index.row(), 1, 1);
    QList<QStringList> rows;
    for (int row = block.top(); row <= block.bottom(); ++row) {
        QStringList cells;
        for (int column = block.left(); column <= block.right(); ++column)
            cells << view.model()->index(row, column).data().toString();
        rows << cells;
    }
    return rows;
}

void AddCopyAction(QAbstractItemView& view, std::function<QString()> text) {
    auto* copy = new QAction(QStringLiteral("Copy"), &view);
    copy->setShortcut(QKeySequence::Copy);
    // Limits the shortcut to the view that has the focus, so that several views in one window can
    // each have Ctrl+C without ambiguity.
    copy->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(copy, &QAction::triggered, &view,
                     [text = std::move(text)] { QApplication::clipboard()->setText(text()); });
    view.addAction(copy);
    view.setContextMenuPolicy(Qt::ActionsContextMenu);
}

QString PasteRefusal(const QString& rowHeader, const QString& columnHeader, int rows, int columns,
                     int roomDown, int roomRight) {
    const auto block = [](int down, int across) {
        return QStringLiteral("%1 row%2 of %3 value%4")
            .arg(down)
            .arg(down == 1 ? "" : "s")
            .arg(across)
            .arg(across == 1 ? "" : "s");
    };
    // The arg call with four strings fills all places in one pass, so a header that itself holds
    // %1 is shown as it is.
    return QStringLiteral("The pasted cells do not fit: %1 from %2, %3, where the table has room "
                          "for %4. Nothing was pasted.")
        .arg(block(rows, columns), rowHeader.trimmed(), columnHeader.trimmed(),
             block(roomDown, roomRight));
}

HistoryKey HistoryKeyOf(const QKeyEvent& event) {
    // Leaves out the keypad and group-switch flags, which would make the exact comparisons below
    // fail. Ctrl+Alt+Z still matches nothing.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() &
        (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event.key() == Qt::Key_Z && modifiers == Qt::ControlModifier) return HistoryKey::Undo;
    if ((event.key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) ||
        (event.key() == Qt::Key_Y && modifiers == Qt::ControlModifier))
        return HistoryKey::Redo;
    return HistoryKey::None;
}

bool ApplyHistoryKey(const QKeyEvent& event, QUndoStack& undoStack) {
    const HistoryKey key = HistoryKeyOf(event);
    if (key == HistoryKey::Undo) undoStack.undo();
    if (key == HistoryKey::Redo) undoStack.redo();
    return key != HistoryKey::None;
}

// grids must not be empty, since its first entry is followed from the start. The box's initial
// text is kept before showCurrentCell can replace it.
ValueBox::ValueBox(QLineEdit& box, const QList<StringGrid*>& grids)
    : QObject(&box), m_box(box), m_grids(grids), m_grid(grids.front()), m_noCellText(box.text()) {
    for (StringGrid* grid : grids) {
        grid->installEventFilter(this);
        connect(grid, &StringGrid::mouseDown, this, [this, grid] {
            follow(*grid);
            m_box.setFocus(Qt::MouseFocusReason);
            m_box.selectAll();
        });
        connect(grid, &StringGrid::cellsEdited, this, [this, grid] {
            if (!m_writing) follow(*grid);
        });
        connect(grid, &StringGrid::currentCellChanged, this, [this, grid] {
            if (grid == m_grid) showCurrentCell();
        });
        connect(grid, &StringGrid::cellChanged, this, [this, grid](int column, int row) {
            // The cell itself, or one of the headers that name it.
            const QPoint current = grid->currentCell();
            // With the current cell at 2,3, a change of 2,3, of its headers 0,3 and 2,0 or of the
            // corner passes; 2,4 does not. Headers count because the box's accessible description
            // quotes them.
            const bool shown =
                (column == current.x() || column == 0) && (row == current.y() || row == 0);
            if (grid == m_grid && shown && !m_writing) showCurrentCell();
        });
        connect(grid->model(), &QAbstractItemModel::modelReset, this, [this, grid] {
            if (grid == m_grid) showCurrentCell();
        });
        // setText does not emit textEdited, so a draft is shown here without write putting it into
        // the grid.
        connect(grid, &StringGrid::draftChanged, this, [this, grid](const QString& draft) {
            if (grid == m_grid) m_box.setText(draft);
        });
        connect(grid, &StringGrid::draftEnded, this, [this, grid] {
            if (grid == m_grid) showCurrentCell();
        });
    }
    box.installEventFilter(this);
    connect(&box, &QLineEdit::textEdited, this, &ValueBox::write);
    connect(&box, &QLineEdit::returnPressed, this, [this] {
        if (!hasCell()) return;
        m_grid->moveToNextCell();
        // Needed when the move leaves the current cell as it was and showCurrentCell does not run:
        // the text Enter accepted is then what Escape restores.
        m_stepStart = m_box.text();
        m_box.selectAll();
    });
    showCurrentCell();
}

void ValueBox::follow(StringGrid& grid) {
    m_grid = &grid;
    // One highlighted cell among the grids: the one the box edits.
    for (StringGrid* other : m_grids) {
        if (other != m_grid) other->clearSelection();
    }
    // clearSelection keeps the current index, so a grid that is returned to gets its current cell
    // highlighted again.
    if (!m_grid->selectionModel()->hasSelection() && m_grid->currentIndex().isValid()) {
        m_grid->selectionModel()->select(m_grid->currentIndex(), QItemSelectionModel::Select);
    }
    showCurrentCell();
}

bool ValueBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_box) {
        if (event->type() == QEvent::FocusIn) follow(*static_cast<StringGrid*>(watched));
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The grid's history, not the box's own: the grid holds what was typed.
    if (m_grid->applyHistoryKey(*key)) return true;
    if (key->matches(QKeySequence::Paste) && hasCell()) {
        // Cells copied from a spreadsheet go to the grid; one value to the box.
        const QString copied = QApplication::clipboard()->text();
        const QList<QStringList> cells = SplitPastedCells(copied);
        // A tab between 3 and 4 makes two cells, which go to the grid; a lone 3 falls through and
        // the box inserts it itself.
        if (cells.size() > 1 || (cells.size() == 1 && cells.front().size() > 1)) {
            m_grid->paste(copied);
            return true;
        }
    }
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        cancelStep();
        // Used up even with nothing to take back, so that Escape does not travel on to the window.
        return true;
    }
    return false;
}

bool ValueBox::hasCell() const {
    const QPoint current = m_grid->currentCell();
    return m_grid->isValueCell(current.x(), current.y());
}

void ValueBox::showCurrentCell() {
    const bool editable = hasCell();
    const QPoint current = m_grid->currentCell();
    const QString text = editable ? m_grid->cell(current.x(), current.y()) : m_noCellText;
    m_box.setEnabled(editable);
    // setText clears the selection and moves the cursor, so equal text is left alone.
    if (m_box.text() != text) m_box.setText(text);
    m_stepStart = text;
    m_box.setAccessibleDescription(
        editable ? QStringLiteral("%1, %2").arg(m_grid->cell(0, current.y()).trimmed(),
                                                m_grid->cell(current.x(), 0).trimmed())
                 : QString());
}

void ValueBox::write(const QString& text) {
    if (!hasCell()) return;
    const QPoint current = m_grid->currentCell();
    // While set, the cellsEdited and cellChanged handlers leave the box alone. Showing the cell
    // again would move m_stepStart to the half-typed text, and Escape could no longer restore the
    // old one.
    m_writing = true;
    m_grid->editCell(current.x(), current.y(), text);
    m_writing = false;
}

void ValueBox::cancelStep() {
    if (!hasCell() || m_box.text() == m_stepStart) return;
    const QString restored = m_stepStart;
    // Goes through write, as typing does: if 5 became 57 in one edit step, writing 5 again within
    // it lets mergeWith drop that step from the history.
    write(restored);
    m_box.setText(restored);
    m_box.selectAll();
}

} // namespace concordix
