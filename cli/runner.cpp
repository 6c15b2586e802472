#include "runner.h"

#include "analysis_json.h"
#include "csv_export.h"
#include "data_file.h"
#include "data_table.h"
#include "json_output.h"
#include "json_writing.h"
#include "names.h"
#include "options.h"
#include "part_file.h"
#include "run_result.h"
#include "run_steps.h"
#include "text_output.h"

#include <cerrno>
#include <filesystem>
#include <memory>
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

    void say(std::string_view text) { m_err << ProgramName << ": " << text << '\n'; }
    int usageError(std::string_view problem) {
        say(problem);
        for (std::string_view usage = UsageLine; !usage.empty();) {
            const std::size_t end = usage.find('\n');
            say(usage.substr(0, end));
            usage.remove_prefix(end == usage.npos ? usage.size() : end + 1);
        }
        return ExitBadUsage;
    }
    void warn(std::vector<Warning>& warnings, Warning warning) {
        if (const auto* narrowed = std::get_if<NarrowedValue>(&warning)) {
            say("warning: " + DescribeNarrowedValue(*narrowed));
        } else {
            say("warning: " + std::get<std::string>(warning));
        }
        warnings.push_back(std::move(warning));
    }

  private:
    std::ostream& m_err;
};

// A failed write to out is reported with the system's reason where it gave
// one, so that a full disk or a closed pipe is never taken for success;
// done says what was done all the same ("; the CSV files were written ...").
int FinishOutput(std::ostream& out, Messages& messages, const std::string& done = {}) {
    out.flush();
    if (out) return ExitSuccess;
    const std::string reason =
        errno != 0 ? std::generic_category().message(errno) : std::string("the stream failed");
    messages.say("cannot write the output: " + reason + done);
    return ExitFailure;
}

// The name a message gives a part: the file's, or standard input.
std::string PartName(std::string_view part) {
    return QuotedText(part == StandardInputName ? "standard input" : part);
}

// A file that could not be read, or standard input ("-") that could not.
std::string InputFailure(std::string_view name, std::string_view what,
                         const FileNotOpened& failure) {
    if (name == StandardInputName) return "standard input could not be read: " + failure.reason;
    return std::string(what) + " " + QuotedText(name) + ": " + failure.reason;
}

int MergePartFiles(const Options& options, std::istream& in, std::ostream& out,
                   Messages& messages) {
    std::vector<RobustnessPart> parts;
    for (const std::string_view name : options.parts) {
        BytesOrFailure read = name == StandardInputName
                                  ? ReadWholeStream(in, MaxPartFileBytes)
                                  : ReadWholeFile(fs::path(std::string(name)), MaxPartFileBytes);
        if (const auto* failure = std::get_if<FileNotOpened>(&read)) {
            messages.say(InputFailure(name, "cannot read the part", *failure));
            return ExitFailure;
        }
        std::variant<RobustnessPart, std::string> part = ParsePart(std::get<std::string>(read));
        if (const std::string* problem = std::get_if<std::string>(&part)) {
            messages.say(PartName(name) + ", " + *problem);
            return ExitFailure;
        }
        parts.push_back(std::get<RobustnessPart>(std::move(part)));
    }
    const std::variant<RobustnessPart, PartsProblem> merged =
        MergeParts(parts, [&](std::size_t k) { return PartName(options.parts[k]); });
    if (const auto* problem = std::get_if<PartsProblem>(&merged)) {
        messages.say(problem->message);
        return ExitFailure;
    }
    const std::optional<RobustnessSummary> summary =
        SummarizeRobustness(std::get<RobustnessPart>(merged));
    if (!summary) {
        messages.say("the parts hold no sample, so there is nothing to summarize");
        return ExitFailure;
    }
    errno = 0;
    WriteJsonValue(out, {{"robustness", RobustnessJson(*summary)}});
    out << '\n';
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
    if (options.help) {
        errno = 0;
        out << HelpText();
        return FinishOutput(out, messages);
    }
    if (options.merge) return MergePartFiles(options, in, out, messages);

    const auto result = std::make_unique<RunResult>();
    const std::variant<DataTable, InputProblem> input =
        ReadRunInput(options.file, {options.lobbies, options.proposals}, in,
                     [&](Warning warning) { messages.warn(result->warnings, std::move(warning)); });
    if (const auto* problem = std::get_if<InputProblem>(&input)) {
        if (problem->kind == InputProblemKind::BadCounts)
            return messages.usageError(problem->message);
        messages.say(problem->message);
        return ExitFailure;
    }
    const DataTable& table = std::get<DataTable>(input);

    SimulateRun(*result, table);
    std::optional<RobustnessPart> part;
    if (options.analysis) {
        // A machine that cannot start the threads asked for says so here.
        try {
            if (options.analysis->part) {
                part = ComputeRobustness(table, options.analysis->settings, *options.analysis->part,
                                         ThreadCount(options.analysis->threads));
            } else {
                const StudyOptions& study = *options.analysis;
                // Never stopped.
                result->analysis = AnalyzeRunStudy(*result, table, {study.settings, study.samples},
                                                   ThreadCount(study.threads));
            }
        } catch (const std::system_error& error) {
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
    std::string exported;
    if (options.csvFolder) {
        const SaveResult saved =
            WriteCsvExport(fs::path(std::string(*options.csvFolder)), result->state,
                           [&messages](const std::string& waiting) { messages.say(waiting); });
        if (!saved.ok) {
            messages.say(saved.error);
            return ExitFailure;
        }
        exported = "; the CSV files were written into " + QuotedText(*options.csvFolder);
    }
    errno = 0;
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
