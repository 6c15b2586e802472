#include "options.h"

#include "integer_text.h"

#include <algorithm>

namespace concordix {

const std::string_view UsageLine =
    "Usage: concordix-run --lobbies L --proposals N [--json] [--csv DIR] FILE\n";
const std::string_view HelpText =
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

ParsedArguments ParseArguments(std::span<const std::string_view> args) {
    if (std::ranges::find(args, std::string_view("--help")) != args.end()) {
        Options help;
        help.help = true;
        return help;
    }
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
    return Options{false, *lobbies, *proposals, json, csvFolder, *file};
}

} // namespace concordix
