/*
 * Range-checked access to a fixed Capacity by Capacity store: each cell or column index goes
 * through checkedIndex, which throws on a bad one and measures against Capacity, not the current
 * counts, so cells outside a shrunk grid stay reachable.
 */
#include "engine/text_grid.h"

#include <stdexcept>
#include <string>

namespace concordix {

std::size_t TextGrid::checkedIndex(int value) {
    if (value < 0 || value >= Capacity) {
        throw std::out_of_range("grid position " + std::to_string(value) + " is outside 0.." +
                                std::to_string(Capacity - 1));
    }
    return static_cast<std::size_t>(value);
}

void TextGrid::setColumnCount(int count) {
    // A count may equal Capacity, one past the last index: 24 is accepted, while 25 throws and
    // leaves the old count in place.
    if (count != Capacity) checkedIndex(count);
    m_columnCount = count;
}

void TextGrid::setRowCount(int count) {
    if (count != Capacity) checkedIndex(count);
    m_rowCount = count;
}

const std::string& TextGrid::cell(int column, int row) const {
    return m_cells[checkedIndex(column)][checkedIndex(row)];
}

void TextGrid::setCell(int column, int row, std::string text) {
    m_cells[checkedIndex(column)][checkedIndex(row)] = std::move(text);
}

int TextGrid::columnWidth(int column) const {
    const int width = m_columnWidths[checkedIndex(column)];
    return width == 0 ? m_defaultColumnWidth : width;
}

void TextGrid::setColumnWidth(int column, int width) {
    m_columnWidths[checkedIndex(column)] = width;
}

} // namespace concordix
