#pragma once

#include "analysis/welfare.h"
#include "engine/data_table.h"
#include "engine/negotiation_state.h"
#include "engine/result_table.h"
#include "engine/rules.h"
#include "engine/text_grid.h"

#include <memory>
#include <string>

namespace concordix {

// What a run's data came from when no file gave it.
inline constexpr std::string_view TypedDataSource = "typed data";

// One run, made once on a copy of its data and never changed afterwards. The
// results window, the Analysis window, the report and the runner all show a
// run from its record, whatever is read, typed or saved after it.
struct RunRecord {
    // What the run was made on, each value as given (a weight given as 200 is
    // 200 here and counts as -56 in the run).
    DataTable data;
    // The file the data came from (its name only), or TypedDataSource.
    std::string source;
    // The state the run left: Before in InitialOpinion, After in BestOpinion,
    // the counters, the names and the log of its exchanges.
    NegotiationState run;
    TextGrid beforeTable;
    TextGrid afterTable;
    ResultSummary before;
    ResultSummary after;
    WelfareAnalysis welfare;
};

// Makes the engine's state from data (each value narrowed to the width the
// engine keeps), runs it as Compute does, reporting to reporter, and records
// the run. The state lives on in the record only.
std::shared_ptr<const RunRecord> RecordRun(const DataTable& data, std::string source,
                                           RunReporter& reporter);
// The same run on a state of its own, showing nothing: for Live and studies.
std::shared_ptr<const RunRecord> RecordSilentRun(const DataTable& data, std::string source);

// Whose run it is, for a line beside its numbers: "town-council.csv, 8 x 10".
std::string DescribeRunData(const RunRecord& record);

} // namespace concordix
