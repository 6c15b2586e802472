#include "runner.h"

#include "count_limits.h"
#include "csv_export.h"
#include "data_file.h"
#include "data_table.h"
#include "json_output.h"
#include "options.h"
#include "result_table.h"
#include "run_result.h"
#include "simulation.h"
#include "text_output.h"

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

namespace concordix {

namespace {

void Simulate(RunResult& result, const Options& options, const DataTable& table) {
    NegotiationState& state = result.state;
    state.LobbyCount = options.lobbies;
    state.ProposalCount = options.proposals;
    // "Read File" commits the table. "Compute" would commit the grids again, but
    // untouched grids show every value's whole decimal text and so give back
    // the same table: one commit leaves the state exactly as the two would.
    CommitData(state, table);
    RunNegotiation(state, result.reporter);
    // The results window builds Before then After; each leaves its vote in Tally.
    BuildResultTable(state, result.before, state.InitialOpinion, BeforeLastColumnWidth,
                     BeforeAcceptedLabel);
    BuildResultTable(state, result.after, state.BestOpinion, AfterLastColumnWidth,
                     AfterAcceptedLabel);
}

std::string NegativeCountProblem(const NegativeCount& negative) {
    const char* option = negative.kind == CountKind::Lobbies ? "--lobbies" : "--proposals";
    return std::string(option) + " needs a count of 0 or more, not " +
           std::to_string(negative.value);
}

} // namespace

int RunCommandLine(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    ParsedArguments parsed = ParseArguments(args);
    if (const std::string* problem = std::get_if<std::string>(&parsed)) {
        err << ProgramName << ": " << *problem << '\n' << UsageLine;
        return ExitBadUsage;
    }
    Options& options = std::get<Options>(parsed);
    if (options.help) {
        out << HelpText;
        return ExitSuccess;
    }
    const auto negative = LimitCounts(options.lobbies, options.proposals,
                                      [&err](std::string_view message) { err << message << '\n'; });
    if (negative) {
        err << ProgramName << ": " << NegativeCountProblem(*negative) << '\n' << UsageLine;
        return ExitBadUsage;
    }

    const std::filesystem::path file(std::string(options.file));
    const ReadOutcome outcome = ReadDataFile(file, options.lobbies, options.proposals);
    if (!std::holds_alternative<DataTable>(outcome)) {
        err << DescribeReadFailure(file, outcome) << '\n';
        return ExitBadData;
    }

    // Three opinion matrices and two grids of 576 strings each: kept off the stack.
    const auto result = std::make_unique<RunResult>();
    Simulate(*result, options, std::get<DataTable>(outcome));
    if (options.csvFolder) {
        const SaveResult exported =
            WriteCsvExport(std::filesystem::path(std::string(*options.csvFolder)), result->before,
                           result->after, result->state.Log);
        if (!exported.ok) {
            err << ProgramName << ": " << exported.error << '\n';
            return ExitBadData;
        }
    }
    if (options.json) {
        WriteJson(out, *result);
    } else {
        WriteText(out, *result);
    }
    return ExitSuccess;
}

} // namespace concordix
