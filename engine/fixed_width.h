#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

namespace concordix {

// The data model stores opinions at 16 bits, weights at 8 bits and totals at
// 32 bits, and does its sums at those widths. Every narrowing goes through
// this one helper so that wrap-around is a visible, deliberate step: the value
// keeps its low bits, read back as signed (200 into 8 bits is -56).
template <std::signed_integral Narrow> constexpr Narrow KeepLowBits(std::int64_t value) {
    return static_cast<Narrow>(
        static_cast<std::make_unsigned_t<Narrow>>(static_cast<std::uint64_t>(value)));
}

constexpr std::int8_t Low8(std::int64_t value) { return KeepLowBits<std::int8_t>(value); }
constexpr std::int16_t Low16(std::int64_t value) { return KeepLowBits<std::int16_t>(value); }
constexpr std::int32_t Low32(std::int64_t value) { return KeepLowBits<std::int32_t>(value); }

} // namespace concordix
