#include "string_grid.h"

#include "grid_editing.h"
#include "integer_text.h"
#include "messages.h"
#include "window_parts.h"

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

namespace {

const QColor MarkedColour(255, 120, 120);
// Not the error red: the value is kept, as another number.
const QColor NarrowedColour(200, 170, 255);

double PixelsPerWidthUnit(const QWidget& widget) {
    return std::max(1.0, widget.fontMetrics().averageCharWidth() / 5.0);
}

// Blank space on each side of a cell's text, as the item delegate leaves it.
int TextMargin(const QWidget& widget) {
    return widget.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &widget) + 1;
}

QFont HeaderFont(const QWidget& widget) {
    QFont font = widget.font();
    font.setBold(true);
    return font;
}

// A column header wider than this many average characters wraps at its
// blanks, so that a long name makes its column taller, not the table wider.
constexpr int HeaderWrapCharacters = 10;

// Header cells drawn flat in the grid's own colours, like the value cells. A
// left press on one is reported, so that the grid can make it current.
class HeaderCells : public QHeaderView {
  public:
    HeaderCells(Qt::Orientation orientation, QWidget* parent, std::function<void(int)> pressed)
        : QHeaderView(orientation, parent), m_pressed(std::move(pressed)) {
        setSectionsClickable(false);
        setHighlightSections(false);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        const int section = logicalIndexAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && section >= 0) m_pressed(section);
        QHeaderView::mousePressEvent(event);
    }

    void paintSection(QPainter* painter, const QRect& rect, int section) const override {
        const auto role = [&](int r) { return model()->headerData(section, orientation(), r); };
        painter->save();
        painter->fillRect(rect, role(Qt::BackgroundRole).value<QColor>());
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->setPen(role(Qt::ForegroundRole).value<QColor>());
        painter->setFont(role(Qt::FontRole).value<QFont>());
        const int margin = TextMargin(*this);
        painter->drawText(rect.adjusted(margin, 0, -margin, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                          role(Qt::DisplayRole).toString());
        painter->restore();
    }

  private:
    std::function<void(int)> m_pressed;
};

// Ends a header cell's editor once: Enter or leaving it commits, Escape drops.
class HeaderEditorKeys : public QObject {
  public:
    HeaderEditorKeys(QLineEdit& editor, std::function<void(bool commit)> finish)
        : QObject(&editor), m_finish(std::move(finish)) {
        editor.installEventFilter(this);
        connect(&editor, &QLineEdit::editingFinished, this, [this] { end(true); });
    }

  protected:
    // Enter is used up here: passed on, it would reach the grid and move its current cell.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Escape:
            end(false);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            end(true);
            return true;
        default:
            return false;
        }
    }

  private:
    void end(bool commit) {
        if (std::exchange(m_ended, true)) return;
        m_finish(commit);
    }

    std::function<void(bool)> m_finish;
    bool m_ended = false;
};

} // namespace

// The value cells as a model: row r and column c of the model are cell
// (c + 1, r + 1) of the grid; row 0 and column 0 are the headers.
class GridCells : public QAbstractTableModel {
  public:
    explicit GridCells(StringGrid& grid) : QAbstractTableModel(&grid), m_grid(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : std::max(0, m_grid.rowCount() - 1);
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : std::max(0, m_grid.columnCount() - 1);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const int column = index.column() + 1;
        const int row = index.row() + 1;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return m_grid.cell(column, row);
        case Qt::BackgroundRole:
            return m_grid.cellFill(column, row);
        case Qt::ForegroundRole:
            return m_grid.m_colours.text;
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            return m_grid.cellNote(column, row);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const int column = orientation == Qt::Horizontal ? section + 1 : 0;
        const int row = orientation == Qt::Horizontal ? 0 : section + 1;
        const bool current = m_grid.m_currentHeader == QPoint(column, row);
        switch (role) {
        case Qt::DisplayRole:
            return m_grid.cell(column, row);
        case Qt::BackgroundRole:
            return current ? m_grid.palette().color(QPalette::Highlight)
                           : m_grid.cellFill(column, row);
        case Qt::ForegroundRole:
            return current ? m_grid.palette().color(QPalette::HighlightedText)
                           : m_grid.m_colours.headerText;
        case Qt::FontRole:
            return HeaderFont(m_grid);
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        return m_grid.isEditable() ? flags | Qt::ItemIsEditable : flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !index.isValid()) return false;
        // An edit in place is one undo step of its own.
        m_grid.endEditStep();
        m_grid.editCell(index.column() + 1, index.row() + 1, value.toString());
        m_grid.endEditStep();
        return true;
    }

