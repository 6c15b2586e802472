/*
 * Stateless helpers that judge raw bytes or a single token: the reader picks a format and words
 * its failures with them, and the writer quotes names with them.
 */
#include "datafile/text_rules.h"

#include <cctype>

namespace concordix {

std::string_view SkipByteOrderMark(std::string_view bytes) {
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(ByteOrderMark)) bytes.remove_prefix(ByteOrderMark.size());
    return bytes;
}

std::string_view IntegerProblem(std::string_view token) {
    if (!token.empty() && (token.front() == '+' || token.front() == '-')) token.remove_prefix(1);
    // Digits alone can only have been refused for their size, as 2147483648 is. A lone "-" is
    // empty once its sign is gone and "+-5" still holds a minus, so both are no integers.
    const bool digitsOnly =
        !token.empty() && token.find_first_not_of("0123456789") == std::string_view::npos;
    return digitsOnly ? "is outside the 32-bit range" : "is not an integer";
}

bool LooksLikeUtf16(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
    if (bytes.size() < 2) return false;
    // NUL does not count as ASCII here, so two NUL bytes in a row are not taken for UTF-16.
    const auto ascii = [](char c) { return c > 0 && static_cast<unsigned char>(c) < 0x80; };
    return (bytes[0] == '\0' && ascii(bytes[1])) || (ascii(bytes[0]) && bytes[1] == '\0');
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (lower(a[k]) != lower(b[k])) return false;
    }
    return true;
}

std::string CsvField(std::string_view text) {
    const bool needsQuotes = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                             (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!needsQuotes) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        // A quote inside the field is written twice, so a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace concordix
