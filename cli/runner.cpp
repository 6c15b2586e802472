#include "runner.h"

#include "count_limits.h"
#include "csv_export.h"
#include "data_file.h"
#include "data_table.h"
#include "integer_text.h"
#include "negotiation_state.h"
#include "result_table.h"
#include "rules.h"
#include "simulation.h"
#include "text_grid.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace concordix {

namespace {

constexpr std::string_view ProgramName = "concordix-run";
constexpr std::string_view UsageLine =
    "Usage: concordix-run --lobbies L --proposals N [--json] [--csv DIR] FILE\n";
constexpr std::string_view HelpText =
    "Usage: concordix-run --lobbies L --proposals N [--json] [--csv DIR] FILE\n"
    "\n"
    "Reads the opinions and weights of L lobbies on N proposals from FILE (one line\n"
    "per lobby: its opinion on each proposal, then its weight), simulates the\n"
    "negotiation and prints the Before and After tables with the number of\n"
    "exchanges made and refused.\n"
    "\n"
    "  --lobbies L     number of lobbies, at most 8 (a larger count is taken as 8)\n"
    "  --proposals N   number of proposals, at most 10 (a larger count is taken as 10)\n"
    "  --json          print one JSON object instead of the tables\n"
    "  --csv DIR       also write before.csv, after.csv and log.csv into DIR\n"
    "  --help          print this help\n"
    "\n"
    "Exit status: 0 on success, 1 when FILE cannot be read or the CSV files cannot be\n"
    "written, 2 for wrong arguments.\n";

struct Options {
    std::int32_t lobbies = 0;
    std::int32_t proposals = 0;
    bool json = false;
    std::optional<std::string_view> csvFolder;
    std::string_view file;
};

// The options, or the sentence naming what was wrong with the arguments.
using ParsedArguments = std::variant<Options, std::string>;

ParsedArguments ParseArguments(std::span<const std::string_view> args) {
    std::optional<std::int32_t> lobbies;
    std::optional<std::int32_t> proposals;
    std::optional<std::string_view> file;
    std::optional<std::string_view> csvFolder;
    bool json = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string_view arg = args[k];
        const std::string name(arg);
        if (arg == "--json") {
            json = true;
        } else if (arg == "--csv") {
            if (csvFolder) return name + " is given twice";
            if (k + 1 == args.size()) return name + " needs a folder";
            csvFolder = args[++k];
        } else if (arg == "--lobbies" || arg == "--proposals") {
            std::optional<std::int32_t>& count = arg == "--lobbies" ? lobbies : proposals;
            if (count) return name + " is given twice";
            if (k + 1 == args.size()) return name + " needs a count";
            const std::string text(args[++k]);
            count = ParseInteger(text);
            if (!count) return name + " needs an integer count, not \"" + text + "\"";
            if (*count < 0) return name + " needs a count of 0 or more, not " + text;
        } else if (arg.size() > 1 && arg.front() == '-') {
            return "unknown option " + name;
        } else if (file) {
            return "only one FILE is read; unexpected argument \"" + name + "\"";
        } else {
            file = arg;
        }
    }
    if (!lobbies) return std::string("--lobbies is missing");
    if (!proposals) return std::string("--proposals is missing");
    if (!file) return std::string("FILE is missing");
    return Options{*lobbies, *proposals, json, csvFolder, *file};
}

// Keeps what the read-and-edit window's progress bar, satisfaction box and
// message box would show at the end of the run.
class LastShownReporter final : public RunReporter {
  public:
    void progressChanged(int position) override { progress = position; }
    void scoreChanged(std::string_view text) override { scoreText.assign(text); }
    void noticeRaised(std::string_view message) override { notices.emplace_back(message); }

    int progress = 0;
    std::string scoreText; // empty until an exchange shows a score
    std::vector<std::string> notices;
};

struct RunResult {
    NegotiationState state;
    LastShownReporter reporter;
    TextGrid before;
    TextGrid after;
};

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

