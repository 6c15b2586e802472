#pragma once

#include "json_writing.h"
#include "run_result.h"

#include <ostream>

namespace concordix {

// The run as one JSON object on one line.
void WriteJson(std::ostream& out, const RunResult& result);

// A warning as "warnings" lists it.
JsonDocument WarningJson(const Warning& warning);

} // namespace concordix
