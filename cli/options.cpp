#include "cli/options.h"

#include "cli/command_line.h"
#include "engine/names.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace concordix {

const std::string_view UsageLine =
    "usage: concordix-run [--lobbies L --proposals N] [--json] [--csv DIR] [--analysis ...]\n"
    "                     [--rules ...] FILE\n"
    "   or: concordix-run --merge PART...      (--help lists every option)\n";
std::string HelpText() { return CommandLine(CommandLineUse::Help).app.help(); }

namespace {

// The options of the robustness study, which refine --analysis.
bool IsStudyOption(std::string_view option) {
    return option == "--samples" || option == "--noise" || option == "--sample-range";
}

// The options of the random orders, which refine --rules.
bool IsRulesOption(std::string_view option) { return option == "--orders"; }

// The rule of the laboratory and of power.
bool IsDecisionOption(std::string_view option) { return option == "--decision"; }

// The bounds of the count of power, for --power and the laboratory's power.
bool IsPowerOption(std::string_view option) {
    return option == "--power-limit" || option == "--power-samples";
}

// Options shared by the robustness study, the random orders of the rules and
// sampled power.
bool IsDrawOption(std::string_view option) { return option == "--seed" || option == "--threads"; }

// The longest time an exact count may be given: a year.
inline constexpr std::int64_t MaxPowerSeconds = 365 * 24 * 3600;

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

// A count as given, in digits as every number of the command line: no
// blanks, no sign. A count above the 32-bit range, however large, is taken as
// the largest, which the count rules then cut to the limit with a warning; a
// negative one is refused here, where its text is known.
std::optional<std::int32_t> ParseCount(const std::string& option, std::string_view text,
                                       std::string& problem) {
    const bool negative = text.starts_with('-');
    const std::string_view digits = negative ? text.substr(1) : text;
    const bool whole =
        !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (whole && !negative) return ParseWhole<std::int32_t>(text).value_or(INT32_MAX);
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

// Reads the value of a value option into the options; the problem with it, if any.
std::string ReadValue(const std::string& name, const std::string& value, Options& options,
                      StudyOptions& study, RulesOptions& rules, PowerOptions& power) {
    std::string valueProblem;
    if (name == "--csv") {
        if (value.empty()) valueProblem = name + " needs a folder, not an empty name";
        options.csvFolder = value;
    } else if (name == "--lobbies" || name == "--proposals") {
        std::optional<std::int32_t>& count =
            name == "--lobbies" ? options.lobbies : options.proposals;
        count = ParseCount(name, value, valueProblem);
    } else if (name == "--samples") {
        study.samples =
            ParseInRange<std::int64_t>(name, value, 1, MaxSamples, valueProblem).value_or(0);
    } else if (name == "--noise") {
        study.settings.noise =
            ParseInRange<std::int64_t>(name, value, 0, MaxNoise, valueProblem).value_or(0);
    } else if (name == "--seed") {
        study.settings.seed =
            ParseInRange<std::uint64_t>(name, value, 0, UINT64_MAX, valueProblem).value_or(0);
    } else if (name == "--threads") {
        study.threads = ParseInRange<int>(name, value, 1, MaxThreads, valueProblem).value_or(0);
    } else if (name == "--decision") {
        std::variant<DecisionRule, std::string> rule = ParseDecisionRule(value);
        if (const auto* ruleProblem = std::get_if<std::string>(&rule)) {
            valueProblem = name + ": " + *ruleProblem;
        } else {
            options.decision = std::get<DecisionRule>(rule);
        }
    } else if (name == "--orders") {
        rules.settings.orders =
            ParseInRange<std::int64_t>(name, value, 0, MaxOrders, valueProblem).value_or(0);
    } else if (name == "--power-limit") {
        power.limitSeconds =
            ParseInRange<std::int64_t>(name, value, 1, MaxPowerSeconds, valueProblem).value_or(0);
    } else if (name == "--power-samples") {
        power.samples =
            ParseInRange<std::int64_t>(name, value, 1, MaxPowerSamples, valueProblem).value_or(0);
    } else {
        study.part = ParseSampleRange(name, value, valueProblem);
    }
    return valueProblem;
}

} // namespace

namespace {

// The arguments as CLI11 is to read them: an option written with '=' takes
// exactly what follows it, an empty value included, so it is handed over as
// the option and its value; a switch written with '=' is refused here.
// Everything after "--" stays as it is.
std::vector<std::string> SplitValues(std::span<const std::string_view> args,
                                     std::optional<std::string>& problem) {
    std::vector<std::string> words;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string_view arg = args[k];
        if (arg == "--") {
            words.insert(words.end(), args.begin() + static_cast<std::ptrdiff_t>(k), args.end());
            break;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        if (!arg.starts_with("--") || equals == arg.npos || !IsOptionName(name)) {
            words.emplace_back(arg);
            // A value given apart is taken whatever it looks like.
            if (equals == arg.npos && !ValueNeeded(arg).empty() && k + 1 < args.size())
                words.emplace_back(args[++k]);
            continue;
        }
        if (ValueNeeded(name).empty()) {
            if (!problem)
                problem = std::string(name) + " takes no value, not " +
                          QuotedText(arg.substr(equals + 1));
            continue;
        }
        words.emplace_back(name);
        words.emplace_back(arg.substr(equals + 1));
    }
    return words;
}

} // namespace

ParsedArguments ParseArguments(std::span<const std::string_view> args) {
    Options options;
    std::optional<std::string> problem;
    const auto fail = [&problem](std::string text) {
        if (!problem) problem = std::move(text);
    };
    const std::vector<std::string> words = SplitValues(args, problem);
    CommandLine commandLine(CommandLineUse::Run, words);
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    bool helpAsked = false;
    try {
        commandLine.app.parse(std::move(reversed));
    } catch (const CLI::CallForHelp&) {
        helpAsked = true;
    } catch (const CLI::ArgumentMismatch&) {
        // Only a value option given last lacks its value; everything before it was read.
        fail(words.back() + " needs " + std::string(ValueNeeded(words.back())));
    }
    const CLI::Option* helpOption = commandLine.app.get_help_ptr();
    helpAsked = helpAsked || (helpOption != nullptr && helpOption->count() > 0);

    StudyOptions study;
    RulesOptions rules;
    PowerOptions power;
    bool powerGiven = false;
    // Options that take a value or work only with --analysis, in the order given.
    std::vector<std::string> given;
    bool analysisGiven = false;
    bool rulesGiven = false;
    const auto wasGiven = [&given](std::string_view option) {
        return std::find(given.begin(), given.end(), option) != given.end();
    };
    // How many of each option's values were read so far: parse_order names
    // the option of each value in the order given.
    std::map<const CLI::Option*, std::size_t> valuesRead;
    for (const CLI::Option* option : commandLine.app.parse_order()) {
        if (option == commandLine.operands) continue;
        const std::string name = option->get_name();
        const std::string& value = option->results()[valuesRead[option]++];
        if (name == "--help") continue;
        if (ValueNeeded(name).empty()) {
            if (name == "--merge") {
                options.merge = true;
                continue;
            }
            (name == "--json"       ? options.json
             : name == "--analysis" ? analysisGiven
             : name == "--power"    ? powerGiven
                                    : rulesGiven) = true;
            if (!wasGiven(name)) given.push_back(name);
            continue;
        }
        if (wasGiven(name)) fail(name + " is given twice");
        given.push_back(name);
        if (std::string valueProblem = ReadValue(name, value, options, study, rules, power);
            !valueProblem.empty()) {
            fail(std::move(valueProblem));
        }
    }
    // A word that begins with '-' before "--", and is no option's value, is an
    // option: CLI11 would take "-5" or "---x" as FILE.
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::string_view word = words[k];
        if (word == "--") break;
        if (word.size() < 2 || word.front() != '-') continue;
        if (!ValueNeeded(word).empty()) {
            ++k; // its value, taken as it is
            continue;
        }
        if (word[1] != '-' || (word.size() > 2 && word[2] == '-'))
            fail("unknown option " + ShowUnprintable(word));
    }
    // CLI11 keeps the unknown options and then the "--" that ended the options.
    if (const std::vector<std::string> unknown = commandLine.app.remaining();
        !unknown.empty() && unknown.front() != "--") {
        fail("unknown option " + ShowUnprintable(unknown.front()));
    }
    if (problem) return *problem;
    // Only a command line without a fault in its words prints the help.
    if (helpAsked) {
        options.help = true;
        return options;
    }
    std::vector<std::string> operands = commandLine.operands->results();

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
    if (powerGiven) {
        for (const char* apart : {"--analysis", "--csv"}) {
            if (wasGiven(apart)) {
                return std::string(apart) + " cannot be given with --power, which prints a "
                                            "council's power instead of the negotiation";
            }
        }
        if (study.part && wasGiven("--power-samples")) {
            return std::string("--power-samples and --sample-range cannot be given together: the "
                               "range says which samples to run");
        }
        if (study.part && rulesGiven) {
            return std::string("--rules cannot be given with --sample-range, which prints only "
                               "a part");
        }
        power.part = study.part;
        options.power = power;
    } else if (analysisGiven) {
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
    if (powerGiven && wasGiven("--samples"))
        return std::string("--samples works only with --analysis");
    if (powerGiven && wasGiven("--noise")) return std::string("--noise works only with --analysis");
    if (rulesGiven) {
        rules.settings.seed = study.settings.seed;
        rules.settings.decision = options.decision;
        rules.threads = study.threads;
        options.rules = rules;
    } else if (auto problem = onlyWith(IsRulesOption, "--rules")) {
        return *problem;
    }
    if (!rulesGiven && !powerGiven) {
        if (auto problem = onlyWith(IsDecisionOption, "--rules or --power")) return *problem;
        if (auto problem = onlyWith(IsPowerOption, "--power or --rules")) return *problem;
    }
    options.powerCount = power;
    if (!analysisGiven && !rulesGiven && !powerGiven) {
        if (auto problem = onlyWith(IsDrawOption, "--analysis, --rules or --power"))
            return *problem;
    }
    options.seed = study.settings.seed;
    options.threads = study.threads;
    return options;
}

} // namespace concordix
