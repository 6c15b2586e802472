#include "names.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace concordix {

namespace {

// One code point decoded from the start of a text; length 0 when the text
// does not start with well-formed UTF-8 (overlong forms, surrogates and
// values above U+10FFFF are not well-formed).
struct CodePoint {
    char32_t value = 0;
    std::size_t length = 0;
};

CodePoint DecodeCodePoint(std::string_view text) {
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0; // below this, a shorter form exists: overlong
    if (lead >= 0xC0 && lead < 0xE0) {
        length = 2;
        value = lead & 0x1Fu;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        value = lead & 0x0Fu;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        value = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return {};
    }
    if (text.size() < length) return {};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0u) != 0x80u) return {};
        value = (value << 6) | (byte(k) & 0x3Fu);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (value < smallest || surrogate || value > 0x10FFFF) return {};
    return {value, length};
}

std::string CodePointLabel(char32_t value) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "U+%04X", static_cast<unsigned>(value));
    return text.data();
}

// Why a well-formed code point cannot stand in a name; nullopt when it can.
// Only classes that need no Unicode database are named here.
std::optional<std::string> Unprintable(char32_t value) {
    if (value < 0x20 || value == 0x7F || (value >= 0x80 && value < 0xA0)) {
        return "a control character (" + CodePointLabel(value) + ")";
    }
    if ((value >= 0xFDD0 && value <= 0xFDEF) || (value & 0xFFFE) == 0xFFFE) {
        return "a noncharacter (" + CodePointLabel(value) + ")";
    }
    if (value == 0x2028 || value == 0x2029) {
        return "a line or paragraph separator (" + CodePointLabel(value) + ")";
    }
    return std::nullopt;
}

std::string ByteEscape(unsigned char byte) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "\\x%02X", byte);
    return text.data();
}

} // namespace

std::string_view TrimBlanks(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string DefaultLobbyName(int lobby) { return "Lobby " + std::to_string(lobby); }

std::string DefaultProposalName(int proposal) { return "Proj " + std::to_string(proposal); }

std::string LobbyName(const Slots<std::string>& given, int lobby) {
    return given[lobby].empty() ? DefaultLobbyName(lobby) : given[lobby];
}

std::string ProposalName(const Slots<std::string>& given, int proposal) {
    return given[proposal].empty() ? DefaultProposalName(proposal) : given[proposal];
}

std::string LobbyName(const NegotiationState& state, int lobby) {
    return LobbyName(state.LobbyName, lobby);
}

std::string ProposalName(const NegotiationState& state, int proposal) {
    return ProposalName(state.ProposalName, proposal);
}

NameCheck CheckName(std::string_view text, std::string_view defaultName) {
    const std::string_view name = TrimBlanks(text);
    std::size_t length = 0;
    for (std::size_t at = 0; at < name.size(); ++length) {
        const CodePoint point = DecodeCodePoint(name.substr(at));
        if (point.length == 0) {
            return {{},
                    "it is not well-formed UTF-8 text (byte " +
                        ByteEscape(static_cast<unsigned char>(name[at])) + " at byte " +
                        std::to_string(at + 1) + ")"};
        }
        if (const auto why = Unprintable(point.value)) return {{}, "it holds " + *why};
        at += point.length;
    }
    if (length > MaxNameLength) {
        return {{},
                "it is " + std::to_string(length) + " characters long; a name has at most " +
                    std::to_string(MaxNameLength)};
    }
    if (name == defaultName) return {};
    return {std::string(name), {}};
}

std::string ShowUnprintable(std::string_view text) {
    std::string shown;
    while (!text.empty()) {
        const CodePoint point = DecodeCodePoint(text);
        if (point.length > 0 && !Unprintable(point.value)) {
            shown += text.substr(0, point.length);
            text.remove_prefix(point.length);
            continue;
        }
        // A malformed sequence is shown one byte at a time, so that the
        // well-formed text after it shows again.
        const std::size_t bytes = point.length > 0 ? point.length : 1;
        for (std::size_t k = 0; k < bytes; ++k) {
            shown += ByteEscape(static_cast<unsigned char>(text[k]));
        }
        text.remove_prefix(bytes);
    }
    return shown;
}

} // namespace concordix
