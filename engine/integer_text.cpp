/*
 * Turns text into integers by one strict parse at 64 bits, which ParseInteger then limits to 32
 * bits.
 */
#include "engine/integer_text.h"

#include "engine/names.h"

#include <charconv>

namespace concordix {

std::optional<std::int32_t> ParseInteger(std::string_view text) {
    const std::optional<std::int64_t> value = ParseWholeNumber(text);
    if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

std::optional<std::int64_t> ParseWholeNumber(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars accepts a minus sign itself, so without this check "+-5" would pass.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Refuses overflow and trailing characters, as in "12a".
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // The magnitude is never negative here, so negating it cannot overflow.
    return negative ? -magnitude : magnitude;
}

} // namespace concordix
