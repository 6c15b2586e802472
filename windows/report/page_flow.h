#pragma once

#include "engine/text_grid.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPainter>
#include <QRectF>

#include <functional>
#include <string>
#include <vector>

class QGraphicsScene;

namespace concordix {

// Rows of cells as a table for PageFlow::table, the first row its header.
TextGrid GridOfRows(const std::vector<std::vector<std::string>>& rows);

// Pages of the report are drawn in device units with fonts given in points,
// so that a page looks the same on any device.

QFont FontOf(double points, bool bold = false);

// Draws the scene into target, keeping its proportions, centred.
void DrawScene(QPainter& painter, QGraphicsScene& scene, const QRectF& target);

// Header columns first..first + count - 1 of a table whose names may go into a legend.
struct NumberedColumns {
    int first = 0;
    int count = 0;
    QString what; // what the legend names: "Proposals"
};

// Lays blocks down a page from its top, in device units.
class PageFlow {
  public:
    PageFlow(QPainter& painter, const QRectF& area)
        : m_painter(painter), m_area(area), m_top(area.top()),
          m_unit(painter.device()->logicalDpiY() / 72.0) {}

    // Device units for a length in points.
    double points(double length) const { return length * m_unit; }
    double remaining() const { return m_area.bottom() - m_top; }
    void skip(double length) { m_top += points(length); }

    // The height text takes, wrapped to the page's width.
    double heightOf(const QString& text, const QFont& font) const {
        return QFontMetricsF(font, m_painter.device())
            .boundingRect(QRectF(0, 0, m_area.width(), 1e9), Qt::TextWordWrap, text)
            .height();
    }

    void paragraph(const QString& text, const QFont& font, const QColor& colour = Qt::black) {
        const double height = heightOf(text, font);
        m_painter.setFont(font);
        m_painter.setPen(colour);
        m_painter.drawText(QRectF(m_area.left(), m_top, m_area.width(), height), Qt::TextWordWrap,
                           text);
        m_top += height;
    }

    // grid as a table of cells with lines around them; fill gives a cell's
    // background. Texts wrap at blanks; where the words do not fit across
    // whole, the numbered columns' headers become 1, 2, ... and a legend
    // below the table names them.
    void table(const TextGrid& grid, const std::function<QColor(int column, int row)>& fill,
               const NumberedColumns& numbered = {});
    // The scenes side by side across the page, each as tall as its width allows.
    void scenes(const QList<QGraphicsScene*>& scenes, double gap);

  private:
    QPainter& m_painter;
    QRectF m_area;
    double m_top;
    double m_unit;
};

} // namespace concordix
