/*
 * Keeps a grid's text in a TextGrid and mirrors it into a QTableWidget that serves only for
 * drawing and hit-testing. Changes to size, width or whole contents go to the TextGrid first and
 * then through refresh(), while changes to one cell go through refreshCell(). Marks, fills and the
 * current cell are held here by (column, row), apart from the text, so replacing the contents
 * leaves them in place. Mouse presses are caught on the table's viewport before the table can act
 * on them.
 */
#include "string_grid.h"

#include "integer_text.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace concordix {

namespace {
const QColor MarkedColour(255, 120, 120);

// Column widths are given in units of the classic 8-point dialog font, whose
// average character is 5 pixels wide; a larger font or screen scale widens
// the columns in proportion, so that "Lobby 1" still fits its header column.
double PixelsPerWidthUnit(const QWidget& widget) {
    // The floor of 1.0 means a narrow font never shrinks the columns: an average of 4 pixels still
    // gives 1.0, while 7 gives 1.4.
    return std::max(1.0, widget.fontMetrics().averageCharWidth() / 5.0);
}
} // namespace

StringGrid::StringGrid(const QString& objectName, const Colours& colours, QWidget* parent)
    : QWidget(parent), m_colours(colours), m_table(new QTableWidget(this)) {
    setObjectName(objectName);
    m_table->setObjectName(objectName + QStringLiteral("Cells"));
    // Row 0 and column 0 of the cells act as headers, so Qt's own are hidden; the horizontal one
    // still holds the column widths.
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without focus the table gets no arrow keys, which would move its current cell away from
    // m_currentCell.
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    // Writes back the width already held, for the sake of the first refresh().
    setDefaultColumnWidth(m_contents.defaultColumnWidth());
}

void StringGrid::setColumnCount(int count) {
    m_contents.setColumnCount(count);
    refresh();
}

void StringGrid::setRowCount(int count) {
    m_contents.setRowCount(count);
    refresh();
}

void StringGrid::setDefaultColumnWidth(int width) {
    m_contents.setDefaultColumnWidth(width);
    refresh();
}

void StringGrid::setColumnWidth(int column, int width) {
    m_contents.setColumnWidth(column, width);
    refresh();
}

QString StringGrid::cell(int column, int row) const {
    return QString::fromStdString(m_contents.cell(column, row));
}

void StringGrid::setCell(int column, int row, const QString& text) {
    m_contents.setCell(column, row, text.toStdString());
    // The mark has to go before refreshCell(), which asks cellFill() for the colour. Text that is
    // not an integer leaves the cell marked.
    if (isMarked(column, row) && ParseInteger(text.toStdString()))
        m_marked.remove(QPoint(column, row));
    refreshCell(column, row);
}

void StringGrid::markInvalid(int column, int row) {
    m_marked.insert(QPoint(column, row));
    refreshCell(column, row);
}

void StringGrid::clearMarks() {
    // Emptying m_marked first matters, since a cell repainted while still in the set would come
    // out red again.
    const QSet<QPoint> marked = std::exchange(m_marked, {});
    for (const QPoint& cell : marked) refreshCell(cell.x(), cell.y());
}

void StringGrid::setCellFill(int column, int row, const QColor& fill) {
    if (fill.isValid()) {
        m_fills.insert(QPoint(column, row), fill);
    } else {
        m_fills.remove(QPoint(column, row));
    }
    refreshCell(column, row);
}

// A mark wins over the cell's own fill, which stays stored and shows again once the mark is
// cleared.
QColor StringGrid::cellFill(int column, int row) const {
    if (isMarked(column, row)) return MarkedColour;
    const bool header = row == 0 || column == 0;
    return m_fills.value(QPoint(column, row), header ? m_colours.header : m_colours.cell);
}

void StringGrid::clearCellFills() {
    m_fills.clear();
    refresh();
}

void StringGrid::setContents(const TextGrid& contents) {
    m_contents = contents;
    refresh();
}

QRect StringGrid::cellRect(int column, int row) const {
    // Qt's model takes the row first, the reverse of this class's order.
    return m_table->visualRect(m_table->model()->index(row, column));
}

QWidget* StringGrid::viewport() const { return m_table->viewport(); }

bool StringGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_table->viewport() || event->type() != QEvent::MouseButtonPress) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* press = static_cast<QMouseEvent*>(event);
    // The index is invalid for a press outside the cells; that press still emits mouseDown() but
    // moves nothing.
    const QModelIndex index = m_table->indexAt(press->position().toPoint());
    if (press->button() == Qt::LeftButton && index.isValid() && index.row() > 0 &&
        index.column() > 0) {
        m_currentCell = QPoint(index.column(), index.row());
        m_table->setCurrentCell(index.row(), index.column());
    }
    emit mouseDown();
    return true; // the grid decides the current cell itself
}

void StringGrid::refresh() {
    const int columns = m_contents.columnCount();
    const int rows = m_contents.rowCount();
    m_table->setColumnCount(columns);
    m_table->setRowCount(rows);
    const double scale = PixelsPerWidthUnit(*m_table);
    const auto pixels = [scale](int units) { return static_cast<int>(std::lround(units * scale)); };
    // Setting the default resizes existing columns too, so it must precede the widths set one by
    // one. At a scale of 1.4, 64 units become 89.6 and round to 90 pixels.
    m_table->horizontalHeader()->setDefaultSectionSize(pixels(m_contents.defaultColumnWidth()));
    for (int column = 0; column < columns; ++column) {
        m_table->setColumnWidth(column, pixels(m_contents.columnWidth(column)));
        for (int row = 0; row < rows; ++row) refreshCell(column, row);
    }
}

void StringGrid::refreshCell(int column, int row) {
    // A mark or fill may lie outside the present size; it is kept, and appears if the grid grows
    // to include it.
    if (column >= m_table->columnCount() || row >= m_table->rowCount()) return;
    QTableWidgetItem* item = m_table->item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        // The table takes ownership of the item, and later calls reuse it.
        m_table->setItem(row, column, item);
    }
    const bool header = row == 0 || column == 0;
    item->setText(cell(column, row));
    item->setFlags(header ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setBackground(cellFill(column, row));
    item->setForeground(header ? m_colours.headerText : m_colours.text);
    QFont font = item->font();
    font.setBold(header);
    item->setFont(font);
}

} // namespace concordix
