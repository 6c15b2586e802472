#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace concordix {

// An optional sign and decimal digits, within the signed 32-bit range, with
// any blanks around it ignored; nothing else is an integer.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// The same within the signed 64-bit range (but for its lowest value).
std::optional<std::int64_t> ParseWholeNumber(std::string_view text);

} // namespace concordix
