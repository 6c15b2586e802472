/*
 * Derives the grid's width unit, text margin and bold header font from a widget's font and style.
 */
#include "windows/grid/grid_cells.h"

#include <QStyle>

#include <algorithm>

namespace concordix {

double PixelsPerWidthUnit(const QWidget& widget) {
    // An average character of 7 pixels gives 1.4; narrow fonts stop at 1.
    return std::max(1.0, widget.fontMetrics().averageCharWidth() / 5.0);
}

int TextMargin(const QWidget& widget) {
    return widget.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &widget) + 1;
}

QFont HeaderFont(const QWidget& widget) {
    QFont font = widget.font();
    font.setBold(true);
    return font;
}

} // namespace concordix
