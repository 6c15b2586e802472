#pragma once

#include "run_result.h"

#include <ostream>

namespace concordix {

// The run as one JSON object on one line.
void WriteJson(std::ostream& out, const RunResult& result);

} // namespace concordix
