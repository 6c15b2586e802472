#include "cli/json_reader.h"

#include "engine/names.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>
#include <unordered_set>
#include <utility>

namespace concordix {

namespace {

using Json = nlohmann::json;

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// A number the library cannot hold in a double (1e400, a hundred digits) ends
// its parse; it is read again with the number blanked out, this many times at
// most, so that the caller still sees such a number with its text.
constexpr std::size_t MaxHugeNumbers = 8;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

// The length of the UTF-8 sequence that lead starts, 0 if it starts none.
int SequenceLength(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    if (byte >= 0xC2 && byte <= 0xDF) return 2;
    if (byte >= 0xE0 && byte <= 0xEF) return 3;
    if (byte >= 0xF0 && byte <= 0xF4) return 4;
    return 0;
}

JsonValue ValueOf(JsonValue::Kind kind, std::string text = {}) {
    JsonValue value;
    value.kind = kind;
    value.text = std::move(text);
    return value;
}

// Hands the text to the library a byte at a time, keeping how far it has read:
// the library tells its events, not where their tokens end.
class ReadingIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    ReadingIterator(const char* at, const char** reached) : m_at(at), m_reached(reached) {}
    reference operator*() const { return *m_at; }
    ReadingIterator& operator++() {
        *m_reached = ++m_at;
        return *this;
    }
    bool operator==(const ReadingIterator& other) const { return m_at == other.m_at; }

  private:
    const char* m_at;
    const char** m_reached;
};

// Builds the JsonValue tree from the library's events, with the checks the
// library does not make (repeated keys, depth, number of values) and the
// position of every value; turns the library's errors into sentences.
class TreeBuilder : public nlohmann::json_sax<Json> {
  public:
    // readable is text with the huge numbers found so far blanked out.
    TreeBuilder(std::string_view text, std::string_view readable, std::size_t maxValues,
                const std::map<std::size_t, std::string>& hugeNumbers)
        : m_text(text), m_readable(readable), m_maxValues(maxValues), m_valuesLeft(maxValues),
          m_hugeNumbers(hugeNumbers), m_reached(readable.data()) {}

    bool read() {
        if (!Json::sax_parse(ReadingIterator(m_readable.data(), &m_reached),
                             ReadingIterator(m_readable.data() + m_readable.size(), &m_reached),
                             this)) {
            return false;
        }
        // The library takes a NUL byte for the end of the text: only blanks
        // may follow the value, up to the real end.
        std::size_t after = m_tokenEnd;
        while (after < m_text.size() && IsBlank(m_text[after])) ++after;
        if (after < m_text.size()) return fail(after, "the value ends before " + found(after));
        return true;
    }
    JsonValue& root() { return m_root; }
    const std::optional<JsonError>& error() const { return m_error; }
    // Where a number too large for the library starts and ends, if one ended the read.
    std::optional<std::pair<std::size_t, std::size_t>> hugeNumber() const { return m_hugeNumber; }

    bool null() override { return scalar({}); }
    bool boolean(bool value) override {
        JsonValue read = ValueOf(JsonValue::Kind::Boolean);
        read.boolean = value;
        return scalar(std::move(read));
    }
    // The library keeps the sign of a negative number only: "-0" is 0 here.
    bool number_integer(number_integer_t value) override {
        return number(value == 0 ? "-0" : std::to_string(value));
    }
    bool number_unsigned(number_unsigned_t value) override { return number(std::to_string(value)); }
    bool number_float(number_float_t, const string_t& written) override { return number(written); }
    bool string(string_t& value) override {
        return scalar(ValueOf(JsonValue::Kind::String, std::move(value)));
    }
    bool binary(binary_t&) override { return false; } // not in JSON text
    bool start_object(std::size_t) override { return open(JsonValue::Kind::Object); }
    bool start_array(std::size_t) override { return open(JsonValue::Kind::Array); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& key) override {
        const std::size_t start = tokenStart();
        if (!m_keys.back().insert(key).second) {
            return fail(start, "the key " + QuotedText(key) + " is given twice");
        }
        m_key = std::move(key);
        tokenRead(offsetReached(), ':');
        return true;
    }

    bool parse_error(std::size_t reached, const std::string&,
                     const nlohmann::detail::exception& error) override {
        // 406: a number out of the range of a double.
        if (error.id == 406) {
            const std::size_t start = tokenStart();
            if (m_hugeNumbers.size() == MaxHugeNumbers) {
                return fail(start, "the text holds more than " + std::to_string(MaxHugeNumbers) +
                                       " numbers too large to read, such as " +
                                       ShowUnprintable(m_text.substr(start, reached - start)));
            }
            m_hugeNumber.emplace(start, reached);
            return false;
        }
        describe(reached, error.what());
        return false;
    }

  private:
    std::size_t offsetReached() const {
        return static_cast<std::size_t>(m_reached - m_readable.data());
    }