    void reset() {
        beginResetModel();
        endResetModel();
    }
    void refreshAll() {
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        if (rowCount() > 0) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }
    void cellChanged(int column, int row) {
        if (column == 0 || row == 0) {
            const bool columnHeader = row == 0;
            const int section = (columnHeader ? column : row) - 1;
            if (section >= 0)
                emit headerDataChanged(columnHeader ? Qt::Horizontal : Qt::Vertical, section,
                                       section);
        } else {
            const QModelIndex changed = index(row - 1, column - 1);
            emit dataChanged(changed, changed);
        }
    }

  private:
    StringGrid& m_grid;
};

// The in-place editor: Enter commits and moves to the next cell, Tab commits
// and leaves the grid, and every keystroke is shown as a draft.
class CellEditor : public QStyledItemDelegate {
  public:
    explicit CellEditor(StringGrid& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            connect(line, &QLineEdit::textChanged, &m_grid, &StringGrid::draftChanged);
        }
        return editor;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(watched);
        if (editor != nullptr && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                finish(editor);
                m_grid.moveToNextCell();
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                finish(editor);
                m_grid.leave(key->key() == Qt::Key_Tab);
                return true;
            default:
                break;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

  private:
    void finish(QWidget* editor) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

    StringGrid& m_grid;
};

StringGrid::StringGrid(const QString& objectName, const Colours& colours, QWidget* parent)
    : QTableView(parent), m_colours(colours), m_cells(new GridCells(*this)) {
    setObjectName(objectName);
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
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid scrolls only where the keyboard asks it to: a click never moves it.
    setAutoScroll(false);
    // By pixels: scrolled by whole cells, a column wider than the room left
    // for it could never be seen whole.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int section) { editHeader(section + 1, 0); });
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int section) { editHeader(0, section + 1); });
    AddCopyAction(*this, [this] { return selectedText(); });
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
    if (cell(column, row) == text) return;
    m_contents.setCell(column, row, text.toStdString());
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
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void StringGrid::moveToNextCell() {
    endEditStep();
    const auto [column, row] = std::pair(m_currentCell.x(), m_currentCell.y());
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

QSize StringGrid::minimumSizeHint() const {
    // A long text makes its own column wide; the grid scrolls through it.
    const int firstCell =
        columnCount() > 1 ? std::min(columnPixels(1), 8 * fontMetrics().averageCharWidth()) : 0;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int width = 2 * frameWidth() + columnPixels(0) + firstCell + scrollBar;
    const int height =
        2 * frameWidth() + headerHeight() + (rowCount() > 1 ? rowHeight(0) : 0) + scrollBar;
    return QSize(width, height).boundedTo(sizeHint());
}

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

void StringGrid::editCell(int column, int row, const QString& text) {
    const QString before = cell(column, row);
    if (text == before) return;
    if (m_undoStack == nullptr) {
        replaceCells(QPoint(column, row), {{text}});
        return;
    }
    m_undoStack->push(new CellsEdit(*this, QPoint(column, row), {{before}}, {{text}}, m_editStep));
}

void StringGrid::setHeaderEditing(Qt::Orientations headers, HeaderCheck check) {
    m_editableHeaders = headers;
    m_headerCheck = std::move(check);
}

void StringGrid::editHeader(int column, int row) {
    if (!isEditableHeader(column, row)) return;
    const bool columnHeader = row == 0;
    QHeaderView* header = columnHeader ? horizontalHeader() : verticalHeader();
    const int section = (columnHeader ? column : row) - 1;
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
        editor->setObjectName(QString());
        editor->deleteLater();
        setFocus(Qt::OtherFocusReason);
        if (!commit) return;
        const HeaderVerdict verdict =
            m_headerCheck ? m_headerCheck(column, row, text) : HeaderVerdict{text, {}};
        if (!verdict.refusal.isEmpty()) {
            m_messages->error(verdict.refusal);
            return;
        }
        endEditStep();
        editCell(column, row, verdict.text);
        endEditStep();
    });
}

void StringGrid::paste(const QString& text) {
    if (m_undoStack == nullptr) return;
    const QList<QStringList> rows = SplitPastedCells(text);
    if (rows.isEmpty()) return;
    qsizetype width = 0;
    for (const QStringList& cells : rows) width = std::max(width, cells.size());
    const QPoint at = m_currentCell;
    const int roomDown = rowCount() - at.y();
    const int roomRight = columnCount() - at.x();
    if (!isValueCell(at.x(), at.y()) || rows.size() > roomDown || width > roomRight) {
        m_messages->inform(PasteRefusal(cell(0, at.y()), cell(at.x(), 0), int(rows.size()),
                                        int(width), std::max(roomDown, 0), std::max(roomRight, 0)));
        return;
    }
    QList<QStringList> before;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows[r].size(); ++c) cells << cell(at.x() + c, at.y() + r);
        before << cells;
    }
    endEditStep();
    m_undoStack->push(new CellsEdit(*this, at, before, rows, CellsEdit::NoMerging));
    endEditStep();
}

