#include "text_output.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace concordix {

namespace {

// The columns a text takes on a terminal, taken as one per code point: names
// are UTF-8, and a byte count would pull every column after "Café" out of line.
std::size_t DisplayWidth(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

// Column 0 holds the row labels and is aligned left; the values are aligned right.
void WriteGrid(std::ostream& out, const TextGrid& grid) {
    std::array<std::size_t, TextGrid::Capacity> widths{};
    for (int column = 0; column < grid.columnCount(); ++column) {
        for (int row = 0; row < grid.rowCount(); ++row) {
            widths[column] = std::max(widths[column], DisplayWidth(grid.cell(column, row)));
        }
    }
    for (int row = 0; row < grid.rowCount(); ++row) {
        std::string line;
        for (int column = 0; column < grid.columnCount(); ++column) {
            const std::string& text = grid.cell(column, row);
            const std::string padding(widths[column] - DisplayWidth(text), ' ');
            if (column > 0) line += "  ";
            line += column == 0 ? text + padding : padding + text;
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
}

} // namespace

void WriteText(std::ostream& out, const RunResult& result) {
    out << "Before\n";
    WriteGrid(out, result.before);
    out << "\nAfter\n";
    WriteGrid(out, result.after);
    out << "\nExchanges: " << result.state.ExchangeCount << '\n'
        << "Failures: " << result.state.FailureCount << '\n';
    for (const std::string& notice : result.reporter.notices) out << notice << '\n';
}

} // namespace concordix
