#include "table_input.h"

#include "integer_text.h"
#include "names.h"
#include "text_rules.h"

#include <optional>
#include <string>

namespace concordix::python {

namespace py = pybind11;

namespace {

[[noreturn]] void Refuse(const std::string& message) { throw py::value_error(message); }

std::string TypeName(py::handle object) {
    return py::str(py::type::handle_of(object).attr("__name__"));
}

// True and False are integers to Python, and NumPy's own truth values take an
// index with no more than a warning: neither is an opinion or a weight.
bool IsTruthValue(py::handle value) {
    if (PyBool_Check(value.ptr())) return true;
    const py::dict modules = py::module_::import("sys").attr("modules");
    return modules.contains("numpy") && py::isinstance(value, modules["numpy"].attr("bool_"));
}

// value as a Python int when it is a whole number (an int, a NumPy integer).
std::optional<py::int_> IntegerOf(py::handle value) {
    if (IsTruthValue(value) || PyIndex_Check(value.ptr()) == 0) return std::nullopt;
    PyObject* index = PyNumber_Index(value.ptr());
    if (index == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::int_>(index);
}

// A list, a tuple or an array, but not a text: a text is a sequence of letters.
bool IsSequence(py::handle object) {
    return PySequence_Check(object.ptr()) != 0 && !py::isinstance<py::str>(object) &&
           !py::isinstance<py::bytes>(object) && !py::isinstance<py::bytearray>(object);
}

// What each argument holds, for the messages that name its shape.
constexpr const char* OpinionsShape =
    "opinions is a row per lobby, each an opinion on each proposal (2 dimensions)";
constexpr const char* WeightsShape = "weights is one weight per lobby (1 dimension)";

// An array of another number of dimensions than the argument holds, named
// with its shape; a list is checked as it is read.
void CheckDimensions(py::handle object, const std::string& what, int dimensions,
                     const char* shape) {
    if (!py::hasattr(object, "ndim") || !py::hasattr(object, "shape")) return;
    const int given = py::cast<int>(object.attr("ndim"));
    if (given == dimensions) return;
    Refuse(what + " is an array of " + std::to_string(given) + " dimensions, of shape " +
           ShowUnprintable(std::string(py::repr(object.attr("shape")))) + ": " + shape);
}

py::sequence SequenceOf(py::handle object, const std::string& what) {
    if (!IsSequence(object)) Refuse(what + " must be a list or an array, not " + TypeName(object));
    // An array of no dimension calls itself a sequence but has no length.
    if (PySequence_Size(object.ptr()) < 0) {
        PyErr_Clear();
        Refuse(what + " must be a list or an array, not a single value");
    }
    return py::reinterpret_borrow<py::sequence>(object);
}

std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// One opinion or weight, read as the named file reads a cell: a signed 32-bit integer.
std::int32_t ValueOf(py::handle item, int lobby, int proposal) {
    const std::string place = NumberedValuePlace(lobby, proposal);
    if (IsSequence(item)) {
        Refuse(place + " is " + ShowUnprintable(std::string(py::repr(item))) +
               ", not a number: " + (proposal == 0 ? WeightsShape : OpinionsShape));
    }
    if (const std::optional<py::int_> integer = IntegerOf(item)) {
        const std::string text = py::repr(*integer); // its decimal digits
        if (const std::optional<std::int32_t> value = ParseInteger(text)) return *value;
        Refuse(place + ": " + QuotedText(text) + " " + std::string(IntegerProblem(text)));
    }
    Refuse(place + ": " + QuotedText(std::string(py::repr(item))) + " is not an integer");
}

// The names of count lobbies or proposals, checked as a named file's: "" for a default.
Slots<std::string> NamesOf(py::handle given, int count, const char* argument, const char* one,
                           const char* many, std::string (*defaultName)(int)) {
    Slots<std::string> names{};
    if (given.is_none()) return names;
    const py::sequence list = SequenceOf(given, argument);
    if (list.size() != static_cast<std::size_t>(count)) {
        Refuse(std::string(argument) + " has " + Counted(list.size(), "name", "names") + " for " +
               Counted(static_cast<std::size_t>(count), one, many) + ": each needs one");
    }
    for (int k = 1; k <= count; ++k) {
        const py::object item = list[static_cast<std::size_t>(k - 1)];
        const std::string place = "the name of " + std::string(one) + " " + std::to_string(k);
        if (!py::isinstance<py::str>(item)) {
            Refuse(place + " must be a text, not " + TypeName(item));
        }
        // Lone surrogates pass as they are, for CheckName to refuse them by name.
        const std::string text = py::bytes(item.attr("encode")("utf-8", "surrogatepass"));
        NameCheck name = CheckName(text, defaultName(k));
        if (!name.ok())
            Refuse(place + ": " + QuotedText(text) + " cannot be a name: " + name.refusal);
        names[k] = std::move(name.name);
    }
    return names;
}

template <typename Number>
Number WholeNumberIn(const char* argument, py::handle value, Number lowest, Number highest) {
    const std::optional<py::int_> integer = IntegerOf(value);
    const py::int_ low(lowest);
    const py::int_ high(highest);
    if (integer && PyObject_RichCompareBool(integer->ptr(), low.ptr(), Py_GE) == 1 &&
        PyObject_RichCompareBool(integer->ptr(), high.ptr(), Py_LE) == 1) {
        return integer->cast<Number>();
    }
    Refuse(std::string(argument) + " needs a whole number from " + std::to_string(lowest) + " to " +
           std::to_string(highest) + ", not " + ShowUnprintable(std::string(py::repr(value))));
}

} // namespace

DataTable TableFromPython(py::handle opinions, py::handle weights, py::handle lobbyNames,
                          py::handle proposalNames) {
    CheckDimensions(opinions, "opinions", 2, OpinionsShape);
    CheckDimensions(weights, "weights", 1, WeightsShape);
    const py::sequence rows = SequenceOf(opinions, "opinions");
    if (rows.size() == 0) {
        Refuse("the table holds no lobby: opinions needs a row for each lobby");
    }
    if (rows.size() > MaxLobbies) {
        Refuse("opinions has " + std::to_string(rows.size()) + " rows: a table holds at most " +
               std::to_string(MaxLobbies) + " lobbies");
    }
    DataTable table;
    table.lobbyCount = static_cast<std::int32_t>(rows.size());
    for (int i = 1; i <= table.lobbyCount; ++i) {
        const std::string row = "the row of lobby " + std::to_string(i) + " in opinions";
        const py::sequence values = SequenceOf(rows[static_cast<std::size_t>(i - 1)], row);
        if (i == 1) {
            if (values.size() > MaxProposals) {
                Refuse(row + " has " + std::to_string(values.size()) +
                       " opinions: a table holds at most " + std::to_string(MaxProposals) +
                       " proposals");
            }
            table.proposalCount = static_cast<std::int32_t>(values.size());
        } else if (values.size() != static_cast<std::size_t>(table.proposalCount)) {
            Refuse(row + " has " + Counted(values.size(), "opinion", "opinions") +
                   ", that of lobby 1 " + std::to_string(table.proposalCount) +
                   ": every lobby has an opinion on each proposal");
        }
        for (int j = 1; j <= table.proposalCount; ++j) {
            table.opinion[i][j] = ValueOf(values[static_cast<std::size_t>(j - 1)], i, j);
        }
    }
    const py::sequence weightList = SequenceOf(weights, "weights");
    if (weightList.size() != rows.size()) {
        Refuse("weights has " + Counted(weightList.size(), "value", "values") + " for " +
               std::to_string(table.lobbyCount) + " lobbies: each lobby has one weight");
    }
    for (int i = 1; i <= table.lobbyCount; ++i) {
        table.weight[i] = ValueOf(weightList[static_cast<std::size_t>(i - 1)], i, 0);
    }
    table.lobbyName =
        NamesOf(lobbyNames, table.lobbyCount, "lobby_names", "lobby", "lobbies", DefaultLobbyName);
    table.proposalName = NamesOf(proposalNames, table.proposalCount, "proposal_names", "proposal",
                                 "proposals", DefaultProposalName);
    return table;
}

std::int64_t WholeNumber(const char* argument, py::handle value, std::int64_t lowest,
                         std::int64_t highest) {
    return WholeNumberIn(argument, value, lowest, highest);
}

std::int32_t CountNumber(const char* argument, py::handle value) {
    const std::optional<py::int_> integer = IntegerOf(value);
    if (!integer) {
        Refuse(std::string(argument) + " needs a whole number, not " +
               ShowUnprintable(std::string(py::repr(value))));
    }
    const auto beyond = [&integer](std::int32_t bound, int comparison) {
        return PyObject_RichCompareBool(integer->ptr(), py::int_(bound).ptr(), comparison) == 1;
    };
    if (beyond(INT32_MAX, Py_GT)) return INT32_MAX;
    // Refused here, where the number given is known in full.
    if (beyond(INT32_MIN, Py_LT)) {
        Refuse(std::string(argument) + " needs a count of 0 or more, not " +
               ShowUnprintable(std::string(py::repr(*integer))));
    }
    return integer->cast<std::int32_t>();
}

std::uint64_t SeedNumber(const char* argument, py::handle value) {
    return WholeNumberIn<std::uint64_t>(argument, value, 0, UINT64_MAX);
}

} // namespace concordix::python
