#pragma once

#include <string>
#include <string_view>

namespace concordix {

// Rules that the readers and writers of datafile/ share.

// bytes without a UTF-8 byte order mark at their start (editors add one).
std::string_view SkipByteOrderMark(std::string_view bytes);

// Why a token that ParseInteger refused is not a value, said after the
// token: "is not an integer", or "is outside the 32-bit range" for a sign
// and digits only.
std::string_view IntegerProblem(std::string_view token);

// Whether bytes look like UTF-16 text: a UTF-16 byte order mark, or an ASCII
// character beside a NUL byte at the start.
bool LooksLikeUtf16(std::string_view bytes);

// a and b alike but for the case of ASCII letters.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// One RFC 4180 field: quoted, quotes doubled, when it holds a comma, a quote
// or a line end, or starts or ends with a blank; as it is otherwise.
std::string CsvField(std::string_view text);

} // namespace concordix
