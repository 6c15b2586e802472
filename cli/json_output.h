#pragma once

#include "cli/run_result.h"
#include "datafile/json_writing.h"

#include <ostream>

namespace concordix {

// The run as one JSON object on one line.
void WriteJson(std::ostream& out, const RunResult& result);

} // namespace concordix
