#include "options.h"

#include "integer_text.h"
#include "names.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace concordix {

const std::string_view UsageLine =
    "usage: concordix-run [--lobbies L --proposals N] [--json] [--csv DIR] [--analysis ...]\n"
    "                     [--rules ...] FILE\n"
    "   or: concordix-run --merge PART...      (--help lists every option)\n";
const std::string_view HelpText =
    "Usage: concordix-run [--lobbies L --proposals N] [--json] [--csv DIR]\n"
    "         [--analysis [--samples N] [--noise K] [--seed S] [--threads T]\n"
    "                     [--sample-range FIRST:COUNT]]\n"
    "         [--rules [--decision RULE] [--orders K] [--seed S] [--threads T]]\n"
    "         [--] FILE\n"
    "   or: concordix-run --merge PART...\n"
    "\n"
    "Reads the opinions and weights of the lobbies from FILE, simulates the\n"
    "negotiation and prints the Before and After tables with the number of\n"
    "exchanges made and refused.\n"
    "\n"
    "FILE is either a classic data file, one line per lobby (its opinion on each\n"
    "proposal, then its weight), read for L lobbies and N proposals; or a named\n"
    "data file, whose name ends in .csv: a header row lobby,<proposal names>,weight\n"
    "and one row per lobby, giving its own counts and names. FILE - reads\n"
    "standard input, as a named file when it starts with its header \"lobby\".\n"
    "A file larger than 64 MiB (67108864 bytes) is refused.\n"
    "\n"
    "  --lobbies L     number of lobbies, at most 8 (a larger count is taken as 8);\n"
    "                  needed for a classic file, checked against a named one\n"
    "  --proposals N   number of proposals, at most 10 (a larger count is taken as\n"
    "                  10); needed for a classic file, checked against a named one\n"
    "  --json          print one JSON object instead of the tables\n"
    "  --csv DIR       also write before.csv, after.csv and log.csv into DIR\n"
    "  --analysis      also print the analysis: voting power, welfare judged by\n"
    "                  the first opinions, which inputs decide the outcome, and how\n"
    "                  sure the outcome is when noise is added to every opinion\n"
    "  --rules         also print the rules laboratory: the council without trading,\n"
    "                  with the program's exchanges, with vote trading between pairs\n"
    "                  and with the efficient decisions, side by side, judged by the\n"
    "                  first opinions; the paradox of vote trading; how often random\n"
    "                  orders of the trades end elsewhere; power under the rule\n"
    "  --help          print this help\n"
    "  --              end of the options: what follows is FILE, even if it starts\n"
    "                  with -\n"
    "\n"
    "The robustness study of --analysis runs N samples of the table, each adding\n"
    "to every opinion a whole number drawn from -K to K:\n"
    "\n"
    "  --samples N     number of samples, 1 to 4294967296 (default 10000)\n"
    "  --noise K       0 to 2147483647 (default 1)\n"
    "  --seed S        0 to 18446744073709551615 (default 1); the same seed gives\n"
    "                  the same result on every run, host and number of threads;\n"
    "                  also draws the random orders of --rules\n"
    "  --threads T     threads to run the samples (and the orders) on, 1 to 1024\n"
    "                  (default: one per core)\n"
    "  --sample-range FIRST:COUNT\n"
    "                  run samples FIRST to FIRST+COUNT-1 only (numbered from 0)\n"
    "                  and print, instead of everything else, a part: a JSON\n"
    "                  object with their sums, to be merged with the others\n"
    "\n"
    "The rules laboratory of --rules decides by RULE, one word:\n"
    "\n"
    "  --decision RULE majority (the default: the weight for at least the weight\n"
    "                  against), quota:N/D (the weight for at least N/D of the\n"
    "                  weight voting) or double:N1/D1:N2/D2 (at least N1/D1 of the\n"
    "                  lobbies voting and N2/D2 of their weight), each share from\n"
    "                  1/2 to 1, in digits\n"
    "  --orders K      random orders of the trades, 0 to 4294967296 (default 1000;\n"
    "                  0 skips them)\n"
    "\n"
    "--merge PART... reads part files written with --sample-range, checks that\n"
    "they come from the same data, seed and noise and cover one range of samples\n"
    "without gap or overlap, and prints {\"robustness\": ...} as one study of all\n"
    "their samples prints it. PART - reads standard input.\n"
    "\n"
    "Warnings (values that count as another number, a file read as one line) go\n"
    "to standard error and, with --json, into the object's \"warnings\".\n"
    "\n"
    "Exit status: 0 on success; 1 when FILE or a PART cannot be read or the parts\n"
    "do not fit together, the CSV files cannot be written or the output cannot be\n"
    "written; 2 for wrong arguments.\n";

