#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace concordix {

inline constexpr std::string_view ProgramName = "concordix-run";
extern const std::string_view UsageLine;
extern const std::string_view HelpText;

// What the command line asks for. Counts are as given: the count rules are
// applied by the runner.
struct Options {
    bool help = false;
    std::int32_t lobbies = 0;
    std::int32_t proposals = 0;
    bool json = false;
    std::optional<std::string_view> csvFolder;
    std::string_view file;
};

// The options, or the sentence naming what was wrong with the arguments.
using ParsedArguments = std::variant<Options, std::string>;

// args excludes the program name.
ParsedArguments ParseArguments(std::span<const std::string_view> args);

} // namespace concordix
