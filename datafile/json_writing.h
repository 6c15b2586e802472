#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>
#include <string_view>

namespace concordix {

// A JSON value as the program builds it; an object keeps its members in the
// order they were added.
using JsonDocument = nlohmann::ordered_json;

// value on one line, as the program's JSON has always been written: ", "
// between items and members, ": " after a key; whole numbers as they are;
// a double as the shortest text that reads back as the same double
// (std::to_chars: 0.5, 1, 1e-05), finite only, as JSON has no text for the
// others; a string with quotes, backslashes and control characters escaped
// (\u000a) and the rest, UTF-8 included, as it is; a WholeNumberJson as its
// digits.
void WriteJsonValue(std::ostream& out, const JsonDocument& value);

// A whole number of any size, in decimal digits with a '-' in front for a
// negative one: a JSON integer where 64 bits hold it, and otherwise the digits
// themselves, which WriteJsonValue writes as they are (JSON sets no bound on
// an integer's size). The digits must be a whole number.
JsonDocument WholeNumberJson(std::string_view digits);

// The value, or null for none.
template <typename Value> JsonDocument ValueOrNull(const std::optional<Value>& value) {
    return value ? JsonDocument(*value) : JsonDocument(nullptr);
}

} // namespace concordix
