#pragma once

#include "analysis/council_power.h"
#include "analysis/rules_laboratory.h"
#include "analysis/run_analysis.h"
#include "analysis/sampled_power.h"
#include "session/run_input.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace concordix {

inline constexpr std::string_view ProgramName = "concordix-run";
extern const std::string_view UsageLine;
// What --help prints, the options in their groups; made when asked for, so
// that a run does not pay for it.
std::string HelpText();

// The robustness study of --analysis, each option checked against its range.
struct StudyOptions {
    RobustnessSettings settings;           // --seed, --noise
    std::int64_t samples = DefaultSamples; // --samples
    // --sample-range: these samples only, written as a part to merge.
    std::optional<SampleRange> part;
    int threads = 0; // --threads; 0: one per core
};

// The rules laboratory of --rules.
struct RulesOptions {
    RulesSettings settings; // --decision, --orders, --seed
    int threads = 0;        // --threads; 0: one per core
};

// The power of a council, --power: exact within --power-limit seconds, or
// sampled with --power-samples (or only the samples of --sample-range,
// written as a part to merge).
struct PowerOptions {
    std::int64_t limitSeconds = DefaultPowerSeconds; // --power-limit
    std::optional<std::int64_t> samples;             // --power-samples
    std::optional<SampleRange> part;                 // --sample-range
};

// What the command line asks for. Counts are as given: whether they are
// needed, and the count rules, are the runner's to apply once it knows the
// file's format.
struct Options {
    bool help = false;
    std::optional<std::int32_t> lobbies;
    std::optional<std::int32_t> proposals;
    bool json = false;
    std::optional<std::string> csvFolder;
    std::optional<StudyOptions> analysis; // --analysis
    std::optional<RulesOptions> rules;    // --rules
    // --power.
    std::optional<PowerOptions> power;
    // How power is counted, for --power and for the laboratory of --rules.
    PowerOptions powerCount;
    // --decision, --seed and --threads, for --power as for --rules.
    DecisionRule decision;
    std::uint64_t seed = 1;
    int threads = 0;
    std::string file; // never empty, except for a merge
    // --merge: the part files, at least one; nothing else is given then.
    bool merge = false;
    std::vector<std::string> parts;
};

// The options, or the sentence naming what was wrong with the arguments.
using ParsedArguments = std::variant<Options, std::string>;

// args excludes the program name. An option's value is taken whatever it
// looks like ("--csv --help" writes into a folder called --help), given as
// the next argument or after '=' ("--csv=out"); "--" ends the options, so that
// a FILE may start with '-'. "--help" given as an option wins over any
// problem with the other arguments.
ParsedArguments ParseArguments(std::span<const std::string_view> args);

} // namespace concordix
