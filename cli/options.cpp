#include "options.h"

#include "integer_text.h"

namespace concordix {

const std::string_view UsageLine =
    "usage: concordix-run [--lobbies L --proposals N] [--json] [--csv DIR] [--] FILE\n";
const std::string_view HelpText =
    "Usage: concordix-run [--lobbies L --proposals N] [--json] [--csv DIR] [--] FILE\n"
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
    "  --help          print this help\n"
    "  --              end of the options: what follows is FILE, even if it starts\n"
    "                  with -\n"
    "\n"
    "Warnings (values that count as another number, a file read as one line) go\n"
    "to standard error and, with --json, into the object's \"warnings\".\n"
    "\n"
    "Exit status: 0 on success; 1 when FILE cannot be read, the CSV files cannot\n"
    "be written or the output cannot be written; 2 for wrong arguments.\n";

ParsedArguments ParseArguments(std::span<const std::string_view> args) {
    Options options;
    std::optional<std::string> problem;
    bool haveFile = false;
    bool optionsEnded = false;
    // The first problem is the one reported, but the scan goes on: a later
    // --help still asks for the help.
    const auto fail = [&problem](std::string text) {
        if (!problem) problem = std::move(text);
    };
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string_view arg = args[k];
        const std::string name(arg);
        const bool isOption = !optionsEnded && arg.size() > 1 && arg.front() == '-';
        if (!isOption) {
            if (haveFile) {
                fail("only one FILE is read; unexpected argument \"" + name + "\"");
            } else if (arg.empty()) {
                fail("FILE is empty; give a file name, or - for standard input");
            }
            options.file = arg;
            haveFile = true;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            options.help = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--csv") {
            if (k + 1 == args.size()) {
                fail(name + " needs a folder");
                continue;
            }
            const std::string_view folder = args[++k];
            if (options.csvFolder) fail(name + " is given twice");
            if (folder.empty()) fail(name + " needs a folder, not an empty name");
            options.csvFolder = folder;
        } else if (arg == "--lobbies" || arg == "--proposals") {
            std::optional<std::int32_t>& count =
                arg == "--lobbies" ? options.lobbies : options.proposals;
            if (k + 1 == args.size()) {
                fail(name + " needs a count");
                continue;
            }
            const std::string text(args[++k]);
            if (count) fail(name + " is given twice");
            count = ParseInteger(text);
            if (!count) fail(name + " needs an integer count, not \"" + text + "\"");
        } else {
            fail("unknown option " + name);
        }
    }
    if (options.help) return options;
    if (problem) return *problem;
    if (!haveFile) return std::string("FILE is missing");
    return options;
}

} // namespace concordix
