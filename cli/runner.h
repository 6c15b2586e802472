#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

namespace concordix {

// Exit statuses of concordix-run.
inline constexpr int ExitSuccess = 0;
// The file cannot be read or holds a bad value, the CSV files cannot be
// written, or the output cannot be written.
inline constexpr int ExitFailure = 1;
inline constexpr int ExitBadUsage = 2; // the arguments are wrong

// concordix-run [--lobbies L --proposals N] [--json] [--csv DIR] [--] FILE
//
// Reads FILE as the read-and-edit window's "Read File" does (a classic file
// for L lobbies and N proposals, a named .csv file with its own counts; "-"
// reads in), runs the negotiation as its "Compute" does, and writes the Before
// and After tables of the results window with the run's counters to out, as
// aligned text or as one JSON object. args excludes the program name. Every
// message to err starts with "concordix-run: "; on any failure before the
// output nothing is written to out, and a failure to write out is reported
// (exit 1) rather than lost.
int RunCommandLine(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                   std::ostream& err);

} // namespace concordix
