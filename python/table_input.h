#pragma once

#include "engine/council.h"
#include "engine/data_table.h"

#include <optional>

#include <pybind11/pybind11.h>

namespace concordix::python {

// A table given from Python: the negotiation's table when it fits one, and
// the council it is either way.
struct TableInput {
    std::optional<DataTable> classic;
    Council council; // CouncilOf(*classic) for a classic table
};

// A table given from Python: opinions as rows (one per lobby, an opinion on
// each proposal) and a weight per lobby, as nested lists or NumPy arrays, and
// names as lists of texts (None: the defaults). Checked as the named file
// reader checks a file: a table of 1 to MaxLobbies lobbies, 0 to MaxProposals
// proposals and every value a signed 32-bit integer (no bool, no float) is
// the negotiation's; any other is a council, of up to MaxCouncilMembers
// lobbies and MaxCouncilProposals proposals, opinions from
// LowestCouncilOpinion to HighestCouncilOpinion and weights from 0 to
// MaxMemberWeight summing below 2^63. Every name by CheckName. Throws
// pybind11::value_error naming what is wrong and where.
TableInput TableFromPython(pybind11::handle opinions, pybind11::handle weights,
                           pybind11::handle lobbyNames, pybind11::handle proposalNames);

// A whole number given from Python (an int or a NumPy integer, not a bool)
// from lowest to highest; otherwise throws pybind11::value_error such as
// "samples needs a whole number from 1 to 4294967296, not 0".
std::int64_t WholeNumber(const char* argument, pybind11::handle value, std::int64_t lowest,
                         std::int64_t highest);
// A count given from Python, a whole number taken as the runner takes its
// text: above the 32-bit range as the largest, which the count rules then cut
// to the limit with a warning, below it as the lowest, which they refuse as
// negative.
std::int32_t CountNumber(const char* argument, pybind11::handle value);
// The same for the full range of a seed.
std::uint64_t SeedNumber(const char* argument, pybind11::handle value);

} // namespace concordix::python
