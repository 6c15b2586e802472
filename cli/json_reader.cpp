#include "json_reader.h"

#include "names.h"

#include <array>
#include <cstdio>
#include <unordered_set>

namespace concordix {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A failure found at some point of the text; the parse stops there.
struct Failure {
    JsonError error;
};

class Parser {
  public:
    Parser(std::string_view text, std::size_t maxValues)
        : m_text(text), m_maxValues(maxValues), m_valuesLeft(maxValues) {}

    JsonValue document() {
        if (m_text.starts_with(ByteOrderMark)) m_offset = ByteOrderMark.size();
        skipBlanks();
        JsonValue value = parseValue(0);
        skipBlanks();
        if (!atEnd()) fail("the value ends before " + found());
        return value;
    }

  private:
    bool atEnd() const { return m_offset >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_offset]; }

    // Moves past one byte; a UTF-8 continuation byte takes no column of its own.
    void advance() {
        const char c = m_text[m_offset++];
        if (c == '\n') {
            ++m_position.line;
            m_position.column = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) {
            ++m_position.column;
        }
    }

    [[noreturn]] void fail(std::string message) const {
        throw Failure{{m_position, std::move(message)}};
    }

    // What stands at the current point, for a message.
    std::string found() const {
        if (atEnd()) return "the end of the text";
        const auto byte = static_cast<unsigned char>(peek());
        if (byte >= 0x20 && byte < 0x7F) return std::string("\"") + peek() + "\"";
        std::array<char, 16> shown{};
        std::snprintf(shown.data(), shown.size(), "the byte \\x%02X", byte);
        return shown.data();
    }

