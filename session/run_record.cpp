#include "session/run_record.h"

#include "analysis/run_analysis.h"
#include "engine/simulation.h"

#include <utility>

namespace concordix {

namespace {

void RecordTables(RunRecord& record) {
    const NegotiationState& run = record.run;
    record.before = BuildResultTable(run, record.beforeTable, run.InitialOpinion,
                                     BeforeLastColumnWidth, BeforeAcceptedLabel);
    record.after = BuildResultTable(run, record.afterTable, run.BestOpinion, AfterLastColumnWidth,
                                    AfterAcceptedLabel);
    record.welfare = AnalyzeWelfare(run, run.Log);
}

} // namespace

std::shared_ptr<const RunRecord> RecordRun(NegotiationState& engine, const DataTable& data,
                                           std::string source, RunReporter& reporter) {
    CommitData(engine, data);
    RunNegotiation(engine, reporter);
    return RecordFinishedRun(engine, data, std::move(source));
}

std::shared_ptr<const RunRecord> RecordFinishedRun(const NegotiationState& run,
                                                   const DataTable& data, std::string source) {
    auto record = std::make_shared<RunRecord>();
    record->data = data;
    record->source = std::move(source);
    record->run = run;
    RecordTables(*record);
    return record;
}

std::shared_ptr<const RunRecord> RecordSilentRun(const DataTable& data, std::string source) {
    return RecordFinishedRun(RunOnCopy(data), data, std::move(source));
}

std::string DescribeRunData(const RunRecord& record) {
    return record.source + ", " + std::to_string(record.data.lobbyCount) + " x " +
           std::to_string(record.data.proposalCount);
}

} // namespace concordix