    // Where the token just read starts: after the last one, the blanks and
    // the separator that may follow it.
    std::size_t tokenStart() const {
        std::size_t at = m_tokenEnd;
        while (at < m_text.size() && IsBlank(m_text[at])) ++at;
        if (m_separator != '\0' && at < m_text.size() && m_text[at] == m_separator) {
            ++at;
            while (at < m_text.size() && IsBlank(m_text[at])) ++at;
        }
        return at;
    }
    void tokenRead(std::size_t end, char separator) {
        m_tokenEnd = end;
        m_separator = separator;
    }
    // After a value, a ',' may follow inside an array or an object.
    char separatorAfterValue() const { return m_open.empty() ? '\0' : ','; }

    bool number(std::string text) {
        const std::size_t start = tokenStart();
        if (const auto huge = m_hugeNumbers.find(start); huge != m_hugeNumbers.end()) {
            text = huge->second;
        }
        const std::size_t end = start + text.size();
        // A leading zero ends the number it starts: "012" reads as 0, then 12.
        m_zeroEnd = text == "0" || text == "-0" ? end : std::string::npos;
        return place(start, ValueOf(JsonValue::Kind::Number, std::move(text)), end);
    }
    bool scalar(JsonValue value) { return place(tokenStart(), std::move(value), offsetReached()); }
    bool place(std::size_t start, JsonValue value, std::size_t end) {
        if (!add(start, std::move(value))) return false;
        tokenRead(end, separatorAfterValue());
        return true;
    }

    bool open(JsonValue::Kind kind) {
        const std::size_t start = tokenStart();
        JsonValue* container = add(start, ValueOf(kind));
        if (container == nullptr) return false;
        if (m_open.size() == MaxJsonDepth) {
            return fail(start, "arrays and objects nest deeper than " +
                                   std::to_string(MaxJsonDepth) + " levels");
        }
        m_open.push_back(container);
        if (kind == JsonValue::Kind::Object) m_keys.emplace_back();
        tokenRead(offsetReached(), '\0');
        return true;
    }
    bool close() {
        if (m_open.back()->kind == JsonValue::Kind::Object) m_keys.pop_back();
        m_open.pop_back();
        tokenRead(offsetReached(), separatorAfterValue());
        return true;
    }

    // The new value in its place in the tree, or nullptr past the limit.
    JsonValue* add(std::size_t start, JsonValue value) {
        if (m_valuesLeft == 0) {
            fail(start, "the text holds more than " + std::to_string(m_maxValues) + " values");
            return nullptr;
        }
        --m_valuesLeft;
        value.position = positionOf(start);
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        // Only the innermost open container grows: the pointers to the
        // others, each the last item of its parent, stay valid.
        JsonValue& parent = *m_open.back();
        if (parent.kind == JsonValue::Kind::Array) {
            parent.items.push_back(std::move(value));
            return &parent.items.back();
        }
        parent.members.push_back({std::move(m_key), std::move(value)});
        return &parent.members.back().value;
    }

    bool fail(std::size_t at, std::string message) {
        m_error = JsonError{positionOf(at), std::move(message)};
        return false;
    }

    // Line and column of a byte; the columns count characters, as an editor
    // does. Asked for in order of the text, so counted on from the last one.
    JsonPosition positionOf(std::size_t at) {
        if (at < m_counted) {
            m_counted = 0;
            m_countedPosition = {};
        }
        for (; m_counted < at && m_counted < m_text.size(); ++m_counted) {
            if (m_text[m_counted] == '\n') {
                ++m_countedPosition.line;
                m_countedPosition.column = 1;
            } else if (!IsContinuation(m_text[m_counted])) {
                ++m_countedPosition.column;
            }
        }
        return m_countedPosition;
    }

    // What stands at a byte, for a message.
    std::string found(std::size_t at) const {
        if (at >= m_text.size()) return "the end of the text";
        const auto byte = static_cast<unsigned char>(m_text[at]);
        if (byte >= 0x20 && byte < 0x7F) return std::string("\"") + m_text[at] + "\"";
        std::array<char, 16> shown{};
        std::snprintf(shown.data(), shown.size(), "the byte \\x%02X", byte);
        return shown.data();
    }

    // A byte that is not UTF-8 where the library found one: the lead of the
    // sequence it breaks, or itself.
    void describeBadUtf8(std::size_t bad) {
        for (std::size_t lead = bad; lead > 0 && bad - lead < 3;) {
            --lead;
            if (IsContinuation(m_text[lead])) continue;
            if (static_cast<std::size_t>(SequenceLength(m_text[lead])) > bad - lead) {
                fail(lead,
                     "a string holds " + found(lead) + ", which starts no valid UTF-8 sequence");
                return;
            }
            break;
        }
        fail(bad, "a string holds " + found(bad) + ", which is not UTF-8");
    }