    void skipBlanks() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
            advance();
        }
    }

    void expect(char c, std::string_view where) {
        if (peek() != c)
            fail(std::string("expected \"") + c + "\" " + std::string(where) + ", found " +
                 found());
        advance();
    }

    JsonValue parseValue(int depth) {
        if (m_valuesLeft == 0) {
            fail("the text holds more than " + std::to_string(m_maxValues) + " values");
        }
        --m_valuesLeft;
        JsonValue value;
        value.position = m_position;
        switch (peek()) {
        case '{':
            value.kind = JsonValue::Kind::Object;
            parseObject(value, depth + 1);
            break;
        case '[':
            value.kind = JsonValue::Kind::Array;
            parseArray(value, depth + 1);
            break;
        case '"':
            value.kind = JsonValue::Kind::String;
            value.text = parseString();
            break;
        case 't':
            value.kind = JsonValue::Kind::Boolean;
            value.boolean = true;
            parseWord("true");
            break;
        case 'f':
            value.kind = JsonValue::Kind::Boolean;
            parseWord("false");
            break;
        case 'n':
            parseWord("null");
            break;
        default:
            if (peek() != '-' && !IsDigit(peek())) fail("expected a value, found " + found());
            value.kind = JsonValue::Kind::Number;
            value.text = parseNumber();
        }
        return value;
    }

    void enter(int depth) const {
        if (depth > MaxJsonDepth) {
            fail("arrays and objects nest deeper than " + std::to_string(MaxJsonDepth) + " levels");
        }
    }

    void parseObject(JsonValue& object, int depth) {
        enter(depth);
        advance();
        skipBlanks();
        if (peek() == '}') {
            advance();
            return;
        }
        std::unordered_set<std::string> keys;
        while (true) {
            skipBlanks();
            if (peek() != '"') fail("expected a key in quotes, found " + found());
            const JsonPosition keyPosition = m_position;
            std::string key = parseString();
            if (!keys.insert(key).second) {
                throw Failure{{keyPosition, "the key " + QuotedText(key) + " is given twice"}};
            }
            skipBlanks();
            expect(':', "after a key");
            skipBlanks();
            JsonValue member = parseValue(depth);
            object.members.push_back({std::move(key), std::move(member)});
            skipBlanks();
            if (peek() == '}') {
                advance();
                return;
            }
            expect(',', "or \"}\" after a member of an object");
        }
    }

    void parseArray(JsonValue& array, int depth) {
        enter(depth);
        advance();
        skipBlanks();
        if (peek() == ']') {
            advance();
            return;
        }
        while (true) {
            skipBlanks();
            array.items.push_back(parseValue(depth));
            skipBlanks();
            if (peek() == ']') {
                advance();
                return;
            }
            expect(',', "or \"]\" after an item of an array");
        }
    }

    void parseWord(std::string_view word) {
        for (const char c : word) {
            if (peek() != c) fail("expected a value, found " + found());
            advance();
        }
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    std::string parseNumber() {
        const std::size_t start = m_offset;
        const auto digits = [this](std::string_view where) {
            if (!IsDigit(peek()))
                fail("expected a digit " + std::string(where) + ", found " + found());
            while (IsDigit(peek())) advance();
        };
        if (peek() == '-') advance();
        if (peek() == '0') {
            advance();
            if (IsDigit(peek())) fail("a number does not start with 0 followed by digits");
        } else {
            digits("in a number");
        }
        if (peek() == '.') {
            advance();
            digits("after the decimal point");
        }
        if (peek() == 'e' || peek() == 'E') {
            advance();
            if (peek() == '+' || peek() == '-') advance();
            digits("in the exponent");
        }
        return std::string(m_text.substr(start, m_offset - start));
    }

    unsigned hexDigits() {
        unsigned value = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = peek();
            unsigned digit = 0;
            if (IsDigit(c)) {
                digit = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<unsigned>(c - 'A' + 10);
            } else {
                fail("expected four hexadecimal digits after \\u, found " + found());
            }
            value = value * 16 + digit;
            advance();
        }
        return value;
    }

    static void appendUtf8(std::string& out, unsigned codePoint) {
        if (codePoint < 0x80) {
            out += static_cast<char>(codePoint);
        } else if (codePoint < 0x800) {
            out += static_cast<char>(0xC0 | (codePoint >> 6));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        } else if (codePoint < 0x10000) {
            out += static_cast<char>(0xE0 | (codePoint >> 12));
            out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (codePoint >> 18));
            out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
    }

    // The code point after \u, a surrogate pair taken whole.
    unsigned escapedCodePoint() {
        const unsigned first = hexDigits();
        if (first >= 0xDC00 && first <= 0xDFFF) fail("a \\u escape is a lone low surrogate");
        if (first < 0xD800 || first > 0xDBFF) return first;
        if (peek() != '\\') fail("a high surrogate escape is not followed by a low one");
        advance();
        if (peek() != 'u') fail("a high surrogate escape is not followed by a low one");
        advance();
        const unsigned second = hexDigits();
        if (second < 0xDC00 || second > 0xDFFF) {
            fail("a high surrogate escape is not followed by a low one");
        }
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }

    // One UTF-8 sequence, checked as RFC 3629 gives it: no overlong forms, no
    // surrogates, nothing above U+10FFFF.
    void copyUtf8Sequence(std::string& out) {
        const auto lead = static_cast<unsigned char>(peek());
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            fail("a string holds " + found() + ", which is not UTF-8");
        }
        const std::size_t start = m_offset;
        for (int k = 1; k < length; ++k) {
            const std::size_t at = start + static_cast<std::size_t>(k);
            const auto byte = at < m_text.size() ? static_cast<unsigned char>(m_text[at]) : 0;
            if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF)) {
                fail("a string holds " + found() + ", which starts no valid UTF-8 sequence");
            }
        }
        for (int k = 0; k < length; ++k) {
            out += peek();
            advance();
        }
    }

    std::string parseString() {
        advance();
        std::string out;
        while (true) {
            if (atEnd()) fail("a string is not closed");
            const char c = peek();
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"') {
                advance();
                return out;
            }
            if (byte < 0x20) fail("a string holds " + found() + "; control characters are escaped");
            if (byte >= 0x80) {
                copyUtf8Sequence(out);
                continue;
            }
            advance();
            if (c != '\\') {
                out += c;
                continue;
            }
            const char escape = peek();
            static constexpr std::string_view Escapes = "\"\\/bfnrt";
            static constexpr std::string_view Meanings = "\"\\/\b\f\n\r\t";
            if (const std::size_t k = Escapes.find(escape); escape != '\0' && k != Escapes.npos) {
                advance();
                out += Meanings[k];
            } else if (escape == 'u') {
                advance();
                appendUtf8(out, escapedCodePoint());
            } else {
                fail("a string holds an unknown escape: \\ followed by " + found());
            }
        }
    }

    std::string_view m_text;
    std::size_t m_maxValues;
    std::size_t m_valuesLeft;
    std::size_t m_offset = 0;
    JsonPosition m_position;
};

} // namespace

std::variant<JsonValue, JsonError> ParseJson(std::string_view text, std::size_t maxValues) {
    try {
        return Parser(text, maxValues).document();
    } catch (Failure& failure) {
        return std::move(failure.error);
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
