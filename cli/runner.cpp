/*
 * Carries out one command line from its arguments to an exit status. RunCommandLine parses, then
 * goes one of three ways: merging part files, studying a council without a negotiation, or running
 * the negotiation with whatever analysis, rules and CSV export were asked for. Results are
 * gathered before anything is written to out, so a failure on the way leaves out empty. Messages
 * and warnings go to err through Messages, and FinishOutput has the last word on whether the
 * output arrived. Each path must clear errno just before it writes, since FinishOutput reads it
 * for the reason.
 */
#include "cli/runner.h"

#include "cli/council_text.h"
#include "cli/json_output.h"
#include "cli/options.h"
#include "cli/part_file.h"
#include "cli/run_result.h"
#include "cli/text_output.h"
#include "datafile/data_file.h"
#include "datafile/json_writing.h"
#include "engine/data_table.h"
#include "engine/names.h"
#include "session/analysis_json.h"
#include "session/council_count.h"
#include "session/council_output.h"
#include "session/csv_export.h"
#include "session/run_input.h"
#include "session/run_studies.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <variant>

namespace concordix {

namespace {

namespace fs = std::filesystem;

// Reports one line on err, as every message of the runner starts.
class Messages {
  public:
    explicit Messages(std::ostream& err) : m_err(err) {}

    // Adds the prefix once, so text should be a single line; a line break inside it would start a
    // line without the prefix.
    void say(std::string_view text) { m_err << ProgramName << ": " << text << '\n'; }
    // Says the problem, then the usage, and returns the status so that callers can return the call
    // itself.
    int usageError(std::string_view problem) {
        say(problem);
        // UsageLine may hold several lines, and each is said apart to get its own prefix. Without
        // a further line break, end is npos: substr takes all that is left and remove_prefix
        // empties the view, which ends the loop.
        for (std::string_view usage = UsageLine; !usage.empty();) {
            const std::size_t end = usage.find('\n');
            say(usage.substr(0, end));
            usage.remove_prefix(end == usage.npos ? usage.size() : end + 1);
        }
        return ExitBadUsage;
    }
    // Each warning goes two ways: to err at once, and into the list that the result keeps for its
    // output.
    void warn(std::vector<Warning>& warnings, Warning warning) {
        if (const auto* narrowed = std::get_if<NarrowedValue>(&warning)) {
            say("warning: " + DescribeNarrowedValue(*narrowed));
        } else {
            // std::get throws for a kind it does not hold, so a further kind of Warning would need
            // a branch of its own above.
            say("warning: " + std::get<std::string>(warning));
        }
        // Moved last, because the lines above still read it.
        warnings.push_back(std::move(warning));
    }