namespace {

// Options followed by a value, each with what its value is, for the message
// when it is missing.
struct ValueOption {
    std::string_view name;
    std::string_view value;
};
constexpr std::array<ValueOption, 10> ValueOptions = {{
    {"--lobbies", "a count"},
    {"--proposals", "a count"},
    {"--csv", "a folder"},
    {"--samples", "a number"},
    {"--noise", "a number"},
    {"--seed", "a number"},
    {"--threads", "a number"},
    {"--sample-range", "FIRST:COUNT"},
    {"--decision", "a rule"},
    {"--orders", "a number"},
}};

// The options of the robustness study, which refine --analysis.
bool IsStudyOption(std::string_view option) {
    return option == "--samples" || option == "--noise" || option == "--sample-range";
}

// The options of the rules laboratory, which refine --rules.
bool IsRulesOption(std::string_view option) {
    return option == "--decision" || option == "--orders";
}

// Options shared by the robustness study and the random orders of the rules.
bool IsDrawOption(std::string_view option) { return option == "--seed" || option == "--threads"; }

// A whole number written in decimal digits, with a '-' in front for a
// negative one, inside Number's range; nothing else.
template <typename Number> std::optional<Number> ParseWhole(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const std::from_chars_result parsed = std::from_chars(text.data(), end, value);
    if (text.empty() || parsed.ec != std::errc{} || parsed.ptr != end) return std::nullopt;
    return value;
}

// "--noise needs a whole number from 0 to 2147483647, not "x"".
template <typename Number>
std::optional<Number> ParseInRange(std::string_view option, std::string_view text, Number lowest,
                                   Number highest, std::string& problem) {
    const std::optional<Number> value = ParseWhole<Number>(text);
    if (value && *value >= lowest && *value <= highest) return value;
    problem = std::string(option) + " needs a whole number from " + std::to_string(lowest) +
              " to " + std::to_string(highest) + ", not " + QuotedText(text);
    return std::nullopt;
}

// A count as given. A whole number above the 32-bit range, however large, is
// taken as the largest, which the count rules then cut to the limit with a
// warning; a negative one is refused here, where its text is known.
std::optional<std::int32_t> ParseCount(const std::string& option, std::string_view text,
                                       std::string& problem) {
    if (const std::optional<std::int32_t> count = ParseInteger(text)) return count;
    std::string_view digits = TrimBlanks(text);
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+')) digits.remove_prefix(1);
    const bool whole =
        !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (whole && !negative) return INT32_MAX;
    problem = option + (whole ? " needs a count of 0 or more, not " + ShowUnprintable(text)
                              : " needs an integer count, not " + QuotedText(text));
    return std::nullopt;
}

// FIRST:COUNT, each a whole number in its range, within the samples of a study.
std::optional<SampleRange> ParseSampleRange(std::string_view option, std::string_view text,
                                            std::string& problem) {
    const std::size_t colon = text.find(':');
    const std::string quoted = QuotedText(text);
    const std::optional<std::int64_t> first =
        colon == text.npos ? std::nullopt : ParseWhole<std::int64_t>(text.substr(0, colon));
    const std::optional<std::int64_t> count =
        colon == text.npos ? std::nullopt : ParseWhole<std::int64_t>(text.substr(colon + 1));
    if (!first || !count) {
        problem = std::string(option) +
                  " needs FIRST:COUNT, two whole numbers such as 0:10000, not " + quoted;
        return std::nullopt;
    }
    const SampleRange range{*first, *count};
    if (std::string request = RobustnessRequestProblem({}, range); !request.empty()) {
        problem = std::string(option) + " " + quoted + ": " + request;
        return std::nullopt;
    }
    return range;
}

} // namespace

