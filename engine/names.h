#pragma once

#include "engine/negotiation_state.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace concordix {

// The names a lobby or a proposal has until the user gives it one.
std::string DefaultLobbyName(int lobby);       // "Lobby 3"
std::string DefaultProposalName(int proposal); // "Proj 7"

// The name to show: the one given, or the default when none was given.
std::string LobbyName(const NegotiationState& state, int lobby);
std::string ProposalName(const NegotiationState& state, int proposal);
// The same for names kept elsewhere (a table read from a file).
std::string LobbyName(const Slots<std::string>& given, int lobby);
std::string ProposalName(const Slots<std::string>& given, int proposal);

// Code points, not bytes: "Café" is 4 characters long.
inline constexpr std::size_t MaxNameLength = 40;

// What a text given as a name becomes. Every way a name comes in (a file, a
// header cell) goes through CheckName, so that all of them follow one rule.
struct NameCheck {
    std::string name;    // the name to store; "" stands for the default name
    std::string refusal; // why the text cannot be a name, in words; "" when it can
    bool ok() const { return refusal.empty(); }
};

// Blanks around the text are trimmed. What remains must be well-formed UTF-8
// of at most MaxNameLength printable code points: no control characters (C0,
// DEL, C1), surrogates, noncharacters, line and paragraph separators, or
// direction overrides and isolates (U+202A..U+202E, U+2066..U+2069). An empty
// text, a text of invisible characters only (blanks, zero-width characters),
// or the default name itself, gives "" (the default).
NameCheck CheckName(std::string_view text, std::string_view defaultName);

// text without the blanks (spaces and tabs) around it.
std::string_view TrimBlanks(std::string_view text);

// A message shows at most this many characters of a text it quotes.
inline constexpr std::size_t MaxShownCharacters = 60;

// text as a message can show it, the one rule for every text a message
// quotes: printable characters and the space as they are; an ASCII control
// character, a tab and every byte of a malformed sequence as \xHH; any other
// character that is not printable or is a blank other than the space (a
// no-break space, a zero-width space, a byte order mark, a direction
// override) as \u{XXXX}. After MaxShownCharacters characters (an escape
// counting as one) the text is cut and "... (N bytes)" says how long it was.
std::string ShowUnprintable(std::string_view text);

// ShowUnprintable(text) in double quotes.
std::string QuotedText(std::string_view text);

} // namespace concordix
