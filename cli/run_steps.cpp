/*
 * Turns the input a caller names into a table, or into a problem the caller can word and give a
 * status to, and then runs the parts of an analysis. ReadRunInput comes first: it checks the given
 * counts, settles the format, reads, compares counts and hands over warnings through tell as it
 * goes. The table it returns feeds the study and rules steps, which report a requested stop as an
 * empty optional and leave thread failures to be thrown. The wording of counts comes from
 * GivenCounts, so that each caller sees its own names.
 */
#include "run_steps.h"

#include "count_limits.h"
#include "data_file.h"
#include "names.h"
#include "options.h"
#include "run_record.h"

#include <filesystem>
#include <utility>

namespace concordix {

namespace {

namespace fs = std::filesystem;

std::string CountName(const GivenCounts& counts, CountKind kind) {
    return std::string(kind == CountKind::Lobbies ? counts.lobbiesName : counts.proposalsName);
}

// "--lobbies 3", or "lobbies=3" for a name that takes its value after '='.
std::string GivenCount(std::string_view name, std::int32_t count) {
    // A name ending in '=' takes the count directly, any other takes a space first.
    return std::string(name) + (name.ends_with('=') ? "" : " ") + std::to_string(count);
}

// The named file's counts against those given, which it must match.
std::optional<std::string> CountMismatch(const GivenCounts& counts, const DataTable& table) {
    // A count that was not given cannot disagree. For 3 lobbies given and 4 found the message
    // reads "--lobbies 3 does not match the file, which holds 4 lobbies".
    const auto check = [](const std::optional<std::int32_t>& given, int found,
                          std::string_view name, const char* what) -> std::optional<std::string> {
        if (!given || *given == found) return std::nullopt;
        return GivenCount(name, *given) + " does not match the file, which holds " +
               std::to_string(found) + " " + what;
    };
    // Lobbies are checked first and only the first mismatch is told, even when both counts differ.
    if (auto problem = check(counts.lobbies, table.lobbyCount, counts.lobbiesName, "lobbies")) {
        return problem;
    }
    return check(counts.proposals, table.proposalCount, counts.proposalsName, "proposals");
}

// Standard input has no file name to quote, so it gets a sentence of its own.
InputProblem CannotRead(std::string_view file, const FileNotOpened& failure) {
    if (file == StandardInputName) {
        return {InputProblemKind::CannotRead,
                "standard input could not be read: " + failure.reason};
    }
    return {InputProblemKind::CannotRead,
            "cannot open " + QuotedText(file) + ": " + failure.reason};
}

} // namespace

std::variant<DataTable, InputProblem> ReadRunInput(std::string_view file, const GivenCounts& counts,
                                                   std::istream& in,
                                                   const std::function<void(Warning)>& tell) {
    // Refused before the file is read; a count not given is not negative.
    if (const auto negative =
            FindNegativeCount(counts.lobbies.value_or(0), counts.proposals.value_or(0))) {
        // The name comes from whichever count was negative, as in "--lobbies needs a count of 0 or
        // more, not -2".
        return InputProblem{InputProblemKind::BadCounts, CountName(counts, negative->kind) +
                                                             " needs a count of 0 or more, not " +
                                                             std::to_string(negative->value)};
    }

    const bool fromInput = file == StandardInputName;
    // For standard input this is only a label for the failure messages; no file of that name is
    // opened.
    const fs::path name(fromInput ? std::string("standard input") : std::string(file));
    std::string bytes;
    if (fromInput) {
        BytesOrFailure read = ReadWholeStream(in);
        if (const auto* failure = std::get_if<FileNotOpened>(&read)) {
            return CannotRead(file, *failure);
        }
        bytes = std::move(std::get<std::string>(read));
    }
    // Standard input has no extension to judge by, so its bytes decide the format, which is why
    // they are read before this point.
    const DataFormat format = fromInput ? FormatOfBytes(bytes) : FormatOfName(name);

    std::int32_t lobbies = counts.lobbies.value_or(0);
    std::int32_t proposals = counts.proposals.value_or(0);
    if (format == DataFormat::Classic) {
        // A classic file needs both counts from the caller. With neither given, the message names
        // the lobbies; with only the lobbies given, it names the proposals.
        if (!counts.lobbies || !counts.proposals) {
            // A file that cannot be read says so before its counts are asked for.
            if (!fromInput) {
                // Only the failure matters here and the bytes are dropped, since both ways out of
                // this branch return a problem. Standard input needs no such check: its failure
                // was returned above.
                if (const BytesOrFailure read = ReadWholeFile(name);
                    const auto* failure = std::get_if<FileNotOpened>(&read)) {
                    return CannotRead(file, *failure);
                }
            }
            return InputProblem{
                InputProblemKind::BadCounts,
                std::string(counts.lobbies ? counts.proposalsName : counts.lobbiesName) +
                    " is missing"};
        }
        // Negative counts were refused above: only the cuts remain to be told.
        static_cast<void>(LimitCounts(lobbies, proposals,
                                      [&tell](std::string_view cut) { tell(std::string(cut)); }));
    }

    ReadOutcome outcome = fromInput ? ParseData(bytes, format, lobbies, proposals)
                                    : ReadDataFile(name, lobbies, proposals);
    // The file is opened inside ReadDataFile, so a failure to open it shows up here.
    if (const auto* failure = std::get_if<FileNotOpened>(&outcome)) {
        return CannotRead(file, *failure);
    }
    auto* read = std::get_if<FileTable>(&outcome);
    // Whatever is neither a table nor a failure to open means that the content was refused, and is
    // described as bad data.
    if (read == nullptr) {
        return InputProblem{InputProblemKind::BadData, DescribeReadFailure(name, outcome)};
    }
    // A named file's own counts are known only once it is read. The check comes before the loops
    // below, so a mismatch is returned without the reader's warnings.
    if (format == DataFormat::Named) {
        if (auto mismatch = CountMismatch(counts, read->table)) {
            return InputProblem{InputProblemKind::BadCounts, std::move(*mismatch)};
        }
    }
    for (std::string& warning : read->warnings) tell(std::move(warning));
    // The values must be looked up while the table is still in place: the return below moves it
    // out.
    for (const NarrowedValue& narrowed : FindNarrowedValues(read->table)) tell(narrowed);
    return std::move(read->table);
}

void SimulateRun(RunResult& result, const DataTable& table) {
    // "Read File" commits the table. "Compute" would commit the grids again, but
    // untouched grids show every value's whole decimal text and so give back
    // the same table: one commit leaves the state exactly as the two would.
    const auto record = RecordRun(result.state, table, "", result.reporter);
    result.before = record->beforeTable;
    result.after = record->afterTable;
}

// Zero and negative numbers both mean every core. Messages about threads are given this result, so
// they name the number really asked of the system.
int ThreadCount(int threads) { return threads > 0 ? threads : EveryCore(); }

// Expects a number already settled by ThreadCount; a raw 0 would be printed as "0 threads".
std::string StudyThreadsFailure(int threads, const std::system_error& error) {
    return "cannot run the robustness study on " + std::to_string(threads) +
           " threads: " + error.what();
}

std::string OrdersThreadsFailure(int threads, const std::system_error& error) {
    return "cannot trade the random orders on " + std::to_string(threads) +
           " threads: " + error.what();
}

std::optional<RunAnalysis> AnalyzeRunStudy(const RunResult& result, const DataTable& table,
                                           const RobustnessStudy& study, int threads,
                                           std::stop_token stop) {
    // The whole study is computed as a single part that starts at sample 0. An empty result ends
    // the step before the rest of the analysis is done.
    const std::optional<RobustnessPart> part =
        ComputeRobustness(table, study.settings, {0, study.samples}, threads, std::move(stop));
    if (!part) return std::nullopt;
    return AnalyzeEverything(result.state, table, *part);
}

std::optional<RulesAnalysis> AnalyzeRunRules(const DataTable& table, const RulesSettings& settings,
                                             int threads, std::stop_token stop) {
    // The random orders are the only long part: they are traded apart, where
    // they can be stopped.
    RulesSettings withoutOrders = settings;
    // Zero orders in the copy keep AnalyzeRules from trading them, while settings still holds the
    // number wanted for the separate call below.
    withoutOrders.orders = 0;
    RulesAnalysis analysis = AnalyzeRules(table, withoutOrders, threads);
    // Without a laboratory there is nothing to attach orders to, and the analysis is returned as
    // it is. An empty optional is kept for a stopped run, so callers can tell the two apart.
    if (analysis.laboratory && settings.orders > 0) {
        analysis.laboratory->orders = TradeInRandomOrders(table, settings.decision, settings.orders,
                                                          settings.seed, threads, std::move(stop));
        if (!analysis.laboratory->orders) return std::nullopt;
    }
    return analysis;
}

} // namespace concordix
