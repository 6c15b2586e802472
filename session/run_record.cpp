/*
 * Runs a negotiation on a data table and keeps the result as a shared record that callers can only
 * read. RecordRun and RecordSilentRun differ in how they make the run, with or without a reporter;
 * both then pass the state it left to RecordFinishedRun, which derives the tables and the welfare
 * analysis from it.
 */
#include "session/run_record.h"

#include "analysis/run_analysis.h"
#include "engine/simulation.h"

#include <utility>

namespace concordix {

namespace {

// Records a run already made: run is the state it left, data what it was
// made on.
std::shared_ptr<const RunRecord> RecordFinishedRun(NegotiationState run, const DataTable& data,
                                                   std::string source) {
    auto record = std::make_shared<RunRecord>();
    record->data = data;
    record->source = std::move(source);
    // Moved in before anything is derived, so state below refers to the record's own member and
    // not to the spent parameter.
    record->run = std::move(run);
    const NegotiationState& state = record->run;
    record->before = BuildResultTable(state, record->beforeTable, state.InitialOpinion,
                                      BeforeLastColumnWidth, BeforeAcceptedLabel);
    record->after = BuildResultTable(state, record->afterTable, state.BestOpinion,
                                     AfterLastColumnWidth, AfterAcceptedLabel);
    record->welfare = AnalyzeWelfare(state, state.Log);
    return record;
}

} // namespace

std::shared_ptr<const RunRecord> RecordRun(const DataTable& data, std::string source,
                                           RunReporter& reporter) {
    NegotiationState run;
    // The fresh state has to hold the data before RunNegotiation works on it.
    CommitData(run, data);
    RunNegotiation(run, reporter);
    return RecordFinishedRun(std::move(run), data, std::move(source));
}

std::shared_ptr<const RunRecord> RecordSilentRun(const DataTable& data, std::string source) {
    return RecordFinishedRun(RunOnCopy(data), data, std::move(source));
}

std::string DescribeRunData(const RunRecord& record) {
    // Lobbies come before proposals: 3 lobbies and 10 proposals end in "3 x 10".
    return record.source + ", " + std::to_string(record.data.lobbyCount) + " x " +
           std::to_string(record.data.proposalCount);
}

} // namespace concordix
