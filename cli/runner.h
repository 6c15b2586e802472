#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace concordix {

// Exit statuses of concordix-run.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitBadData = 1;  // the file cannot be opened or holds a bad token
inline constexpr int ExitBadUsage = 2; // the arguments are wrong

// concordix-run --lobbies L --proposals N [--json] [--csv DIR] FILE
//
// Reads FILE for L lobbies and N proposals as the read-and-edit window's
// "Read File" does, runs the negotiation as its "Compute" does, and writes the
// Before and After tables of the results window with the run's counters to
// out, as aligned text or as one JSON object. args excludes the program name.
// Messages go to err; on any failure nothing is written to out.
int RunCommandLine(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace concordix
