/*
 * Builds the command-line parser from one table of options, which also supplies the help text and
 * the answers to questions about option names. The constructor works in two ways: for the help it
 * adds every option with its texts and installs a formatter that lays them out by group, and
 * otherwise it adds just the options whose names occur among the given words. In both cases the
 * words that belong to no option are collected by one operand option. The two lookup functions
 * read the same constant table, so they know an option even when the parser was built without it.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <string>

namespace concordix {

namespace {

// Every option in the order of the help, each group together.
struct OptionEntry {
    // Options sharing this text are listed under one heading. Headings follow the order in which
    // groups first occur in the table, so --help, though last, is printed under Output after
    // --csv.
    std::string_view group;
    // Includes the dashes, since it is compared whole with the words of the command line.
    std::string_view name;
    std::string_view value;  // as the help writes it; empty for an option without one
    // Also decides how the option is parsed: when empty, the option is added as a flag and takes
    // no word after it. --merge shows a value in the help yet leaves this empty, so its PART words
    // arrive as operands.
    std::string_view needed; // what a missing value should have been
    std::string_view help;
};
// The size must match the number of entries: with a larger one the array would end in entries with
// empty names, with a smaller one it would not compile. Line breaks in the help texts are set by
// hand, at about 60 characters, to fit beside the help column.
constexpr std::array<OptionEntry, 18> OptionTable = {{
    {"Input", "--lobbies", "L", "a count",
     "number of lobbies, at most 8 (a larger count is taken as 8);\n"
     "needed for a classic file, checked against a named one"},
    {"Input", "--proposals", "N", "a count",
     "number of proposals, at most 10 (a larger count is taken as\n"
     "10); needed for a classic file, checked against a named one"},
    {"Output", "--json", "", "", "print one JSON object instead of the tables"},
    {"Output", "--csv", "DIR", "a folder", "also write before.csv, after.csv and log.csv into DIR"},
    {"Analysis", "--analysis", "", "",
     "also print the analysis: voting power, welfare judged by\n"
     "the first opinions, which inputs decide the outcome, and how\n"
     "sure the outcome is when noise is added to every opinion"},
    {"Analysis", "--samples", "N", "a number",
     "number of samples, 1 to 4294967296 (default 10000)"},
    {"Analysis", "--noise", "K", "a number", "0 to 2147483647 (default 1)"},
    {"Analysis", "--seed", "S", "a number",
     "0 to 18446744073709551615 (default 1); the same seed gives\n"
     "the same result on every run, host and number of threads;\n"
     "also draws the random orders of --rules"},
    {"Analysis", "--threads", "T", "a number",
     "threads to run the samples (and the orders) on, 1 to 1024\n"
     "(default: one per core)"},
    {"Analysis", "--sample-range", "FIRST:COUNT", "FIRST:COUNT",
     "run samples FIRST to FIRST+COUNT-1 only (numbered from 0)\n"
     "and print, instead of everything else, a part: a JSON\n"
     "object with their sums, to be merged with the others\n"
     "(with --power: samples of power)"},
    {"Rules", "--rules", "", "",
     "also print the rules laboratory: the council without trading,\n"
     "with the program's exchanges, with vote trading between pairs\n"
     "and with the efficient decisions, side by side, judged by the\n"
     "first opinions; the paradox of vote trading; how often random\n"
     "orders of the trades end elsewhere; power under the rule"},
    {"Rules", "--decision", "RULE", "a rule",
     "majority (the default: the weight for at least the weight\n"
     "against), quota:N/D (the weight for at least N/D of the\n"
     "weight voting) or double:N1/D1:N2/D2 (at least N1/D1 of the\n"
     "lobbies voting and N2/D2 of their weight), each share from\n"
     "1/2 to 1, in digits; double:...:block:K also passes what a\n"
     "lobby votes for and fewer than K vote against (the Council\n"
     "of the EU: double:55/100:65/100:block:4); for --power too"},
    {"Rules", "--orders", "K", "a number",
     "random orders of the trades, 0 to 4294967296 (default 1000;\n"
     "0 skips them)"},
    {"Power", "--power", "", "",
     "print the voting power of every member of the council in\n"
     "FILE (a named file of up to 10000 lobbies, or a classic\n"
     "table) under --decision: Banzhaf swings and indices and\n"
     "Shapley-Shubik indices, counted exactly, instead of the run"},
    {"Power", "--power-limit", "SECONDS", "a number",
     "stop an exact count after SECONDS, 1 to 31536000 (default\n"
     "60), and say so; an exact count also stops at 2 GiB of memory"},
    {"Power", "--power-samples", "N", "a number",
     "estimate the indices from N random coalitions instead, 1 to\n"
     "4294967296, with 95 % intervals, drawn with --seed on\n"
     "--threads"},
    {"Parts", "--merge", "PART...", "",
     "read part files written with --sample-range (- for standard\n"
     "input), check that they come from the same data, seed and\n"
     "noise and cover one range of samples without gap or overlap,\n"
     "and print {\"robustness\": ...} as one study of all their\n"
     "samples prints it (parts of power: {\"power\": ...})"},
    {"Output", "--help", "", "", "print this help"},
}};

// What each group says before its options.
struct GroupIntro {
    // Must equal the group text of the option table letter for letter; otherwise the introduction
    // is left out of the help without any error.
    std::string_view group;
    std::string_view intro;
};
// The order here does not matter, as the help looks each group up by name. Parts has no entry and
// goes straight from its heading to its options.
constexpr std::array<GroupIntro, 5> GroupIntros = {{
    {"Input", "FILE is either a classic data file, one line per lobby (its opinion on each\n"
              "proposal, then its weight), read for L lobbies and N proposals; or a named\n"
              "data file, whose name ends in .csv: a header row lobby,<proposal names>,weight\n"
              "and one row per lobby, giving its own counts and names. FILE - reads\n"
              "standard input, as a named file when it starts with its header \"lobby\".\n"
              "A file larger than 64 MiB (67108864 bytes) is refused. -- ends the options:\n"
              "what follows is FILE, even if it starts with -.\n"},
    {"Output", "Warnings (values that count as another number, a file read as one line) go\n"
               "to standard error and, with --json, into the object's \"warnings\".\n"},
    {"Analysis", "The robustness study of --analysis runs N samples of the table, each adding\n"
                 "to every opinion a whole number drawn from -K to K.\n"},
    {"Rules", "The rules laboratory of --rules decides by RULE, one word, and draws its\n"
              "orders with --seed on --threads.\n"},
    {"Power", "A named FILE may hold a council of up to 10000 lobbies and 1000 proposals (or\n"
              "none), weights from 0 to 10^15: --power and --rules take it, the negotiation\n"
              "takes at most 8 lobbies and 10 proposals.\n"},
}};

// Written by hand, not derived from the option table, so a new or renamed option has to be entered
// here as well.
constexpr std::string_view Synopsis =
    "Usage: concordix-run [--lobbies L --proposals N] [--json] [--csv DIR]\n"
    "         [--analysis [--samples N] [--noise K] [--seed S] [--threads T]\n"
    "                     [--sample-range FIRST:COUNT]]\n"
    "         [--rules [--decision RULE] [--orders K] [--seed S] [--threads T]]\n"
    "         [--] FILE\n"
    "   or: concordix-run --power [--decision RULE] [--power-limit SECONDS]\n"
    "         [--power-samples N [--seed S] [--threads T] | --sample-range FIRST:COUNT]\n"
    "         [--rules ...] [--json] [--] FILE\n"
    "   or: concordix-run --merge PART...\n";

constexpr std::string_view Description =
    "Reads the opinions and weights of the lobbies from FILE, simulates the\n"
    "negotiation and prints the Before and After tables with the number of\n"
    "exchanges made and refused.\n";

constexpr std::string_view ExitStatus =
    "Exit status: 0 on success; 1 when FILE or a PART cannot be read or the parts\n"
    "do not fit together, the CSV files cannot be written or the output cannot be\n"
    "written; 2 for wrong arguments.\n";

// Where an option's help starts, as in the usual help of a command.
constexpr std::size_t HelpColumn = 18;

// No command line holds this many operands: the operand option takes them all.
constexpr int EveryOperand = std::numeric_limits<int>::max();

// The help: the synopsis, then each group with what it says first and its
// options, then the exit statuses.
class HelpLayout : public CLI::Formatter {
  public:
    HelpLayout() { column_width(HelpColumn); }

    // Replaces the library's whole layout, so the program name and the mode passed in have no
    // effect on the text. Introductions end in a line break of their own, and the one added after
    // them leaves a blank line before the options.
    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
        std::string help = std::string(Synopsis) + "\n" + app->get_description();
        for (const std::string& group : app->get_groups()) {
            if (group.empty()) continue; // the operands, which the synopsis shows
            help += "\n" + group + ":\n";
            const auto intro =
                std::find_if(GroupIntros.begin(), GroupIntros.end(),
                             [&group](const GroupIntro& g) { return g.group == group; });
            if (intro != GroupIntros.end()) help += std::string(intro->intro) + "\n";
            // Filters the options afresh for each group, so a group whose entries lie apart in the
            // table still comes out as one block.
            for (const CLI::Option* option : app->get_options([&group](const CLI::Option* option) {
                     return option->get_group() == group;
                 })) {
                // The false marks the option as not positional, so that it is printed with its
                // dashes and its value text.
                help += make_option(option, false);
            }
        }
        return help + "\n" + app->get_footer();
    }
};

} // namespace

CommandLine::CommandLine(CommandLineUse use, std::span<const std::string> words) {
    const bool help = use == CommandLineUse::Help;
    if (help) {
        app.name("concordix-run");
        app.description(std::string(Description));
        app.formatter(std::make_shared<HelpLayout>());
        app.footer(std::string(ExitStatus));
    }
    // The runner names unknown options and tells a repeated option itself.
    app.allow_extras();
    // Defaults reach only options added later, so this has to come before the loop and the
    // operands. Taking all keeps every value of a repeated option, where the library would
    // otherwise reject the repetition while parsing.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // Replaced by the table's --help, in its place in the help.
    app.set_help_flag();
    for (const OptionEntry& entry : OptionTable) {
        const std::string name(entry.name);
        // A parser for actual words needs just the options they name: for "--seed 7 council.csv"
        // one of the 18 is added. The whole word must match, so "--seed=7" does not add --seed. A
        // word that is really a value or a file name may add an option too, which does no harm.
        if (!help && std::find(words.begin(), words.end(), name) == words.end()) continue;
        const std::string text = help ? std::string(entry.help) : std::string();
        CLI::Option* option = nullptr;
        if (name == "--help") {
            // Registered as the library's help flag rather than an ordinary one, so that meeting
            // it in a parse is signalled as a call for help.
            option = app.set_help_flag(name, text);
        } else if (entry.needed.empty()) {
            option = app.add_flag(name, text);
        } else {
            // One word per occurrence, so the word after the value is left for the operands.
            option = app.add_option(name, text)->expected(1);
        }
        // Group and value text serve the printed help alone, so a parser for actual words goes
        // without them.
        if (help) option->group(std::string(entry.group))->option_text(std::string(entry.value));
    }
    // The range form of expected() keeps an operand such as "[a,b]" whole.
    operands = app.add_option("OPERANDS")->expected(EveryOperand, EveryOperand)->group("");
}

// Looks in the full table rather than the parser, so the answer does not depend on which options
// were added. Names match exactly: "--seed" is found, "--see" and "seed" are not.
bool IsOptionName(std::string_view name) {
    return std::any_of(OptionTable.begin(), OptionTable.end(),
                       [name](const OptionEntry& e) { return e.name == name; });
}

// The result is empty both for an unknown name and for an option without a value, so a caller who
// must tell these apart asks IsOptionName. The view points into constant text and stays valid for
// the whole run.
std::string_view ValueNeeded(std::string_view option) {
    const auto entry = std::find_if(OptionTable.begin(), OptionTable.end(),
                                    [option](const OptionEntry& e) { return e.name == option; });
    return entry == OptionTable.end() ? std::string_view() : entry->needed;
}

} // namespace concordix
