#pragma once

#include "cli/run_result.h"
#include "datafile/json_writing.h"

#include <ostream>

namespace concordix {

// The run as one JSON object on one line.
void WriteJson(std::ostream& out, const RunResult& result);

// A warning as "warnings" lists it.
JsonDocument WarningJson(const Warning& warning);

} // namespace concordix
