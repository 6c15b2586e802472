#pragma once

#include "session/council_output.h"

#include <ostream>

namespace concordix {

// What concordix-run prints for a council in words: the council and its
// rule, then a row per member with its weight, its share and its indices.
void WriteCouncilText(std::ostream& out, const CouncilResult& result);

} // namespace concordix
