#include "engine/names.h"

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

// A direction override or isolate: text after it is shown in another order
// than it is stored, so that a name could pass for another.
bool IsDirectionControl(char32_t value) {
    return (value >= 0x202A && value <= 0x202E) || (value >= 0x2066 && value <= 0x2069);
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
    if (IsDirectionControl(value)) return "a direction override (" + CodePointLabel(value) + ")";
    return std::nullopt;
}

// A character that takes no visible room of its own: the blanks (the space
// among them) and the invisible format characters.
bool IsInvisible(char32_t value) {
    const bool blank = value == 0x20 || value == 0xA0 || value == 0x1680 ||
                       (value >= 0x2000 && value <= 0x200A) || value == 0x202F || value == 0x205F ||
                       value == 0x3000;
    const bool format = value == 0xAD || value == 0x34F || value == 0x61C || value == 0x180E ||
                        (value >= 0x200B && value <= 0x200F) ||
                        (value >= 0x2060 && value <= 0x206F) || value == 0xFEFF ||
                        value == 0x115F || value == 0x1160 || value == 0x3164 || value == 0xFFA0 ||
                        (value >= 0xFFF9 && value <= 0xFFFB) || value == 0xE0001 ||
                        (value >= 0xE0020 && value <= 0xE007F);
    return blank || format;
}

// How a message shows a code point: as it is when it is printable and not a
// blank other than the space, escaped otherwise.
bool ShownAsItIs(char32_t value) {
    return value == 0x20 || (!Unprintable(value) && !IsInvisible(value));
}

std::string CodePointEscape(char32_t value) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "\\u{%04X}", static_cast<unsigned>(value));
    return text.data();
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
    bool visible = false; // a name that shows nothing would look empty
    for (std::size_t at = 0; at < name.size(); ++length) {
        const CodePoint point = DecodeCodePoint(name.substr(at));
        if (point.length == 0) {
            return {{},
                    "it is not well-formed UTF-8 text (byte " +
                        ByteEscape(static_cast<unsigned char>(name[at])) + " at byte " +
                        std::to_string(at + 1) + ")"};
        }
        if (const auto why = Unprintable(point.value)) return {{}, "it holds " + *why};
        visible = visible || !IsInvisible(point.value);
        at += point.length;
    }
    if (length > MaxNameLength) {
        return {{},
                "it is " + std::to_string(length) + " characters long; a name has at most " +
                    std::to_string(MaxNameLength)};
    }
    if (!visible || name == defaultName) return {};
    return {std::string(name), {}};
}

std::string ShowUnprintable(std::string_view text) {
    std::string shown;
    std::size_t characters = 0;
    for (std::string_view rest = text; !rest.empty(); ++characters) {
        if (characters == MaxShownCharacters) {
            return shown + "... (" + std::to_string(text.size()) + " bytes)";
        }
        const CodePoint point = DecodeCodePoint(rest);
        if (point.length == 0) {
            // A malformed sequence is shown one byte at a time, so that the
            // well-formed text after it shows again.
            shown += ByteEscape(static_cast<unsigned char>(rest.front()));
            rest.remove_prefix(1);
            continue;
        }
        if (ShownAsItIs(point.value)) {
            shown += rest.substr(0, point.length);
        } else if (point.value < 0x80) {
            shown += ByteEscape(static_cast<unsigned char>(point.value));
        } else {
            shown += CodePointEscape(point.value);
        }
        rest.remove_prefix(point.length);
    }
    return shown;
}

std::string QuotedText(std::string_view text) { return "\"" + ShowUnprintable(text) + "\""; }

} // namespace concordix
