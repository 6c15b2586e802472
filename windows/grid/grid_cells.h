#pragma once

// The parts a StringGrid is made of: its cells as a model, its header views
// and its editors. Only the grid itself uses them.

#include "windows/common/window_parts.h"
#include "windows/grid/string_grid.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include <functional>
#include <utility>

namespace concordix {

inline const QColor MarkedColour(255, 120, 120);
// Not the error red: the value is kept, as another number.
inline const QColor NarrowedColour(200, 170, 255);

double PixelsPerWidthUnit(const QWidget& widget);
// Blank space on each side of a cell's text, as the item delegate leaves it.
int TextMargin(const QWidget& widget);
QFont HeaderFont(const QWidget& widget);

// A column header wider than this many average characters wraps at its
// blanks, so that a long name makes its column taller, not the table wider.
inline constexpr int HeaderWrapCharacters = 10;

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
            return PlainToolTip(m_grid.cellNote(column, row));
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

} // namespace concordix
