#pragma once

#include "cli/run_result.h"
#include "session/rules_findings.h"

#include <ostream>

namespace concordix {

// The Before and After tables as aligned text, then the counters and every
// notice the run raised, then the analysis and the rules laboratory in words
// when they were asked for.
void WriteText(std::ostream& out, const RunResult& result);

// The laboratory in words, which must be defined: the outcomes side by side,
// each lobby's true satisfaction and power, the trades in order and who
// gained and who paid by each (from council's first opinions), what trading
// did in all, and the most frequent ends of the random orders.
void WriteLaboratoryText(std::ostream& out, const LaboratoryNames& names, const Council& council,
                         const RulesAnalysis& rules);

// Rows of cells aligned in columns, two blanks apart: the first column (the
// labels) to the left, the others (the values) to the right, a character a
// column, blanks at the end of a line dropped.
void WriteAligned(std::ostream& out, const TextRows& rows);

} // namespace concordix
