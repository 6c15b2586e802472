#pragma once

#include "run_result.h"

#include <ostream>

namespace concordix {

// The Before and After tables as aligned text, then the counters and every
// notice the run raised, then the analysis and the rules laboratory in words
// when they were asked for.
void WriteText(std::ostream& out, const RunResult& result);

} // namespace concordix
