/*
 * Turns a JSON tree into one line of text on a stream, descending recursively through arrays and
 * objects and writing each scalar at the leaves. Integers too large for 64 bits travel through the
 * tree as binary values holding their decimal digits. WholeNumberJson makes these values and
 * WriteJsonValue copies them out unquoted, so both must agree on that form.
 */
#include "datafile/json_writing.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace concordix {

namespace {

void WriteDouble(std::ostream& out, double value) {
    // Enough for the longest shortest form, such as -2.2250738585072014e-308.
    std::array<char, 32> text{};
    const std::to_chars_result written =
        std::to_chars(text.data(), text.data() + text.size(), value);
    // to_chars adds no terminating zero, so the length comes from the end pointer it returns.
    out.write(text.data(), written.ptr - text.data());
}

void WriteString(std::ostream& out, std::string_view text) {
    out << '"';
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the control
        // character test below; as unsigned they are copied unchanged.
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

// Marks the digits of a whole number beyond 64 bits, kept as a binary value.
constexpr std::uint8_t WholeNumberDigits = 10;

} // namespace

JsonDocument WholeNumberJson(std::string_view digits) {
    const char* end = digits.data() + digits.size();
    std::int64_t small = 0;
    // Signed is tried first, so 5 and -5 both become signed integers. 9223372036854775808 (2^63)
    // overflows here and fits the unsigned try below; 18446744073709551616 (2^64) fails both and
    // stays as digits, as does any negative below -2^63.
    if (auto [at, error] = std::from_chars(digits.data(), end, small);
        error == std::errc{} && at == end) {
        return small;
    }
    std::uint64_t large = 0;
    if (auto [at, error] = std::from_chars(digits.data(), end, large);
        error == std::errc{} && at == end) {
        return large;
    }
    return JsonDocument::binary(std::vector<std::uint8_t>(digits.begin(), digits.end()),
                                WholeNumberDigits);
}

void WriteJsonValue(std::ostream& out, const JsonDocument& value) {
    using Type = JsonDocument::value_t;
    switch (value.type()) {
    case Type::boolean:
        out << (value.get<bool>() ? "true" : "false");
        return;
    case Type::number_integer:
        out << value.get<std::int64_t>();
        return;
    case Type::number_unsigned:
        out << value.get<std::uint64_t>();
        return;
    case Type::number_float:
        WriteDouble(out, value.get<double>());
        return;
    case Type::string:
        WriteString(out, value.get_ref<const std::string&>());
        return;
    case Type::array: {
        out << '[';
        // Empty before the first item and ", " afterwards, so an empty array gives [] and two
        // items give [1, 2].
        std::string_view separator;
        for (const JsonDocument& item : value) {
            out << separator;
            separator = ", ";
            WriteJsonValue(out, item);
        }
        out << ']';
        return;
    }
    case Type::object: {
        out << '{';
        std::string_view separator;
        for (const auto& member : value.items()) {
            out << separator;
            separator = ", ";
            WriteString(out, member.key());
            out << ": ";
            WriteJsonValue(out, member.value());
        }
        out << '}';
        return;
    }
    case Type::binary: {
        // Only WholeNumberJson builds one.
        const auto& digits = value.get_binary();
        // Written without quotes, so that a reader sees a number and not a string.
        out.write(reinterpret_cast<const char*>(digits.data()),
                  static_cast<std::streamsize>(digits.size()));
        return;
    }
    default: // null; the program builds no discarded value
        out << "null";
    }
}

} // namespace concordix
