#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace concordix {

inline constexpr std::string_view ProgramName = "concordix-run";
// FILE standing for standard input.
inline constexpr std::string_view StandardInputName = "-";
extern const std::string_view UsageLine;
extern const std::string_view HelpText;

// What the command line asks for. Counts are as given: whether they are
// needed, and the count rules, are the runner's to apply once it knows the
// file's format.
struct Options {
    bool help = false;
    std::optional<std::int32_t> lobbies;
    std::optional<std::int32_t> proposals;
    bool json = false;
    std::optional<std::string_view> csvFolder;
    std::string_view file; // never empty
};

// The options, or the sentence naming what was wrong with the arguments.
using ParsedArguments = std::variant<Options, std::string>;

// args excludes the program name. An option's value is taken whatever it
// looks like ("--csv --help" writes into a folder called --help); "--" ends
// the options, so that a FILE may start with '-'. "--help" given as an option
// wins over any problem with the other arguments.
ParsedArguments ParseArguments(std::span<const std::string_view> args);

} // namespace concordix
