/*
 * Rounds by printing, then compares the printed text, so the special wordings follow exactly the
 * rounding a reader would see.
 */
#include "analysis/share_text.h"

#include <array>
#include <cstdio>

namespace concordix {

std::string PercentText(double share, std::string_view sign) {
    const auto tenths = [](double percent) {
        std::array<char, 64> text{};
        std::snprintf(text.data(), text.size(), "%.1f", percent);
        return std::string(text.data());
    };
    const std::string rounded = tenths(100.0 * share);
    // 0.0004 prints as 0.0 and becomes "under 0.1"; an exact 0 stays 0.0.
    if (share > 0.0 && rounded == "0.0") return "under 0.1" + std::string(sign);
    if (share < 1.0 && rounded == "100.0") return "over 99.9" + std::string(sign);
    return rounded + std::string(sign);
}

} // namespace concordix
