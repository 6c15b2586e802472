#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace concordix {

// Where a value starts in the text: lines from 1, columns from 1 counted in
// characters (UTF-8 code points), as an editor shows them.
struct JsonPosition {
    std::int64_t line = 1;
    std::int64_t column = 1;

    friend bool operator==(const JsonPosition&, const JsonPosition&) = default;
};

struct JsonMember;

struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };

    Kind kind = Kind::Null;
    JsonPosition position;
    bool boolean = false;
    // A number as it is written (its syntax checked, its value not converted:
    // the caller knows which range it needs); a string decoded to UTF-8.
    std::string text;
    std::vector<JsonValue> items;
    // In the order written; no two share a key.
    std::vector<JsonMember> members;
};

// A key of an object and its value. A struct of its own, not a std::pair: a
// pair of a type still being defined is refused by clang with libstdc++.
struct JsonMember {
    std::string key;
    JsonValue value;
};

struct JsonError {
    JsonPosition position;
    std::string message;
};

// Arrays and objects nest at most this deep; deeper text is refused rather
// than followed down the stack.
inline constexpr int MaxJsonDepth = 64;

// Exactly one JSON value (RFC 8259) with blanks around it, as nlohmann-json
// reads it, with the checks below that it leaves to its user. Refused: anything
// after the value, a repeated key in an object, a string that is not UTF-8 or
// holds a raw control character, a lone surrogate escape, a leading zero, NaN
// and the like, and more than maxValues values in all (each value takes far
// more memory than its text: "0," becomes a whole JsonValue). A UTF-8 byte
// order mark at the start is skipped.
std::variant<JsonValue, JsonError> ParseJson(std::string_view text, std::size_t maxValues);

// "a number", "an object" and so on, for messages.
std::string_view DescribeKind(JsonValue::Kind kind);

} // namespace concordix
