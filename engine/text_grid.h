#pragma once

#include <array>
#include <string>

namespace concordix {

// A rectangle of text cells addressed (column, row), row 0 and column 0 being
// header cells. Cells keep their text when the grid shrinks and show it again
// when it grows back, as the program's grids do.
class TextGrid {
  public:
    static constexpr int Capacity = 24;
    static constexpr int DefaultColumnWidth = 64;

    int columnCount() const { return m_columnCount; }
    int rowCount() const { return m_rowCount; }
    void setColumnCount(int count);
    void setRowCount(int count);

    const std::string& cell(int column, int row) const;
    void setCell(int column, int row, std::string text);

    // A width of 0 means the grid's default width.
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    int defaultColumnWidth() const { return m_defaultColumnWidth; }
    void setDefaultColumnWidth(int width) { m_defaultColumnWidth = width; }

    friend bool operator==(const TextGrid&, const TextGrid&) = default;

  private:
    static std::size_t checkedIndex(int value);

    int m_columnCount = 0;
    int m_rowCount = 0;
    int m_defaultColumnWidth = DefaultColumnWidth;
    std::array<int, Capacity> m_columnWidths{};
    std::array<std::array<std::string, Capacity>, Capacity> m_cells{};
};

} // namespace concordix
