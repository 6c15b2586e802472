/*
 * Builds a Table from Python values, gives its contents back as lists, and compares, pickles and
 * saves it. Counts and names come from the council; opinions and weights come from the data table
 * when there is one and from the council otherwise. The data is indexed from 1 and the council
 * from 0, so the loops count from 1 and subtract one for the council. Pickling stores the lists
 * that construction takes, so unpickling goes through the same checks. Whatever touches Python
 * objects needs the GIL, which is given up only around writing a file.
 */
#include "python/module_table.h"

#include "datafile/data_file.h"
#include "python/table_input.h"

#include <cstdint>
#include <filesystem>
#include <utility>

namespace concordix::python {

namespace py = pybind11;

namespace {

// Calls item with 1 to count, matching the data table's indexes; a count of 0 gives an empty list.
template <typename Item> py::list ListOf(int count, Item item) {
    py::list list;
    for (int k = 1; k <= count; ++k) list.append(item(k));
    return list;
}

std::int32_t GivenOpinion(const Table& table, int lobby, int proposal) {
    // The first lobby's first opinion is opinion[1][1] in the data but opinion(0, 0) in the
    // council. Both arms are widened to one type, so callers need not know which was read.
    return table.data ? std::int32_t{table.data->opinion[lobby][proposal]}
                      : std::int32_t{table.council.opinion(lobby - 1, proposal - 1)};
}

std::int64_t GivenWeight(const Table& table, int lobby) {
    return table.data ? std::int64_t{table.data->weight[lobby]}
                      : table.council.weights[static_cast<std::size_t>(lobby - 1)];
}

// A warning as pickled: its text, or for a narrowed value the numbers that make it.
py::object WarningState(const Warning& warning) {
    // The type of the state tells the two kinds apart when it is read back: a tuple for a narrowed
    // value, a text for anything else.
    if (const auto* narrowed = std::get_if<NarrowedValue>(&warning)) {
        return py::make_tuple(narrowed->lobby, narrowed->proposal, narrowed->value,
                              narrowed->countsAs);
    }
    return py::str(std::get<std::string>(warning));
}

Warning WarningFromState(py::handle state) {
    if (py::isinstance<py::str>(state)) return py::cast<std::string>(state);
    const auto numbers = py::cast<py::tuple>(state);
    if (numbers.size() != 4) throw py::value_error("a pickled Table holds a damaged warning");
    // The numbers are taken in the order WarningState wrote them; the two functions must change
    // together.
    NarrowedValue narrowed;
    narrowed.lobby = py::cast<int>(numbers[0]);
    narrowed.proposal = py::cast<int>(numbers[1]);
    narrowed.value = py::cast<std::int32_t>(numbers[2]);
    narrowed.countsAs = py::cast<std::int32_t>(numbers[3]);
    return narrowed;
}

} // namespace

// The one gate to the negotiation's data. Without data the reason is found by elimination: too
// many lobbies, then too many proposals, and if both counts fit, a weight beyond 32 bits.
const DataTable& Table::negotiation() const {
    if (data) return *data;
    const std::string what =
        council.memberCount() > MaxLobbies
            ? "holds " + std::to_string(council.memberCount()) +
                  " lobbies: the negotiation takes at most " + std::to_string(MaxLobbies)
        : council.proposalCount() > MaxProposals
            ? "holds " + std::to_string(council.proposalCount()) +
                  " proposals: the negotiation takes at most " + std::to_string(MaxProposals)
            : std::string("holds a weight beyond 32 bits, which the negotiation does not take");
    throw py::value_error(
        "the table " + what +
        ". Its power and the rules laboratory take any size: power() and rules()");
}

// Sets Python's error first, because error_already_set picks up the pending exception when it is
// constructed. The GIL must be held.
[[noreturn]] void RaiseOSError(const std::string& message) {
    PyErr_SetString(PyExc_OSError, message.c_str());
    throw py::error_already_set();
}

Table FromPython(const py::object& opinions, const py::object& weights,
                 const py::object& lobbyNames, const py::object& proposalNames) {
    TableInput input = TableFromPython(opinions, weights, lobbyNames, proposalNames);
    Table table{std::move(input.classic), std::move(input.council), {}};
    // Only a table with data is searched for narrowed values.
    if (table.data) {
        for (const NarrowedValue& narrowed : FindNarrowedValues(*table.data)) {
            table.warnings.emplace_back(narrowed);
        }
    }
    return table;
}

py::list OpinionRows(const Table& table) {
    return ListOf(table.council.memberCount(), [&](int i) {
        return ListOf(table.council.proposalCount(),
                      [&](int j) { return GivenOpinion(table, i, j); });
    });
}

py::list GivenWeights(const Table& table) {
    return ListOf(table.council.memberCount(), [&](int i) { return GivenWeight(table, i); });
}

py::list LobbyNames(const Table& table) {
    return ListOf(table.council.memberCount(),
                  [&](int i) { return table.council.memberName(i - 1); });
}

py::list ProposalNames(const Table& table) {
    return ListOf(table.council.proposalCount(),
                  [&](int j) { return table.council.proposalName(j - 1); });
}

py::list WarningTexts(const Table& table) {
    py::list texts;
    for (const Warning& warning : table.warnings) {
        const auto* narrowed = std::get_if<NarrowedValue>(&warning);
        texts.append(narrowed ? DescribeNarrowedValue(*narrowed) : std::get<std::string>(warning));
    }
    return texts;
}

// The counts are compared first, so the loops never index past the end of b. Values are compared
// as given, whichever store they come from; warnings play no part.
bool SameTable(const Table& a, const Table& b) {
    const int lobbies = a.council.memberCount();
    const int proposals = a.council.proposalCount();
    if (lobbies != b.council.memberCount() || proposals != b.council.proposalCount()) return false;
    for (int j = 1; j <= proposals; ++j) {
        if (a.council.proposalName(j - 1) != b.council.proposalName(j - 1)) return false;
    }
    for (int i = 1; i <= lobbies; ++i) {
        if (a.council.memberName(i - 1) != b.council.memberName(i - 1) ||
            GivenWeight(a, i) != GivenWeight(b, i)) {
            return false;
        }
        for (int j = 1; j <= proposals; ++j) {
            if (GivenOpinion(a, i, j) != GivenOpinion(b, i, j)) return false;
        }
    }
    return true;
}

py::tuple TableState(const Table& table) {
    py::list warnings;
    for (const Warning& warning : table.warnings) warnings.append(WarningState(warning));
    // TableFromState relies on this order: the first four parts are FromPython's arguments, the
    // fifth the warnings.
    return py::make_tuple(OpinionRows(table), GivenWeights(table), LobbyNames(table),
                          ProposalNames(table), warnings);
}

Table TableFromState(const py::tuple& state) {
    if (state.size() != 5) throw py::value_error("a pickled Table holds 5 parts");
    Table table = FromPython(state[0], state[1], state[2], state[3]);
    // FromPython has already added the narrowed values. A table pickled with one of these and one
    // reader's note would come back with three warnings instead of two if they were kept.
    table.warnings.clear();
    for (py::handle warning : py::cast<py::list>(state[4])) {
        table.warnings.push_back(WarningFromState(warning));
    }
    return table;
}

void WriteTable(const Table& table, const std::string& fileName) {
    const std::filesystem::path name(fileName);
    if (fileName.empty()) throw py::value_error("the file name is empty");
    SaveResult saved;
    if (table.data) {
        // Checked before anything is written, so a refused value such as 200, beyond -128..127,
        // leaves an existing file alone.
        if (const auto unsavable = FindUnsavableValue(*table.data)) {
            throw py::value_error(NumberedValuePlace(unsavable->lobby, unsavable->proposal) +
                                  " is " + std::to_string(unsavable->value) +
                                  ", which a data file cannot keep (it keeps " +
                                  std::to_string(LowestSavedValue) + ".." +
                                  std::to_string(HighestSavedValue) + "); nothing was saved");
        }
        // Lasts to the end of this branch, so the GIL is back before the errors and warnings below
        // are raised.
        const py::gil_scoped_release release;
        saved = WriteDataFile(name, *table.data);
    } else {
        if (FormatOfName(name) != DataFormat::Named) {
            throw py::value_error("the table is a council beyond the negotiation: it is saved in "
                                  "the named format only, under a name ending in .csv");
        }
        const py::gil_scoped_release release;
        saved = WriteFileReplacing(name, FormatCouncilFile(table.council));
    }
    if (!saved.ok) RaiseOSError(saved.error);
    if (!saved.note.empty()) {
        // Nonzero means the user's warning filters turn the warning into an exception. It is
        // passed on, though the file has been written by then.
        if (PyErr_WarnEx(PyExc_UserWarning, saved.note.c_str(), 1) != 0) {
            throw py::error_already_set();
        }
    }
}

} // namespace concordix::python