    // The library's message is "... while parsing CONTEXT - PROBLEM; last
    // read: ...; expected ...". reached is how many bytes it had read: the
    // byte at fault is the last one for a bad token, and for an unexpected
    // token its first.
    void describe(std::size_t reached, std::string_view message) {
        const std::size_t contextAt = message.find("while parsing ") + 14;
        const std::size_t problemAt = message.find(" - ", contextAt);
        const std::string_view context = message.substr(contextAt, problemAt - contextAt);
        const std::string_view problem = message.substr(problemAt + 3);
        const std::size_t last = reached - 1;
        const auto has = [&problem](std::string_view part) {
            return problem.find(part) != std::string_view::npos;
        };
        // Where a value may start, a bad token is told as such; where only a
        // key in quotes may, a bad string. Elsewhere what was expected is told.
        const bool valueEnded = message.ends_with("expected end of input");
        const bool valueExpected = context == "value" && !valueEnded;
        if ((valueExpected || context == "object key") && problem.starts_with("invalid string")) {
            if (has("control character")) {
                fail(last, "a string holds " + found(last) + "; control characters are escaped");
            } else if (has("after backslash")) {
                fail(last, "a string holds an unknown escape: \\ followed by " + found(last));
            } else if (has("4 hex digits")) {
                fail(last, "expected four hexadecimal digits after \\u, found " + found(last));
            } else if (has("must follow")) {
                fail(reached, "a \\u escape is a lone low surrogate");
            } else if (has("must be followed")) {
                // After a whole \uXXXX that is not a low surrogate, or at what is not one.
                const bool escapeRead = m_text.substr(reached - 6, 2) == "\\u";
                fail(escapeRead ? reached : last,
                     "a high surrogate escape is not followed by a low one");
            } else if (has("UTF-8")) {
                describeBadUtf8(last);
            } else {
                fail(last, "a string is not closed");
            }
            return;
        }
        if (valueExpected && problem.starts_with("invalid number")) {
            const std::string_view where = has("after '.'")  ? "after the decimal point"
                                           : has("exponent") ? "in the exponent"
                                                             : "in a number";
            fail(last, "expected a digit " + std::string(where) + ", found " + found(last));
            return;
        }
        if (problem.starts_with("invalid BOM")) {
            fail(0, "expected a value, found " + found(0));
            return;
        }
        // A word that is not one: where it stops being true, false or null.
        const std::size_t at =
            valueExpected && problem.starts_with("invalid literal") ? last : tokenStart();
        if (at == m_zeroEnd && at < m_text.size() && IsDigit(m_text[at])) {
            fail(at, "a number does not start with 0 followed by digits");
        } else if (valueEnded) {
            fail(at, "the value ends before " + found(at));
        } else if (context == "object key") {
            fail(at, "expected a key in quotes, found " + found(at));
        } else if (context == "object separator") {
            fail(at, "expected \":\" after a key, found " + found(at));
        } else if (context == "object") {
            fail(at, "expected \",\" or \"}\" after a member of an object, found " + found(at));
        } else if (context == "array") {
            fail(at, "expected \",\" or \"]\" after an item of an array, found " + found(at));
        } else {
            fail(at, "expected a value, found " + found(at));
        }
    }

    std::string_view m_text;
    std::string_view m_readable;
    std::size_t m_maxValues;
    std::size_t m_valuesLeft;
    const std::map<std::size_t, std::string>& m_hugeNumbers;
    const char* m_reached;

    JsonValue m_root;
    std::vector<JsonValue*> m_open;
    std::vector<std::unordered_set<std::string>> m_keys; // of each open object
    std::string m_key;
    std::size_t m_tokenEnd = 0;
    char m_separator = '\0';
    std::size_t m_zeroEnd = std::string::npos; // where a lone 0 just read ends
    std::size_t m_counted = 0;
    JsonPosition m_countedPosition;
    std::optional<JsonError> m_error;
    std::optional<std::pair<std::size_t, std::size_t>> m_hugeNumber;
};

} // namespace

std::variant<JsonValue, JsonError> ParseJson(std::string_view text, std::size_t maxValues) {
    // Skipped here rather than by the library, so that it takes no column;
    // the library would skip a second one too, which no text holds.
    if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
    if (text.starts_with(ByteOrderMark))
        return JsonError{{1, 1}, "expected a value, found the byte \\xEF"};
    std::map<std::size_t, std::string> hugeNumbers;
    std::string readable(text);
    while (true) {
        TreeBuilder builder(text, readable, maxValues, hugeNumbers);
        if (builder.read()) return std::move(builder.root());
        if (builder.error()) return *builder.error();
        const auto [start, end] = *builder.hugeNumber();
        hugeNumbers.emplace(start, std::string(text.substr(start, end - start)));
        // The same length, so that every position stays where it was.
        readable.replace(start, end - start, "0" + std::string(end - start - 1, ' '));
    }
}

std::string_view DescribeKind(JsonValue::Kind kind) {
    switch (kind) {
    case JsonValue::Kind::Null:
        return "null";
    case JsonValue::Kind::Boolean:
        return "true or false";
    case JsonValue::Kind::Number:
        return "a number";
    case JsonValue::Kind::String:
        return "a string";
    case JsonValue::Kind::Array:
        return "an array";
    case JsonValue::Kind::Object:
        return "an object";
    }
    return "a value";
}

} // namespace concordix
