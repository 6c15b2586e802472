#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

namespace concordix {

// Writes [item(1), ..., item(count)], numbered as lobbies and proposals are.
template <typename WriteItem>
void WriteJsonList(std::ostream& out, int count, WriteItem writeItem) {
    out << '[';
    for (int number = 1; number <= count; ++number) {
        if (number > 1) out << ", ";
        writeItem(number);
    }
    out << ']';
}

// The same for every element of a container, in order.
template <typename Container, typename WriteElement>
void WriteJsonArray(std::ostream& out, const Container& elements, WriteElement writeElement) {
    out << '[';
    bool first = true;
    for (const auto& element : elements) {
        if (!first) out << ", ";
        first = false;
        writeElement(element);
    }
    out << ']';
}

// [1, 2, 3]: whole numbers, such as lobbies or totals.
template <typename Container> void WriteJsonWholes(std::ostream& out, const Container& values) {
    WriteJsonArray(out, values, [&](auto value) { out << value; });
}

// [true, false, ...]
void WriteJsonBooleans(std::ostream& out, const std::vector<bool>& values);

// Each as WriteJsonDouble writes it.
void WriteJsonDoubles(std::ostream& out, const std::vector<double>& values);

void WriteNumberOrNull(std::ostream& out, std::optional<std::int64_t> value);

// The shortest text that reads back as the same double (std::to_chars); the
// value must be finite, as JSON has no text for the others.
void WriteJsonDouble(std::ostream& out, double value);

// A JSON string: quotes, backslashes and control characters escaped; the
// rest (UTF-8 included) as it is.
void WriteJsonString(std::ostream& out, std::string_view text);

} // namespace concordix