ParsedArguments ParseArguments(std::span<const std::string_view> args) {
    Options options;
    StudyOptions study;
    RulesOptions rules;
    std::optional<std::string> problem;
    std::vector<std::string_view> operands;
    // Options that take a value or work only with --analysis, in the order given.
    std::vector<std::string_view> given;
    bool analysisGiven = false;
    bool rulesGiven = false;
    bool optionsEnded = false;
    // The first problem is the one reported, but the scan goes on: a later
    // --help still asks for the help.
    const auto fail = [&problem](std::string text) {
        if (!problem) problem = std::move(text);
    };
    const auto wasGiven = [&given](std::string_view option) {
        return std::find(given.begin(), given.end(), option) != given.end();
    };
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string_view arg = args[k];
        const std::string name(arg);
        const bool isOption = !optionsEnded && arg.size() > 1 && arg.front() == '-';
        if (!isOption) {
            operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            options.help = true;
        } else if (arg == "--json" || arg == "--analysis" || arg == "--rules") {
            (arg == "--json"       ? options.json
             : arg == "--analysis" ? analysisGiven
                                   : rulesGiven) = true;
            if (!wasGiven(arg)) given.push_back(arg);
        } else if (arg == "--merge") {
            options.merge = true;
        } else if (const auto option =
                       std::find_if(ValueOptions.begin(), ValueOptions.end(),
                                    [arg](const ValueOption& known) { return known.name == arg; });
                   option != ValueOptions.end()) {
            if (k + 1 == args.size()) {
                fail(name + " needs " + std::string(option->value));
                continue;
            }
            const std::string_view value = args[++k];
            if (wasGiven(arg)) fail(name + " is given twice");
            given.push_back(arg);
            std::string valueProblem;
            if (arg == "--csv") {
                if (value.empty()) valueProblem = name + " needs a folder, not an empty name";
                options.csvFolder = value;
            } else if (arg == "--lobbies" || arg == "--proposals") {
                std::optional<std::int32_t>& count =
                    arg == "--lobbies" ? options.lobbies : options.proposals;
                count = ParseCount(name, value, valueProblem);
            } else if (arg == "--samples") {
                study.samples =
                    ParseInRange<std::int64_t>(arg, value, 1, MaxSamples, valueProblem).value_or(0);
            } else if (arg == "--noise") {
                study.settings.noise =
                    ParseInRange<std::int64_t>(arg, value, 0, MaxNoise, valueProblem).value_or(0);
            } else if (arg == "--seed") {
                study.settings.seed =
                    ParseInRange<std::uint64_t>(arg, value, 0, UINT64_MAX, valueProblem)
                        .value_or(0);
            } else if (arg == "--threads") {
                study.threads =
                    ParseInRange<int>(arg, value, 1, MaxThreads, valueProblem).value_or(0);
            } else if (arg == "--decision") {
                std::variant<DecisionRule, std::string> rule = ParseDecisionRule(value);
                if (const auto* ruleProblem = std::get_if<std::string>(&rule)) {
                    valueProblem = name + ": " + *ruleProblem;
                } else {
                    rules.settings.decision = std::get<DecisionRule>(rule);
                }
            } else if (arg == "--orders") {
                rules.settings.orders =
                    ParseInRange<std::int64_t>(arg, value, 0, MaxOrders, valueProblem).value_or(0);
            } else {
                study.part = ParseSampleRange(arg, value, valueProblem);
            }
            if (!valueProblem.empty()) fail(std::move(valueProblem));
        } else {
            fail("unknown option " + ShowUnprintable(arg));
        }
    }
    if (options.help) return options;
    if (problem) return *problem;

    if (options.merge) {
        if (!given.empty()) {
            return std::string(given.front()) + " cannot be given with --merge, which reads only "
                                                "part files";
        }
        if (operands.empty()) return std::string("--merge needs at least one PART file");
        for (const std::string_view part : operands) {
            if (part.empty()) {
                return std::string("a PART is empty; give a file name, or - for standard input");
            }
        }
        if (std::count(operands.begin(), operands.end(), StandardInputName) > 1) {
            return std::string("standard input (-) can be only one of the parts");
        }
        options.parts = std::move(operands);
        return options;
    }
    if (operands.empty()) return std::string("FILE is missing");
    if (operands.size() > 1) {
        return "only one FILE is read; unexpected argument " + QuotedText(operands[1]);
    }
    if (operands.front().empty()) {
        return std::string("FILE is empty; give a file name, or - for standard input");
    }
    options.file = operands.front();
    const auto onlyWith = [&given](bool (*refines)(std::string_view), const char* what) {
        const auto option = std::find_if(given.begin(), given.end(), refines);
        return option == given.end()
                   ? std::nullopt
                   : std::optional(std::string(*option) + " works only with " + what);
    };
    if (analysisGiven) {
        if (study.part && wasGiven("--samples")) {
            return std::string("--samples and --sample-range cannot be given together: the range "
                               "says which samples to run");
        }
        if (study.part && rulesGiven) {
            return std::string("--rules cannot be given with --sample-range, which prints only "
                               "a part");
        }
        options.analysis = study;
    } else if (auto problem = onlyWith(IsStudyOption, "--analysis")) {
        return *problem;
    }
    if (rulesGiven) {
        rules.settings.seed = study.settings.seed;
        rules.threads = study.threads;
        options.rules = rules;
    } else if (auto problem = onlyWith(IsRulesOption, "--rules")) {
        return *problem;
    }
    if (!analysisGiven && !rulesGiven) {
        if (auto problem = onlyWith(IsDrawOption, "--analysis or --rules")) return *problem;
    }
    return options;
}

} // namespace concordix