// Column 0 holds the row labels and is aligned left; the values are aligned right.
void WriteGrid(std::ostream& out, const TextGrid& grid) {
    std::array<std::size_t, TextGrid::Capacity> widths{};
    for (int column = 0; column < grid.columnCount(); ++column) {
        for (int row = 0; row < grid.rowCount(); ++row) {
            widths[column] = std::max(widths[column], grid.cell(column, row).size());
        }
    }
    for (int row = 0; row < grid.rowCount(); ++row) {
        std::string line;
        for (int column = 0; column < grid.columnCount(); ++column) {
            const std::string& text = grid.cell(column, row);
            const std::string padding(widths[column] - text.size(), ' ');
            if (column > 0) line += "  ";
            line += column == 0 ? text + padding : padding + text;
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
}

void WriteText(std::ostream& out, const RunResult& result) {
    out << "Before\n";
    WriteGrid(out, result.before);
    out << "\nAfter\n";
    WriteGrid(out, result.after);
    out << "\nExchanges: " << result.state.ExchangeCount << '\n'
        << "Failures: " << result.state.FailureCount << '\n';
    for (const std::string& notice : result.reporter.notices) out << notice << '\n';
}

// Writes [item(1), ..., item(count)], numbered as lobbies and proposals are.
template <typename WriteItem>
void WriteJsonList(std::ostream& out, int count, WriteItem writeItem) {
    out << '[';
    for (int number = 1; number <= count; ++number) {
        if (number > 1) out << ", ";
        writeItem(number);
    }
    out << ']';
}

void WriteJsonTable(std::ostream& out, const NegotiationState& state,
                    const OpinionMatrix& opinions) {
    const ResultSummary summary = SummarizeResult(state, opinions);
    const int lobbies = state.LobbyCount;
    const int proposals = state.ProposalCount;
    out << "{\"opinions\": ";
    WriteJsonList(out, lobbies, [&](int i) {
        WriteJsonList(out, proposals, [&](int j) { out << opinions[i][j]; });
    });
    out << ", \"accepted\": ";
    WriteJsonList(out, proposals, [&](int j) { out << (summary.accepted(j) ? "true" : "false"); });
    out << ", \"satisfaction\": ";
    WriteJsonList(out, lobbies, [&](int i) { out << summary.satisfaction[i]; });
    out << ", \"total\": " << summary.total << '}';
}

void WriteNumberOrNull(std::ostream& out, std::optional<std::int32_t> value) {
    if (value) {
        out << *value;
    } else {
        out << "null";
    }
}

void WriteJson(std::ostream& out, const RunResult& result) {
    const NegotiationState& state = result.state;
    const LastShownReporter& reporter = result.reporter;
    out << "{\"lobbies\": " << state.LobbyCount << ", \"proposals\": " << state.ProposalCount
        << ", \"before\": ";
    WriteJsonTable(out, state, state.InitialOpinion);
    out << ", \"after\": ";
    WriteJsonTable(out, state, state.BestOpinion);
    out << ", \"exchanges\": " << state.ExchangeCount << ", \"failures\": " << state.FailureCount
        << ", \"notices\": " << reporter.notices.size() << ", \"progress\": " << reporter.progress
        << ", \"score\": ";
    // The satisfaction box shows a score only once an exchange has been made.
    WriteNumberOrNull(out, ParseInteger(reporter.scoreText));
    out << ", \"log\": ";
    WriteJsonList(out, state.Log.count, [&](int k) {
        const ExchangeRecord& exchange = state.Log.records[static_cast<std::size_t>(k - 1)];
        out << "{\"round\": " << exchange.round << ", \"a\": " << int{exchange.a}
            << ", \"p\": " << int{exchange.p} << ", \"b\": " << int{exchange.b}
            << ", \"q\": " << int{exchange.q} << ", \"score\": " << exchange.score << '}';
    });
    out << ", \"best_exchange\": ";
    WriteNumberOrNull(out, state.Log.bestExchange > 0 ? std::optional(state.Log.bestExchange)
                                                      : std::nullopt);
    out << "}\n";
}

} // namespace

int RunCommandLine(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    if (std::ranges::find(args, std::string_view("--help")) != args.end()) {
        out << HelpText;
        return ExitSuccess;
    }
    ParsedArguments parsed = ParseArguments(args);
    if (const std::string* problem = std::get_if<std::string>(&parsed)) {
        err << ProgramName << ": " << *problem << '\n' << UsageLine;
        return ExitBadUsage;
    }
    Options& options = std::get<Options>(parsed);
    LimitCounts(options.lobbies, options.proposals,
                [&err](std::string_view message) { err << message << '\n'; });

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
        const SaveResult exported = WriteCsvExport(std::filesystem::path(std::string(*options.csvFolder)),
                                                   result->before, result->after, result->state.Log);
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
