#pragma once

#include "text_grid.h"

#include <QColor>
#include <QHash>
#include <QPoint>
#include <QSet>
#include <QWidget>

class QTableWidget;

namespace concordix {

// A rectangle of text cells addressed (column, row), with row 0 and column 0
// drawn as fixed header cells. The user cannot edit cells in place: windows
// fill them from their edit boxes. A left press on a value cell makes it the
// current cell and then emits mouseDown(); a press on a header cell, or with
// another button, emits mouseDown() with the current cell left as it was.
class StringGrid : public QWidget {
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
    void setDefaultColumnWidth(int width);
    void setColumnWidth(int column, int width);

    QString cell(int column, int row) const;
    // Writing a marked cell with an integer clears its mark.
    void setCell(int column, int row, const QString& text);

    // (column, row) of the current cell.
    QPoint currentCell() const { return m_currentCell; }

    // A cell whose text could not be taken as an integer, shown in red until corrected.
    void markInvalid(int column, int row);
    void clearMarks();
    bool isMarked(int column, int row) const { return m_marked.contains(QPoint(column, row)); }

    // A fill of its own for one cell, over the grid's colours; an invalid
    // colour gives the cell back the grid's colour.
    void setCellFill(int column, int row, const QColor& fill);
    QColor cellFill(int column, int row) const;
    void clearCellFills();

    const TextGrid& contents() const { return m_contents; }
    void setContents(const TextGrid& contents);

    // Where a cell is drawn, in the coordinates of viewport(): for tests and tools.
    QRect cellRect(int column, int row) const;
    QWidget* viewport() const;

  signals:
    void mouseDown();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refresh();
    void refreshCell(int column, int row);

    TextGrid m_contents;
    Colours m_colours;
    QPoint m_currentCell{1, 1};
    QSet<QPoint> m_marked;
    QHash<QPoint, QColor> m_fills;
    QTableWidget* m_table;
};

} // namespace concordix