  private:
    // Held by reference, so the stream must outlive this object.
    std::ostream& m_err;
};

// A failed write to out is reported with the system's reason where it gave
// one, so that a full disk or a closed pipe is never taken for success;
// done says what was done all the same ("; the CSV files were written ...").
int FinishOutput(std::ostream& out, Messages& messages, const std::string& done = {}) {
    // Buffered text may fail only when it is pushed out, so the state of the stream means little
    // before the flush.
    out.flush();
    if (out) return ExitSuccess;
    // Trustworthy only if the caller set errno to 0 before its first write; otherwise a leftover
    // from some earlier call would be given as the reason.
    const std::string reason =
        errno != 0 ? std::generic_category().message(errno) : std::string("the stream failed");
    messages.say("cannot write the output: " + reason + done);
    return ExitFailure;
}

// The name a message gives a part: the file's, or standard input.
std::string PartName(std::string_view part) {
    // The "-" of the command line would say little in a message, so it is spelled out.
    return QuotedText(part == StandardInputName ? "standard input" : part);
}

// A file that could not be read, or standard input ("-") that could not.
std::string InputFailure(std::string_view name, std::string_view what,
                         const FileNotOpened& failure) {
    if (name == StandardInputName) return "standard input could not be read: " + failure.reason;
    return std::string(what) + " " + QuotedText(name) + ": " + failure.reason;
}

// Parts of one kind: all of the robustness study, or all of power.
template <typename Part>
std::optional<std::vector<Part>>
PartsOfOneKind(const Options& options, std::vector<std::variant<RobustnessPart, PowerPart>>& read,
               Messages& messages) {
    std::vector<Part> parts;
    // The index k is used for both read and options.parts, so read must hold one entry per name,
    // in the same order.
    for (std::size_t k = 0; k < read.size(); ++k) {
        if (auto* part = std::get_if<Part>(&read[k])) {
            parts.push_back(std::move(*part));
            continue;
        }
        const auto kind = [](const auto& part) {
            return std::holds_alternative<PowerPart>(part) ? "a part of power"
                                                           : "a robustness part";
        };
        // Compares the odd part with the first, as in: b.json is a part of power, a.json a
        // robustness part. The first part was already moved from by then, but a moved-from variant
        // keeps its alternative, so kind still answers rightly for it.
        messages.say(PartName(options.parts[k]) + " is " + kind(read[k]) + ", " +
                     PartName(options.parts[0]) + " " + kind(read[0]));
        return std::nullopt;
    }
    return parts;
}

// Reads every part before merging, lets the first one settle the kind, and writes one JSON object
// under "power" or "robustness". The first part that cannot be read or parsed ends the merge. At
// least one name is needed, as read.front() is taken without a check.
int MergePartFiles(const Options& options, std::istream& in, std::ostream& out,
                   Messages& messages) {
    std::vector<std::variant<RobustnessPart, PowerPart>> read;
    for (const std::string_view name : options.parts) {
        // Both ways of reading take the same bound on the size of a part.
        BytesOrFailure bytes = name == StandardInputName
                                   ? ReadWholeStream(in, MaxPartFileBytes)
                                   : ReadWholeFile(fs::path(std::string(name)), MaxPartFileBytes);
        if (const auto* failure = std::get_if<FileNotOpened>(&bytes)) {
            messages.say(InputFailure(name, "cannot read the part", *failure));
            return ExitFailure;
        }
        // The string alternative is the parser's complaint; the other two are the parts
        // themselves.
        std::variant<RobustnessPart, PowerPart, std::string> part =
            ParseAnyPart(std::get<std::string>(bytes));
        if (const std::string* problem = std::get_if<std::string>(&part)) {
            messages.say(PartName(name) + ", " + *problem);
            return ExitFailure;
        }
        if (auto* robustness = std::get_if<RobustnessPart>(&part)) {
            read.emplace_back(std::move(*robustness));
        } else {
            read.emplace_back(std::get<PowerPart>(std::move(part)));
        }
    }
    // Lets the merge, which knows parts only by index, name the file at fault in its messages.
    const auto nameOf = [&](std::size_t k) { return PartName(options.parts[k]); };
    JsonDocument merged;
    if (std::holds_alternative<PowerPart>(read.front())) {
        const std::optional<std::vector<PowerPart>> parts =
            PartsOfOneKind<PowerPart>(options, read, messages);
        if (!parts) return ExitFailure;
        const std::variant<PowerPart, PartsProblem> whole = MergePowerParts(*parts, nameOf);
        if (const auto* problem = std::get_if<PartsProblem>(&whole)) {
            messages.say(problem->message);
            return ExitFailure;
        }
        // Parts can fit together and still hold no sample. That is refused here, before a summary
        // is made of nothing.
        if (std::get<PowerPart>(whole).sums.samples == 0) {
            messages.say("the parts hold no sample, so there is nothing to summarize");
            return ExitFailure;
        }
        merged = {{"power", PowerJson(SummarizeSampledPower(std::get<PowerPart>(whole)))}};
    } else {
        const std::optional<std::vector<RobustnessPart>> parts =
            PartsOfOneKind<RobustnessPart>(options, read, messages);
        if (!parts) return ExitFailure;
        const std::variant<RobustnessPart, PartsProblem> whole = MergeParts(*parts, nameOf);
        if (const auto* problem = std::get_if<PartsProblem>(&whole)) {
            messages.say(problem->message);
            return ExitFailure;
        }
        const std::optional<RobustnessSummary> summary =
            SummarizeRobustness(std::get<RobustnessPart>(whole));
        // The robustness summary itself comes back empty when there was no sample, so the check
        // follows it, whereas the power branch checks first.
        if (!summary) {
            messages.say("the parts hold no sample, so there is nothing to summarize");
            return ExitFailure;
        }
        merged = {{"robustness", RobustnessJson(*summary)}};
    }
    // Reading the parts may have left a value in errno, which must not pass for the reason of a
    // failed write.
    errno = 0;
    WriteJsonValue(out, merged);
    out << '\n';
    return FinishOutput(out, messages);
}

// An input that cannot be had: a usage error for counts, a failure otherwise.
int InputRefused(const InputProblem& problem, Messages& messages) {
    // Only wrong counts are the caller's mistake and earn the usage lines with status 2. The other
    // kinds concern the file and give status 1.
    if (problem.kind == InputProblemKind::BadCounts) return messages.usageError(problem.message);
    messages.say(problem.message);
    return ExitFailure;
}

// The laboratory of a council, its power counted as --power counts it.
int CouncilRules(const Options& options, CouncilResult& result, Messages& messages) {
    const Council& council = result.council;
    // Only the laboratory needs something to trade; the power of such a council can still be
    // counted, hence the hint.
    if (council.proposalCount() == 0) {
        return messages.usageError(QuotedText(options.file) +
                                   " holds no proposal, so there is nothing to trade: --power "
                                   "gives its members' power");
    }
    // Set before the early return below, so a laboratory that was asked for but is not defined
    // stays distinct from one never asked for.
    result.rulesAsked = true;
    if (!PowerCouncilProblem(council).empty()) return ExitSuccess; // not defined: null
    // A copy, because the laboratory takes its power by move further down while result.power must
    // remain for the output.
    std::optional<CouncilPower> power = result.power;
    if (!power) {
        const PowerOptions& count = options.powerCount;
        // Reached when --power was not given. The count serves the laboratory alone and
        // result.power stays empty. A thread that cannot start here throws past this method to the
        // catch in RunCouncil.
        std::variant<CouncilPower, NoPower> counted =
            CountCouncilPower(council, {options.decision, count.limitSeconds, count.samples,
                                        options.seed, ThreadCount(options.threads)});
        // Councils without a defined power have already returned, so what is left is a count that
        // stopped, which brings its message.
        if (const auto* none = std::get_if<NoPower>(&counted)) {
            messages.say(none->message);
            return ExitFailure;
        }
        power = std::get<CouncilPower>(std::move(counted));
    }
    // The random orders have their own thread setting, apart from the one used to count power.
    const int threads = ThreadCount(options.rules->threads);
    try {
        // Never stopped.
        result.rules =
            AnalyzeCouncilRules(council, options.rules->settings, std::move(*power), threads);
    } catch (const std::system_error& error) {
        messages.say(OrdersThreadsFailure(threads, error));
        return ExitFailure;
    }
    return ExitSuccess;
}

// --power, and --rules on a council: no negotiation, the council's own document.
int RunCouncil(const Options& options, std::istream& in, std::ostream& out, Messages& messages) {
    CouncilResult result;
    // Warnings are said while the input is read and also kept in result for the document.
    std::variant<Council, InputProblem> input = ReadCouncilInput(
        options.file, {options.lobbies, options.proposals}, in,
        [&](Warning warning) { messages.warn(result.warnings, std::move(warning)); });
    if (const auto* problem = std::get_if<InputProblem>(&input))
        return InputRefused(*problem, messages);
    result.council = std::get<Council>(std::move(input));
    result.decision = options.decision;
    result.powerAsked = options.power.has_value();
    const int threads = ThreadCount(options.threads);
    // Worked out once, before the study: a part has to be refused when power is undefined, while a
    // whole document can still be written without it.
    const bool undefined = !PowerCouncilProblem(result.council).empty();
    try {
        // A part is a complete output of its own, written and finished here, so neither the text
        // nor the JSON document follows.
        if (options.power && options.power->part) {
            if (undefined) {
                messages.say("power is not defined while a weight is negative, so there is no "
                             "part to sample");
                return ExitFailure;
            }
            // Never stopped.
            const std::optional<PowerPart> part = SamplePower(
                result.council, result.decision, options.seed, *options.power->part, threads);
            errno = 0;
            WritePowerPartJson(out, *part);
            return FinishOutput(out, messages);
        }
        if (options.power) {
            const PowerOptions& count = options.powerCount;
            std::variant<CouncilPower, NoPower> power =
                CountCouncilPower(result.council, {result.decision, count.limitSeconds,
                                                   count.samples, options.seed, threads});
            // A negative weight is no failure: result.power stays empty and the document is still
            // written. A count that stopped ends the run with its message instead.
            if (const auto* none = std::get_if<NoPower>(&power); none && !none->negativeWeight) {
                messages.say(none->message);
                return ExitFailure;
            }
            if (auto* counted = std::get_if<CouncilPower>(&power))
                result.power = std::move(*counted);
        }
        // Comes after the power count, so that CouncilRules can take over result.power rather than
        // count it a second time.
        if (options.rules) {
            if (int refused = CouncilRules(options, result, messages); refused != ExitSuccess) {
                return refused;
            }
        }
    } catch (const std::system_error& error) {
        // Covers the threads that sample a part and those that count power, here or within
        // CouncilRules. Failures of the order threads are caught closer by, under their own
        // wording and number.
        messages.say("cannot sample power on " + std::to_string(threads) +
                     " threads: " + error.what());
        return ExitFailure;
    }
    // Cleared as late as possible, after the counting and before the first byte written.
    errno = 0;
    if (options.json) {
        WriteCouncilJson(out, result);
    } else {
        WriteCouncilText(out, result);
    }
    return FinishOutput(out, messages);
}

} // namespace

int RunCommandLine(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    Messages messages(err);
    ParsedArguments parsed = ParseArguments(args);
    if (const std::string* problem = std::get_if<std::string>(&parsed)) {
        return messages.usageError(*problem);
    }
    Options& options = std::get<Options>(parsed);
    // Help is answered ahead of the other modes, and its output is checked like any other, so a
    // closed pipe still gives status 1.
    if (options.help) {
        errno = 0;
        out << HelpText();
        return FinishOutput(out, messages);
    }
    // Merging and --power return from here and never run a negotiation. Below this point
    // options.power is therefore empty.
    if (options.merge) return MergePartFiles(options, in, out, messages);
    if (options.power) return RunCouncil(options, in, out, messages);

    // With --rules, standard input may hold a council, read again as one:
    // its bytes are kept.
    std::string standardInput;
    std::istringstream kept;
    std::istream* source = &in;
    // A stream can be read only once, so the bytes are taken out first and source points to a
    // replay of them. A file on disk can simply be opened again and needs none of this.
    if (options.rules && options.file == StandardInputName) {
        BytesOrFailure read = ReadWholeStream(in);
        if (const auto* failure = std::get_if<FileNotOpened>(&read)) {
            messages.say(InputFailure(options.file, "", *failure));
            return ExitFailure;
        }
        standardInput = std::get<std::string>(std::move(read));
        // The stream gets its own copy; standardInput keeps the bytes for a second reading as a
        // council.
        kept.str(standardInput);
        source = &kept;
    }
    const auto result = std::make_unique<RunResult>();
    const std::variant<DataTable, InputProblem> input =
        ReadRunInput(options.file, {options.lobbies, options.proposals}, *source,
                     [&](Warning warning) { messages.warn(result->warnings, std::move(warning)); });
    // With --analysis or --csv the same input is refused, since both work on a negotiation's run,
    // which such a council cannot have.
    if (const auto* problem = std::get_if<InputProblem>(&input)) {
        // A council beyond the negotiation goes to the laboratory alone.
        if (problem->kind == InputProblemKind::BeyondClassic && options.rules &&
            !options.analysis && !options.csvFolder) {
            // Replays the kept bytes for "-". For a named file the string is empty and RunCouncil
            // goes by the file name.
            std::istringstream again(standardInput);
            return RunCouncil(options, again, out, messages);
        }
        return InputRefused(*problem, messages);
    }
    // A reference into input, which has to stay in place as long as the table is used.
    const DataTable& table = std::get<DataTable>(input);

    // Run as "Read File" then "Compute" would: the read commits the table, and
    // untouched grids give the same table back to Compute's commit.
    result->record = RecordRun(table, "", result->reporter);
    std::optional<RobustnessPart> part;
    if (options.analysis) {
        // A machine that cannot start the threads asked for says so here.
        try {
            // A part and a whole study exclude each other: with a part asked for, result->analysis
            // stays empty and part alone carries the outcome.
            if (options.analysis->part) {
                part = ComputeRobustness(table, options.analysis->settings, *options.analysis->part,
                                         ThreadCount(options.analysis->threads));
            } else {
                const StudyOptions& study = *options.analysis;
                // Never stopped.
                result->analysis = AnalyzeRunStudy(*result->record, {study.settings, study.samples},
                                                   ThreadCount(study.threads));
            }
        } catch (const std::system_error& error) {
            // ThreadCount is applied again so that the message gives the number of threads tried,
            // not the 0 that stands for every core.
            messages.say(StudyThreadsFailure(ThreadCount(options.analysis->threads), error));
            return ExitFailure;
        }
    }
    if (options.rules) {
        const int threads = ThreadCount(options.rules->threads);
        try {
            // Never stopped.
            result->rules = AnalyzeRunRules(table, options.rules->settings, threads);
        } catch (const std::system_error& error) {
            messages.say(OrdersThreadsFailure(threads, error));
            return ExitFailure;
        }
    }
    // Stays empty without an export, and then adds nothing to a failure message.
    std::string exported;
    if (options.csvFolder) {
        // The export comes before the output, so an export that fails leaves out untouched. Word
        // of waiting goes to err and does not mix with the results.
        const SaveResult saved =
            WriteCsvExport(fs::path(std::string(*options.csvFolder)), result->record->run,
                           [&messages](const std::string& waiting) { messages.say(waiting); });
        if (!saved.ok) {
            messages.say(saved.error);
            return ExitFailure;
        }
        // Handed to FinishOutput: if writing to out fails afterwards, the user still learns that
        // the CSV files are there.
        exported = "; the CSV files were written into " + QuotedText(*options.csvFolder);
    }
    errno = 0;
    // A part takes precedence over both document forms, so --json changes nothing for it.
    if (part) {
        WritePartJson(out, *part);
    } else if (options.json) {
        WriteJson(out, *result);
    } else {
        WriteText(out, *result);
    }
    return FinishOutput(out, messages, exported);
}

} // namespace concordix
