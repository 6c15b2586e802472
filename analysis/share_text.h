#pragma once

#include <string>
#include <string_view>

namespace concordix {

// A share (0 to 1) as a percentage to a tenth, followed by sign ("28.6%", or
// "28.6 %" with sign " %"). A share that rounds to 0 or 100 but is not says
// so ("under 0.1%", "over 99.9%"), since "0.0%" would read as never and
// "100.0%" as always.
std::string PercentText(double share, std::string_view sign = "%");

} // namespace concordix
