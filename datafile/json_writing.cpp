#include "json_writing.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace concordix {

void WriteNumberOrNull(std::ostream& out, std::optional<std::int64_t> value) {
    if (value) {
        out << *value;
    } else {
        out << "null";
    }
}

void WriteJsonBooleans(std::ostream& out, const std::vector<bool>& values) {
    WriteJsonArray(out, values, [&](bool value) { out << (value ? "true" : "false"); });
}

void WriteJsonDoubles(std::ostream& out, const std::vector<double>& values) {
    WriteJsonArray(out, values, [&](double value) { WriteJsonDouble(out, value); });
}

void WriteJsonDouble(std::ostream& out, double value) {
    // Enough for the longest shortest form, such as -2.2250738585072014e-308.
    std::array<char, 32> text{};
    const std::to_chars_result written =
        std::to_chars(text.data(), text.data() + text.size(), value);
    out.write(text.data(), written.ptr - text.data());
}

void WriteJsonString(std::ostream& out, std::string_view text) {
    out << '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out << '\\' << c;
        } else if (byte < 0x20) {
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
            out << escaped.data();
        } else {
            out << c;
        }
    }
    out << '"';
}

} // namespace concordix