QString StringGrid::selectedText() const {
    QList<QStringList> rows = SelectedCells(*this);
    if (rows.isEmpty()) {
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
    if (topLeft != m_currentCell) setCurrentCell(topLeft.x(), topLeft.y());
    emit cellsEdited();
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a left press on a value cell selects; any other press leaves the current cell.
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        event->accept();
        return;
    }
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
    if (m_undoStack != nullptr && ApplyHistoryKey(*event, *m_undoStack)) return;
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
    if (currentIndex().isValid()) scrollTo(currentIndex());
}

void StringGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        refreshWidths();
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (!current.isValid()) return;
    const QPoint cell(current.column() + 1, current.row() + 1);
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

bool StringGrid::isEditableHeader(int column, int row) const {
    const bool columnHeader = row == 0 && column >= 1 && column < columnCount();
    const bool rowHeader = column == 0 && row >= 1 && row < rowCount();
    return isEditable() && ((columnHeader && m_editableHeaders.testFlag(Qt::Horizontal)) ||
                            (rowHeader && m_editableHeaders.testFlag(Qt::Vertical)));
}

void StringGrid::setCurrentHeader(std::optional<QPoint> header) {
    if (header == m_currentHeader) return;
    const std::optional<QPoint> previous = std::exchange(m_currentHeader, header);
    if (previous) refreshCell(previous->x(), previous->y());
    if (!header) {
        setAccessibleDescription(QString());
        return;
    }
    refreshCell(header->x(), header->y());
    const bool columnHeader = header->y() == 0;
    const QModelIndex beside = indexOf(columnHeader ? header->x() : m_currentCell.x(),
                                       columnHeader ? m_currentCell.y() : header->y());
    if (beside.isValid()) scrollTo(beside);
    setAccessibleDescription(
        QStringLiteral("Name %1, F2 renames it").arg(cell(header->x(), header->y()).trimmed()));
}

bool StringGrid::headerKey(const QKeyEvent& event) {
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
        setCurrentCell(columnHeader ? header.x() : m_currentCell.x(),
                       columnHeader ? m_currentCell.y() : header.y());
    } else if (key == back || key == forward) {
        const QPoint step = columnHeader ? QPoint(1, 0) : QPoint(0, 1);
        const QPoint next = header + (key == forward ? step : -step);
        if (isEditableHeader(next.x(), next.y())) setCurrentHeader(next);
    } else {
        return key == (columnHeader ? Qt::Key_Up : Qt::Key_Left);
    }
    return true;
}

QModelIndex StringGrid::indexOf(int column, int row) const {
    return isValueCell(column, row) ? m_cells->index(row - 1, column - 1) : QModelIndex();
}

void StringGrid::resetCells() {
    m_cells->reset();
    refreshWidths();
    // The current cell stays where it was when the grid still has it.
    const QPoint kept(std::clamp(m_currentCell.x(), 1, std::max(1, columnCount() - 1)),
                      std::clamp(m_currentCell.y(), 1, std::max(1, rowCount() - 1)));
    const QModelIndex index = indexOf(kept.x(), kept.y());
    if (index.isValid()) selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_currentCell = kept;
}

void StringGrid::refreshCell(int column, int row) {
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

void StringGrid::refreshWidths() {
    const double scale = PixelsPerWidthUnit(*this);
    const QFontMetrics headerMetrics(HeaderFont(*this));
    const int margins = 2 * TextMargin(*this) + 1;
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
                width = std::max(width, std::min(textPixels(text, true), wrapAt + margins));
            } else {
                width = std::max(width, textPixels(text, row == 0 || column == 0));
            }
        }
        if (column == 0) {
            verticalHeader()->setMinimumWidth(width);
        } else {
            QTableView::setColumnWidth(column - 1, width);
            const QRect wrapped = headerMetrics.boundingRect(QRect(0, 0, width - margins, 1 << 20),
                                                             Qt::TextWordWrap, cell(column, 0));
            headerHeight = std::max(headerHeight, wrapped.height());
        }
    }
    verticalHeader()->setMinimumSectionSize(rowHeight + 4);
    horizontalHeader()->setMinimumHeight(headerHeight + 4);
    updateGeometry();
}

void StringGrid::leave(bool forward) { focusNextPrevChild(forward); }

} // namespace concordix
