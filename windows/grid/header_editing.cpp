/*
 * Keeps a current header cell beside the current value cell and lets the user rename it.
 * m_currentHeader holds the header, while m_currentCell goes on holding the value cell to return
 * to. headerKey moves between the two and along the headers, and editHeader lays a line edit over
 * the header's section. A committed text goes through m_headerCheck and then editCell, so a rename
 * is undone like any other edit.
 */
#include "windows/grid/string_grid.h"

#include "windows/common/messages.h"
#include "windows/grid/grid_cells.h"

#include <QKeyEvent>
#include <QLineEdit>

// The header cells of a StringGrid edited in place: made current from the
// keyboard or a click, opened with F2 or a double-click, checked as committed.
namespace concordix {

void StringGrid::setHeaderEditing(Qt::Orientations headers, HeaderCheck check) {
    m_editableHeaders = headers;
    m_headerCheck = std::move(check);
}

void StringGrid::editHeader(int column, int row) {
    if (!isEditableHeader(column, row)) return;
    const bool columnHeader = row == 0;
    QHeaderView* header = columnHeader ? horizontalHeader() : verticalHeader();
    // Sections count from 0 and leave out the header cells themselves, so column 3 is section 2.
    const int section = (columnHeader ? column : row) - 1;
    // A child of the header's viewport, because the section positions used for its geometry are in
    // that viewport's coordinates.
    auto* editor = new QLineEdit(cell(column, row), header->viewport());
    editor->setObjectName(objectName() + QStringLiteral("HeaderEditor"));
    editor->setAccessibleName(cell(column, row).trimmed());
    editor->setGeometry(columnHeader ? QRect(header->sectionViewportPosition(section), 0,
                                             header->sectionSize(section), header->height())
                                     : QRect(0, header->sectionViewportPosition(section),
                                             header->width(), header->sectionSize(section)));
    editor->selectAll();
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    new HeaderEditorKeys(*editor, [this, editor, column, row](bool commit) {
        const QString text = editor->text();
        // Gone at once for the user; deleted once its own key handling is over.
        editor->hide();
        // The hidden editor lives on until the event loop deletes it. Without a name it cannot be
        // found in place of a new editor opened meanwhile.
        editor->setObjectName(QString());
        editor->deleteLater();
        setFocus(Qt::OtherFocusReason);
        if (!commit) return;
        const HeaderVerdict verdict =
            m_headerCheck ? m_headerCheck(column, row, text) : HeaderVerdict{text, {}};
        if (!verdict.refusal.isEmpty()) {
            // m_messages is set by now: an editor opens only on an editable grid, and setEditing
            // sets the undo stack and the messages together.
            m_messages->error(verdict.refusal);
            return;
        }
        // A step ends on both sides of the rename, so it merges neither with an earlier edit of
        // this header nor with a later one.
        endEditStep();
        editCell(column, row, verdict.text);
        endEditStep();
    });
}

// The corner (0, 0) fails both tests, so it can be neither current nor edited.
bool StringGrid::isEditableHeader(int column, int row) const {
    const bool columnHeader = row == 0 && column >= 1 && column < columnCount();
    const bool rowHeader = column == 0 && row >= 1 && row < rowCount();
    return isEditable() && ((columnHeader && m_editableHeaders.testFlag(Qt::Horizontal)) ||
                            (rowHeader && m_editableHeaders.testFlag(Qt::Vertical)));
}

void StringGrid::setCurrentHeader(std::optional<QPoint> header) {
    if (header == m_currentHeader) return;
    // The member changes before the old header is refreshed, so whatever reads currentHeader()
    // during the refresh gets the new state.
    const std::optional<QPoint> previous = std::exchange(m_currentHeader, header);
    if (previous) refreshCell(previous->x(), previous->y());
    if (!header) {
        setAccessibleDescription(QString());
        return;
    }
    refreshCell(header->x(), header->y());
    const bool columnHeader = header->y() == 0;
    // The value cell in line with the header, scrolled to in the header's stead. With (4, 7)
    // current, the header (2, 0) brings (2, 7) into view. The index is invalid when the grid has
    // no value cells.
    const QModelIndex beside = indexOf(columnHeader ? header->x() : m_currentCell.x(),
                                       columnHeader ? m_currentCell.y() : header->y());
    if (beside.isValid()) scrollTo(beside);
    setAccessibleDescription(
        QStringLiteral("Name %1, F2 renames it").arg(cell(header->x(), header->y()).trimmed()));
}

bool StringGrid::headerKey(const QKeyEvent& event) {
    // Arrow keys can carry the keypad modifier, as they do on macOS, so it does not count as a
    // modifier here.
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    const int key = event.key();
    if (!m_currentHeader) {
        const QPoint cell = m_currentCell;
        if (key == Qt::Key_Up && cell.y() == 1 && isEditableHeader(cell.x(), 0)) {
            setCurrentHeader(QPoint(cell.x(), 0));
            return true;
        }
        if (key == Qt::Key_Left && cell.x() == 1 && isEditableHeader(0, cell.y())) {
            setCurrentHeader(QPoint(0, cell.y()));
            return true;
        }
        return false;
    }
    const QPoint header = *m_currentHeader;
    const bool columnHeader = header.y() == 0;
    // Along the headers: Left and Right on the column headers, Up and Down on the row headers.
    const int back = columnHeader ? Qt::Key_Left : Qt::Key_Up;
    const int forward = columnHeader ? Qt::Key_Right : Qt::Key_Down;
    if (key == Qt::Key_F2) {
        editHeader(header.x(), header.y());
    } else if (key == Qt::Key_Escape || key == (columnHeader ? Qt::Key_Down : Qt::Key_Right)) {
        // Back into the value cells, beside the header.
        setCurrentHeader(std::nullopt);
        // The header is cleared separately because currentChanged may not do it. After Up from (3,
        // 1) and Down again, (3, 1) is still the current index and nothing changes there.
        setCurrentCell(columnHeader ? header.x() : m_currentCell.x(),
                       columnHeader ? m_currentCell.y() : header.y());
    } else if (key == back || key == forward) {
        const QPoint step = columnHeader ? QPoint(1, 0) : QPoint(0, 1);
        const QPoint next = header + (key == forward ? step : -step);
        // At either end the header stays current, and the key still counts as used, so the value
        // cells do not move.
        if (isEditableHeader(next.x(), next.y())) setCurrentHeader(next);
    } else {
        // The key pointing away from the value cells is swallowed; otherwise the table view would
        // act on it while a header is current. Other keys are left to the caller.
        return key == (columnHeader ? Qt::Key_Up : Qt::Key_Left);
    }
    return true;
}

} // namespace concordix
