#pragma once

#include "analysis/council_power.h"
#include "cli/run_result.h"
#include "engine/council.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace concordix {

// The steps of a run of concordix-run, shared with the Python module so that
// both read, run and study the data alike.

// Why the data of a run could not be had.
enum class InputProblemKind {
    BadCounts,  // a count missing, negative or unlike the named file's (a usage error)
    CannotRead, // the file (or standard input) could not be read
    BadData,    // the file holds what is not data
    // A named file that holds a council beyond the negotiation's limits.
    BeyondClassic,
};

struct InputProblem {
    InputProblemKind kind;
    std::string message; // the runner's, without its "concordix-run: " prefix
};

// The counts given for a file: a classic file needs both, a named file gives
// its own and must match those given. Messages name them as the caller
// takes them: the runner's options, or the module's keywords ("lobbies=").
struct GivenCounts {
    std::optional<std::int32_t> lobbies;
    std::optional<std::int32_t> proposals;
    std::string_view lobbiesName = "--lobbies";
    std::string_view proposalsName = "--proposals";
};

// Reads file (in for "-") as the read-and-edit window's "Read File" does,
// in the format its name says (or its bytes, for "-"). tell gets each warning
// as it comes, in order: counts cut to their limits, what the reader noticed,
// then the values that the commit narrows.
std::variant<DataTable, InputProblem> ReadRunInput(std::string_view file, const GivenCounts& counts,
                                                   std::istream& in,
                                                   const std::function<void(Warning)>& tell);

// Reads file (in for "-") as a council, for --power and the laboratory: a
// named file (by its name, or its bytes for "-") read as a council, with
// counts given checked against its own; a classic file read as ReadRunInput
// reads it, the council of the table (weights as "Compute" stores them).
std::variant<Council, InputProblem> ReadCouncilInput(std::string_view file,
                                                     const GivenCounts& counts, std::istream& in,
                                                     const std::function<void(Warning)>& tell);

// How power is counted: exactly, stopping after limitSeconds (and at the
// memory bound), or from samples drawn with seed on threads (0: one per core).
struct PowerRequest {
    DecisionRule rule;
    std::int64_t limitSeconds = DefaultPowerSeconds;
    std::optional<std::int64_t> samples;
    std::uint64_t seed = 1;
    int threads = 0;
    // How the caller samples, named in the message of a count that stopped.
    std::string samplingHint = "--power-samples N";
};

// Why power has no numbers: a weight is negative (a classic table's weight
// as stored), or the count stopped, said in words with where to go.
struct NoPower {
    bool negativeWeight = false;
    std::string message; // the runner's, without its prefix; for a stopped count
};

// The power of the council under the request; a stop requested gives
// NoPower with an empty message. A thread that cannot start throws its
// std::system_error. The request must be sound.
std::variant<CouncilPower, NoPower>
CountCouncilPower(const Council& council, const PowerRequest& request, std::stop_token stop = {});

// Runs the negotiation on table as "Compute" does, into result: the state,
// what the window showed and the Before and After tables.
void SimulateRun(RunResult& result, const DataTable& table);

// The threads asked for, 0 for one per core.
int ThreadCount(int threads);

// What the study or the random orders say when one of their threads cannot
// start: "cannot run the robustness study on 4 threads: <the system's reason>".
std::string StudyThreadsFailure(int threads, const std::system_error& error);
std::string OrdersThreadsFailure(int threads, const std::system_error& error);

// The analysis of the run simulated into result, its robustness study shared
// among threads (at least one); nothing when stop is requested first. The
// study must be sound and ask for a sample at least. A thread that cannot
// start throws its std::system_error.
std::optional<RunAnalysis> AnalyzeRunStudy(const RunResult& result, const DataTable& table,
                                           const RobustnessStudy& study, int threads,
                                           std::stop_token stop = {});

// The rules laboratory of table, its random orders shared among threads (at
// least one); nothing when stop is requested first. The request must be sound.
std::optional<RulesAnalysis> AnalyzeRunRules(const DataTable& table, const RulesSettings& settings,
                                             int threads, std::stop_token stop = {});

} // namespace concordix
