/*
 * Reads the data for one run from a file or standard input, and returns either the data or the
 * first problem met. Both public readers refuse negative counts before touching the input, then
 * load all the bytes, then parse them. A classic file is read by means of the given counts, while
 * a named file is only checked against them. Warnings go to tell along the way, so a caller may
 * have received some before a problem is returned.
 */
#include "session/run_input.h"

#include "datafile/data_file.h"
#include "engine/names.h"
#include "session/typed_counts.h"

#include <filesystem>
#include <utility>

namespace concordix {

namespace {

namespace fs = std::filesystem;

// Copies the view into a string so that the caller can join text to it with +.
std::string CountName(const GivenCounts& counts, CountKind kind) {
    return std::string(kind == CountKind::Lobbies ? counts.lobbiesName : counts.proposalsName);
}

// "--lobbies 3", or "lobbies=3" for a name that takes its value after '='.
std::string GivenCount(std::string_view name, std::int32_t count) {
    return std::string(name) + (name.ends_with('=') ? "" : " ") + std::to_string(count);
}

// The named file's counts against those given, which it must match.
std::optional<std::string> CountMismatch(const GivenCounts& counts, int lobbies, int proposals) {
    // The return type is written out because the lambda returns both nullopt and a string, from
    // which no single type could be deduced. A count not given matches anything.
    const auto check = [](const std::optional<std::int32_t>& given, int found,
                          std::string_view name, const char* what) -> std::optional<std::string> {
        if (!given || *given == found) return std::nullopt;
        return GivenCount(name, *given) + " does not match the file, which holds " +
               std::to_string(found) + " " + what;
    };
    // Lobbies are checked first, and only the first mismatch is reported. With 3 lobbies given and
    // 4 found: "--lobbies 3 does not match the file, which holds 4 lobbies".
    if (auto problem = check(counts.lobbies, lobbies, counts.lobbiesName, "lobbies"))
        return problem;
    return check(counts.proposals, proposals, counts.proposalsName, "proposals");
}

InputProblem CannotRead(std::string_view file, const FileNotOpened& failure) {
    // file must be the name as the caller gave it, since standard input is recognised here by "-".
    if (file == StandardInputName) {
        return {InputProblemKind::CannotRead,
                "standard input could not be read: " + failure.reason};
    }
    return {InputProblemKind::CannotRead,
            "cannot open " + QuotedText(file) + ": " + failure.reason};
}

} // namespace

namespace {

// FILE's bytes, or standard input's for "-", and the format they are in.
struct InputBytes {
    std::string bytes;
    fs::path name; // as messages give it
    DataFormat format = DataFormat::Classic;
};

std::variant<InputBytes, InputProblem> ReadInputBytes(std::string_view file, std::istream& in) {
    // Decides the name, the reader and the way to find the format, which have to agree with one
    // another.
    const bool fromInput = file == StandardInputName;
    InputBytes input;
    input.name = fromInput ? fs::path("standard input") : fs::path(std::string(file));
    BytesOrFailure read = fromInput ? ReadWholeStream(in) : ReadWholeFile(input.name);
    // Passes file and not input.name, which no longer reads "-" for standard input.
    if (const auto* failure = std::get_if<FileNotOpened>(&read)) return CannotRead(file, *failure);
    input.bytes = std::move(std::get<std::string>(read));
    // Comes after the bytes are stored, because the format of standard input is found from them;
    // that of a file follows from its name alone.
    input.format = fromInput ? FormatOfBytes(input.bytes) : FormatOfName(input.name);
    return input;
}

// Refused before the file is read; a count not given is not negative.
std::optional<InputProblem> NegativeCountProblem(const GivenCounts& counts) {
    // Only the negative case matters here. Any cuts are dropped, and ReadTable works them out
    // again for a classic file; telling them here would also warn about named files, whose counts
    // are not cut. A lobbies count of -2 ends in "--lobbies needs a count of 0 or more, not -2".
    const std::variant<TypedCounts, NegativeCount> limited =
        LimitedCounts(counts.lobbies.value_or(0), counts.proposals.value_or(0));
    if (const auto* negative = std::get_if<NegativeCount>(&limited)) {
        return InputProblem{InputProblemKind::BadCounts, CountName(counts, negative->kind) +
                                                             " needs a count of 0 or more, not " +
                                                             std::to_string(negative->value)};
    }
    return std::nullopt;
}

// A classic file's table, read for the counts given, which it needs.
std::variant<DataTable, InputProblem> ReadTable(const InputBytes& input, const GivenCounts& counts,
                                                const std::function<void(Warning)>& tell) {
    // Callers must run NegativeCountProblem first: with a negative count, the std::get below would
    // throw. The zeros can reach ParseData only for a format other than classic, as a classic file
    // with a missing count is refused.
    std::int32_t lobbies = counts.lobbies.value_or(0);
    std::int32_t proposals = counts.proposals.value_or(0);
    if (input.format == DataFormat::Classic) {
        // Asked for once the file is read: one that cannot be read says so first.
        if (!counts.lobbies || !counts.proposals) {
            // When both counts are missing, the message names the lobbies.
            return InputProblem{
                InputProblemKind::BadCounts,
                std::string(counts.lobbies ? counts.proposalsName : counts.lobbiesName) +
                    " is missing"};
        }
        // Negative counts were refused above: only the cuts remain to be told.
        const TypedCounts limited = std::get<TypedCounts>(LimitedCounts(lobbies, proposals));
        lobbies = limited.lobbies;
        proposals = limited.proposals;
        // Told before parsing, so the cuts come ahead of the reader's own warnings, and are told
        // even if parsing then fails.
        for (const std::string& cut : limited.limitMessages) tell(cut);
    }
    ReadOutcome outcome = ParseData(input.bytes, input.format, lobbies, proposals);
    auto* read = std::get_if<FileTable>(&outcome);
    if (read == nullptr) {
        // A council that is too large keeps its own kind, so that callers can tell it from
        // malformed data.
        const InputProblemKind kind = std::holds_alternative<BeyondClassic>(outcome)
                                          ? InputProblemKind::BeyondClassic
                                          : InputProblemKind::BadData;
        return InputProblem{kind, DescribeReadFailure(input.name, outcome)};
    }
    // A classic table was read with the counts after cutting, so comparing it with those given
    // would report a mismatch for each cut.
    if (input.format == DataFormat::Named) {
        if (auto mismatch =
                CountMismatch(counts, read->table.lobbyCount, read->table.proposalCount)) {
            return InputProblem{InputProblemKind::BadCounts, std::move(*mismatch)};
        }
    }
    for (std::string& warning : read->warnings) tell(std::move(warning));
    // Needs the table whole, so it has to run before the move below.
    for (const NarrowedValue& narrowed : FindNarrowedValues(read->table)) tell(narrowed);
    // read points into the local outcome, so the table would be copied without the explicit move.
    return std::move(read->table);
}

} // namespace

std::variant<DataTable, InputProblem> ReadRunInput(std::string_view file, const GivenCounts& counts,
                                                   std::istream& in,
                                                   const std::function<void(Warning)>& tell) {
    if (auto negative = NegativeCountProblem(counts)) return *negative;
    std::variant<InputBytes, InputProblem> input = ReadInputBytes(file, in);
    if (auto* problem = std::get_if<InputProblem>(&input)) return std::move(*problem);
    // The counts are known not to be negative by now, as ReadTable requires.
    return ReadTable(std::get<InputBytes>(input), counts, tell);
}

std::variant<Council, InputProblem> ReadCouncilInput(std::string_view file,
                                                     const GivenCounts& counts, std::istream& in,
                                                     const std::function<void(Warning)>& tell) {
    if (auto negative = NegativeCountProblem(counts)) return *negative;
    std::variant<InputBytes, InputProblem> read = ReadInputBytes(file, in);
    if (auto* problem = std::get_if<InputProblem>(&read)) return std::move(*problem);
    const InputBytes& input = std::get<InputBytes>(read);
    // A classic file goes through the same table as a run, and so has its counts cut and its
    // warnings told in the same way.
    if (input.format == DataFormat::Classic) {
        std::variant<DataTable, InputProblem> table = ReadTable(input, counts, tell);
        if (auto* problem = std::get_if<InputProblem>(&table)) return std::move(*problem);
        return CouncilOf(std::get<DataTable>(table));
    }
    // The given counts play no part in this parse, and this path sends nothing to tell.
    CouncilReadOutcome outcome = ParseCouncilFile(input.bytes);
    auto* council = std::get_if<Council>(&outcome);
    if (council == nullptr) {
        return InputProblem{InputProblemKind::BadData,
                            DescribeCouncilReadFailure(input.name, outcome)};
    }
    // Checked after parsing, when the council's own counts are known.
    if (auto mismatch = CountMismatch(counts, council->memberCount(), council->proposalCount())) {
        return InputProblem{InputProblemKind::BadCounts, std::move(*mismatch)};
    }
    return std::move(*council);
}

} // namespace concordix
