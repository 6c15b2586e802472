#pragma once

#include "engine/council.h"
#include "engine/data_table.h"
#include "engine/rules.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace concordix {

// Reading data for one run, as the runner and the Python module do: the same
// counts rule and the same readers as the windows' "Read File".

// The file name standing for standard input.
inline constexpr std::string_view StandardInputName = "-";

// Something the user should know about the input: a value that counts as
// another number, or a sentence (a file read as one line, a count cut).
using Warning = std::variant<NarrowedValue, std::string>;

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

} // namespace concordix
