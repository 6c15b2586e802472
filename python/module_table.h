#pragma once

// The module's Table: what read() and Table() give, and what a Table does of
// itself (compare, pickle, write).

#include "cli/run_result.h"
#include "engine/council.h"
#include "engine/data_table.h"
#include "engine/names.h"

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

namespace concordix::python {

// A table with the warnings that reading it gave, in the runner's order: the
// negotiation's table when it fits one, and the council it is either way.
struct Table {
    std::optional<DataTable> data;
    Council council;
    std::vector<Warning> warnings;

    // The negotiation's table; ValueError for a council beyond it, saying
    // where it can go.
    const DataTable& negotiation() const;
};

[[noreturn]] void RaiseOSError(const std::string& message);

// Table(opinions, weights, lobby_names, proposal_names): checked as a named
// data file is, with the warnings of the values a run narrows.
Table FromPython(const pybind11::object& opinions, const pybind11::object& weights,
                 const pybind11::object& lobbyNames, const pybind11::object& proposalNames);

// The opinions and the weights as given (before a run narrows any), and the
// names shown (defaults in full).
pybind11::list OpinionRows(const Table& table);
pybind11::list GivenWeights(const Table& table);
pybind11::list LobbyNames(const Table& table);
pybind11::list ProposalNames(const Table& table);
pybind11::list WarningTexts(const Table& table);

// Equal when they show the same: names, opinions and weights as given.
// Warnings are what reading said, not the table.
bool SameTable(const Table& a, const Table& b);

// Pickling: the table as Table() takes it, with its warnings.
pybind11::tuple TableState(const Table& table);
Table TableFromState(const pybind11::tuple& state);

// Saves the table in the format the name says, as the program's Save does: the
// file is replaced whole or left as it was. ValueError for a value the file
// cannot keep (the negotiation's files keep -128..127) or a council under a
// name that is not .csv; OSError when the file cannot be written. A note
// (names a classic file cannot keep) comes as a UserWarning.
void WriteTable(const Table& table, const std::string& fileName);

} // namespace concordix::python
