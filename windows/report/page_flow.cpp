#include "windows/report/page_flow.h"

#include "windows/common/window_parts.h"

#include <QGraphicsScene>

#include <algorithm>
#include <numeric>

namespace concordix {

namespace {

const QColor HeaderFill(225, 225, 225);
const QColor CellLine(150, 150, 150);

// Column widths and row heights of a table whose texts wrap inside their cells.
struct TableLayout {
    QList<double> widths;
    QList<double> heights;
    // Whether every word fits whole in its column.
    bool wordsWhole = true;
    double width() const { return std::accumulate(widths.begin(), widths.end(), 0.0); }
    double height() const { return std::accumulate(heights.begin(), heights.end(), 0.0); }
};

bool IsHeaderCell(int column, int row) { return column == 0 || row == 0; }

// Words wrap at blanks; a word wider than the cell, at any character.
int WrapFlag(const QFontMetricsF& metrics, const QString& text, double room) {
    return WidestWord(metrics, text) > room ? Qt::TextWrapAnywhere : Qt::TextWordWrap;
}

// Each column as wide as its longest text where the page has room. Otherwise
// each is at least as wide as its widest word (texts wrap at blanks only, a
// number never); the room left is shared out in proportion to what each
// column lacks, as browsers lay out tables. Only where even the widest words
// do not fit across are the columns narrowed below them, and words broken.
TableLayout LayOutTable(const TextGrid& grid, const QFontMetricsF& plain, const QFontMetricsF& bold,
                        double maxWidth, double padding) {
    const auto metricsOf = [&](int column, int row) -> const QFontMetricsF& {
        return IsHeaderCell(column, row) ? bold : plain;
    };
    const auto text = [&grid](int column, int row) { return FromUtf8(grid.cell(column, row)); };
    QList<double> shortest;
    QList<double> longest;
    for (int column = 0; column < grid.columnCount(); ++column) {
        double least = 0;
        double most = 0;
        for (int row = 0; row < grid.rowCount(); ++row) {
            const QFontMetricsF& metrics = metricsOf(column, row);
            const double whole = metrics.horizontalAdvance(text(column, row));
            most = std::max(most, whole);
            least = std::max(least, WidestWord(metrics, text(column, row)));
        }
        // A hair of room beyond the text, so that rounding never breaks a word that fits.
        const double room = 2 * padding + 0.01 * plain.height();
        shortest << least + room;
        longest << most + room;
    }
    const double least = std::accumulate(shortest.begin(), shortest.end(), 0.0);
    const double most = std::accumulate(longest.begin(), longest.end(), 0.0);
    TableLayout layout;
    layout.wordsWhole = least <= maxWidth;
    for (int column = 0; column < grid.columnCount(); ++column) {
        if (most <= maxWidth) {
            layout.widths << longest[column];
        } else if (least <= maxWidth) {
            const double share = (maxWidth - least) / (most - least);
            layout.widths << shortest[column] + share * (longest[column] - shortest[column]);
        } else {
            layout.widths << shortest[column] * maxWidth / least;
        }
    }
    for (int row = 0; row < grid.rowCount(); ++row) {
        double height = plain.height();
        for (int column = 0; column < grid.columnCount(); ++column) {
            const QFontMetricsF& metrics = metricsOf(column, row);
            const double room = layout.widths[column] - 2 * padding;
            const QString cell = text(column, row);
            height = std::max(
                height,
                metrics.boundingRect(QRectF(0, 0, room, 1e9), WrapFlag(metrics, cell, room), cell)
                    .height());
        }
        layout.heights << height + 2 * padding;
    }
    return layout;
}

} // namespace

TextGrid GridOfRows(const std::vector<std::vector<std::string>>& rows) {
    TextGrid grid;
    grid.setRowCount(static_cast<int>(rows.size()));
    grid.setColumnCount(rows.empty() ? 0 : static_cast<int>(rows.front().size()));
    for (int row = 0; row < grid.rowCount(); ++row) {
        const std::vector<std::string>& cells = rows[static_cast<std::size_t>(row)];
        for (int column = 0; column < grid.columnCount() && column < static_cast<int>(cells.size());
             ++column)
            grid.setCell(column, row, cells[static_cast<std::size_t>(column)]);
    }
    return grid;
}

QFont FontOf(double points, bool bold) {
    QFont font;
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Draws the scene into target, keeping its proportions, centred.
void DrawScene(QPainter& painter, QGraphicsScene& scene, const QRectF& target) {
    QSizeF size = scene.sceneRect().size();
    size.scale(target.size(), Qt::KeepAspectRatio);
    QRectF placed(QPointF(0, 0), size);
    placed.moveCenter(target.center());
    scene.render(&painter, placed, scene.sceneRect());
}

void PageFlow::table(const TextGrid& given, const std::function<QColor(int column, int row)>& fill,
                     const NumberedColumns& numbered) {
    const double padding = points(2);
    const QFont plain = FontOf(7);
    const QFont bold = FontOf(7, true);
    const QFontMetricsF plainMetrics(plain, m_painter.device());
    const QFontMetricsF boldMetrics(bold, m_painter.device());
    TextGrid grid = given;
    TableLayout layout = LayOutTable(grid, plainMetrics, boldMetrics, m_area.width(), padding);
    // Headers too long to go across whole: numbers in their place, the names in a legend below.
    QStringList legend;
    if (!layout.wordsWhole && numbered.count > 0) {
        for (int k = 0; k < numbered.count; ++k) {
            const int column = numbered.first + k;
            legend << QStringLiteral("%1 %2").arg(k + 1).arg(FromUtf8(grid.cell(column, 0)));
            grid.setCell(column, 0, std::to_string(k + 1));
        }
        layout = LayOutTable(grid, plainMetrics, boldMetrics, m_area.width(), padding);
    }
    m_painter.save();
    m_painter.setPen(QPen(CellLine, points(0.5)));
    double y = m_top;
    for (int row = 0; row < grid.rowCount(); ++row) {
        double x = m_area.left();
        for (int column = 0; column < grid.columnCount(); ++column) {
            const QRectF cell(x, y, layout.widths[column], layout.heights[row]);
            const bool header = IsHeaderCell(column, row);
            m_painter.fillRect(cell, header ? HeaderFill : fill(column, row));
            m_painter.setPen(QPen(CellLine, points(0.5)));
            m_painter.drawRect(cell);
            m_painter.setPen(Qt::black);
            m_painter.setFont(header ? bold : plain);
            const QString text = FromUtf8(grid.cell(column, row));
            const QRectF room = cell.adjusted(padding, padding, -padding, -padding);
            const int wrap = WrapFlag(header ? boldMetrics : plainMetrics, text, room.width());
            const int alignment = header ? Qt::AlignLeft : Qt::AlignRight;
            m_painter.drawText(room, alignment | Qt::AlignVCenter | wrap, text);
            x += layout.widths[column];
        }
        y += layout.heights[row];
    }
    m_painter.restore();
    m_top += layout.height();
    if (!legend.isEmpty()) {
        skip(2);
        paragraph(numbered.what + QStringLiteral(": ") + legend.join(QStringLiteral("; ")) +
                      QStringLiteral("."),
                  plain);
    }
}

void PageFlow::scenes(const QList<QGraphicsScene*>& scenes, double gap) {
    const double width = (m_area.width() - gap * (scenes.size() - 1)) / scenes.size();
    double height = 0;
    for (qsizetype k = 0; k < scenes.size(); ++k) {
        QSizeF size = scenes[k]->sceneRect().size();
        size.scale(width, m_area.height(), Qt::KeepAspectRatio);
        const QRectF target(m_area.left() + k * (width + gap), m_top, width, size.height());
        DrawScene(m_painter, *scenes[k], target);
        height = std::max(height, size.height());
    }
    m_top += height;
}

} // namespace concordix
