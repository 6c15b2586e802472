#pragma once

#include <CLI/App.hpp>

#include <span>
#include <string>
#include <string_view>

namespace concordix {

// concordix-run's command line as CLI11 parses it: every option (with its
// group and help, for the help), each value option taking exactly the next argument as it is
// (even one starting with '-'), every operand (FILE, or the PARTs of --merge)
// kept in order, and unknown options kept aside for the caller to name. The
// values are left as text: their rules and messages are the runner's.
// The help holds every option with its texts, groups and layout; a run reads
// only the options among its words, without them: CLI11 takes some thousand
// instructions for each option it is given.
enum class CommandLineUse { Run, Help };

struct CommandLine {
    // words: the arguments of a run, of which the options are looked for.
    explicit CommandLine(CommandLineUse use, std::span<const std::string> words = {});

    CLI::App app;
    CLI::Option* operands = nullptr;
};

// Whether name ("--json") is one of the runner's options.
bool IsOptionName(std::string_view name);

// What the value of option should have been when it is missing ("a count");
// empty for an option that takes no value.
std::string_view ValueNeeded(std::string_view option);

} // namespace concordix
