/*
 * Reads tables, counts and seeds given as Python objects into C++ values, and throws a ValueError
 * that names the place and the value it refuses. TableFromPython first reads the opinions and
 * weights into 64-bit optionals and only then picks the kind of table, since a single value can
 * turn the negotiation's table into a council. Names come last on either path, so a fault in the
 * numbers is told before one in the names. The readers of single numbers share IntegerOf with the
 * table, so they agree on which objects are whole numbers.
 */
#include "python/table_input.h"

#include "datafile/text_rules.h"
#include "engine/integer_text.h"
#include "engine/names.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace concordix::python {

namespace py = pybind11;

namespace {

// Marked noreturn so that functions such as ValueOf can end in a call to it without returning a
// value.
[[noreturn]] void Refuse(const std::string& message) { throw py::value_error(message); }

std::string TypeName(py::handle object) {
    return py::str(py::type::handle_of(object).attr("__name__"));
}

// True and False are integers to Python, and NumPy's own truth values take an
// index with no more than a warning: neither is an opinion or a weight.
bool IsTruthValue(py::handle value) {
    if (PyBool_Check(value.ptr())) return true;
    // NumPy is looked up among the modules already loaded, not imported: when it is not there, no
    // value can be of its types, and plain lists work without it installed.
    const py::dict modules = py::module_::import("sys").attr("modules");
    return modules.contains("numpy") && py::isinstance(value, modules["numpy"].attr("bool_"));
}

// value as a Python int when it is a whole number (an int, a NumPy integer).
std::optional<py::int_> IntegerOf(py::handle value) {
    // A float has no __index__, so 2.0 gives nothing here, just as a text does. The truth values
    // are ruled out first because they could pass the index test.
    if (IsTruthValue(value) || PyIndex_Check(value.ptr()) == 0) return std::nullopt;
    PyObject* index = PyNumber_Index(value.ptr());
    // An exception from the object's own __index__ goes on to Python as it is, not as a
    // ValueError.
    if (index == nullptr) throw py::error_already_set();
    // PyNumber_Index gives a new reference, which the int_ takes over; borrowing it would leak a
    // reference.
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
    // A list has neither attribute and passes here; SequenceOf and ValueOf find a wrong depth in
    // it later.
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
        // The failed size call leaves a Python error set, which must be cleared before another
        // exception takes its place.
        PyErr_Clear();
        Refuse(what + " must be a list or an array, not a single value");
    }
    return py::reinterpret_borrow<py::sequence>(object);
}

std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// One opinion or weight as given: a whole number, within 64 bits or not.
std::optional<std::int64_t> ValueOf(py::handle item, int lobby, int proposal) {
    const std::string place = NumberedValuePlace(lobby, proposal);
    // Tested before the integer reading, so that a list nested too deep is answered with the
    // expected shape and not just called no integer. Proposal 0 stands for the lobby's weight,
    // here and in the helpers below.
    if (IsSequence(item)) {
        Refuse(place + " is " + ShowUnprintable(std::string(py::repr(item))) +
               ", not a number: " + (proposal == 0 ? WeightsShape : OpinionsShape));
    }
    if (const std::optional<py::int_> integer = IntegerOf(item)) {
        // Past 64 bits the parse gives nothing, where a direct cast would throw. An empty result
        // of this function thus means a whole number too large, not something other than a number.
        return ParseWholeNumber(std::string(py::repr(*integer))); // its decimal digits
    }
    Refuse(place + ": " + QuotedText(std::string(py::repr(item))) + " is not an integer");
}

// What is wrong with a council's value; empty when nothing is.
std::string CouncilValueProblem(std::optional<std::int64_t> value, int proposal) {
    // The texts start with a verb because the caller puts the place and the value in front. An
    // empty value, a number beyond 64 bits, fails either range.
    if (proposal == 0) {
        if (!value || *value < 0 || *value > MaxMemberWeight) {
            return "is not a weight from 0 to " + std::to_string(MaxMemberWeight);
        }
    } else if (!value || *value < LowestCouncilOpinion || *value > HighestCouncilOpinion) {
        return "is not an opinion from " + std::to_string(LowestCouncilOpinion) + " to " +
               std::to_string(HighestCouncilOpinion);
    }
    return {};
}

// The names of count lobbies or proposals, checked as a named file's: "" for a default.
std::vector<std::string> NamesOf(py::handle given, int count, const char* argument, const char* one,
                                 const char* many, std::string (*defaultName)(int)) {
    std::vector<std::string> names(static_cast<std::size_t>(count));
    // With None the entries stay empty, and an empty name stands for the default.
    if (given.is_none()) return names;
    const py::sequence list = SequenceOf(given, argument);
    // The count must match exactly: for a table without proposals, only None or an empty list
    // passes.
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
        names[static_cast<std::size_t>(k - 1)] = std::move(name.name);
    }
    return names;
}

template <typename Number>
Number WholeNumberIn(const char* argument, py::handle value, Number lowest, Number highest) {
    // The bounds are compared as Python integers, before any cast, so a number that Number cannot
    // hold is refused with its own digits. For a seed, 2**64 is above the highest and -1 below the
    // lowest, and neither reaches the cast.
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

// A value's text for a message: its digits, read again from Python when they
// pass 64 bits.
std::string ValueText(const std::optional<std::int64_t>& value, const py::sequence& rows, int lobby,
                      int proposal) {
    // For a weight, rows is the list of weights itself and one index finds the item; for an
    // opinion it is the list of rows and takes two. Lobby and proposal count from 1, Python's
    // items from 0.
    if (value) return std::to_string(*value);
    const py::object item =
        proposal == 0
            ? py::object(rows[static_cast<std::size_t>(lobby - 1)])
            : py::object(py::reinterpret_borrow<py::sequence>(rows[static_cast<std::size_t>(
                  lobby - 1)])[static_cast<std::size_t>(proposal - 1)]);
    // Reached only for an item that ValueOf has already taken as an integer, which is why the
    // result is used without a test.
    return py::repr(*IntegerOf(item));
}

} // namespace

TableInput TableFromPython(py::handle opinions, py::handle weights, py::handle lobbyNames,
                           py::handle proposalNames) {
    // Comes before any row is read, so that an array of the wrong depth is named with its shape
    // and not by its first element.
    CheckDimensions(opinions, "opinions", 2, OpinionsShape);
    CheckDimensions(weights, "weights", 1, WeightsShape);
    const py::sequence rows = SequenceOf(opinions, "opinions");
    if (rows.size() == 0) {
        Refuse("the table holds no lobby: opinions needs a row for each lobby");
    }
    // Checked ahead of the cast to int below, which could cut a larger size.
    if (rows.size() > MaxCouncilMembers) {
        Refuse("opinions has " + std::to_string(rows.size()) + " rows: a table holds at most " +
               std::to_string(MaxCouncilMembers) + " lobbies");
    }
    const auto lobbies = static_cast<int>(rows.size());
    int proposals = 0;
    // Every value as given, lobby by lobby, its opinions before its weight;
    // none for a whole number beyond 64 bits.
    std::vector<std::optional<std::int64_t>> values;
    for (int i = 1; i <= lobbies; ++i) {
        const std::string row = "the row of lobby " + std::to_string(i) + " in opinions";
        const py::sequence given = SequenceOf(rows[static_cast<std::size_t>(i - 1)], row);
        // The first row sets the number of proposals and is the one held against the limit; the
        // later rows need only match it. An empty first row gives a table of 0 proposals.
        if (i == 1) {
            if (given.size() > MaxCouncilProposals) {
                Refuse(row + " has " + std::to_string(given.size()) +
                       " opinions: a table holds at most " + std::to_string(MaxCouncilProposals) +
                       " proposals");
            }
            proposals = static_cast<int>(given.size());
        } else if (given.size() != static_cast<std::size_t>(proposals)) {
            Refuse(row + " has " + Counted(given.size(), "opinion", "opinions") +
                   ", that of lobby 1 " + std::to_string(proposals) +
                   ": every lobby has an opinion on each proposal");
        }
        for (int j = 1; j <= proposals; ++j) {
            // Row after row in one vector: the opinion of lobby i on proposal j lands at (i - 1) *
            // proposals + (j - 1). With 3 proposals, that of lobby 2 on proposal 1 is at index 3.
            values.push_back(ValueOf(given[static_cast<std::size_t>(j - 1)], i, j));
        }
    }
    const py::sequence weightList = SequenceOf(weights, "weights");
    if (weightList.size() != rows.size()) {
        Refuse("weights has " + Counted(weightList.size(), "value", "values") + " for " +
               std::to_string(lobbies) + " lobbies: each lobby has one weight");
    }
    std::vector<std::optional<std::int64_t>> weightValues;
    for (int i = 1; i <= lobbies; ++i) {
        weightValues.push_back(ValueOf(weightList[static_cast<std::size_t>(i - 1)], i, 0));
    }
    // An empty value fails this test, so the classic branch can read its optionals without
    // checking them again.
    const auto in32Bits = [](const std::optional<std::int64_t>& value) {
        return value && *value >= INT32_MIN && *value <= INT32_MAX;
    };
    // One value is enough to leave the classic table: a weight of 3000000000 makes even a small
    // table a council. The council's ranges are checked only past the branch, so a weight of -5 in
    // a small table of 32-bit values is not refused here.
    const bool classic = lobbies <= MaxLobbies && proposals <= MaxProposals &&
                         std::all_of(values.begin(), values.end(), in32Bits) &&
                         std::all_of(weightValues.begin(), weightValues.end(), in32Bits);
    TableInput input;
    if (classic) {
        DataTable table;
        table.lobbyCount = lobbies;
        table.proposalCount = proposals;
        for (int i = 1; i <= lobbies; ++i) {
            for (int j = 1; j <= proposals; ++j) {
                // The table's arrays are filled from index 1, the vectors from 0.
                table.opinion[i][j] = static_cast<std::int32_t>(
                    *values[static_cast<std::size_t>((i - 1) * proposals + (j - 1))]);
            }
            table.weight[i] =
                static_cast<std::int32_t>(*weightValues[static_cast<std::size_t>(i - 1)]);
        }
        const std::vector<std::string> lobbyList =
            NamesOf(lobbyNames, lobbies, "lobby_names", "lobby", "lobbies", DefaultLobbyName);
        const std::vector<std::string> proposalList =
            NamesOf(proposalNames, proposals, "proposal_names", "proposal", "proposals",
                    DefaultProposalName);
        for (int i = 1; i <= lobbies; ++i)
            table.lobbyName[i] = lobbyList[static_cast<std::size_t>(i - 1)];
        for (int j = 1; j <= proposals; ++j) {
            table.proposalName[j] = proposalList[static_cast<std::size_t>(j - 1)];
        }
        // The council is made once the names are in the table, and before the table is moved away
        // on the next line.
        input.council = CouncilOf(table);
        input.classic = std::move(table);
        return input;
    }
    // From here classic stays empty, which tells the caller that the table is a council only.
    Council& council = input.council;
    std::int64_t sum = 0;
    for (int i = 1; i <= lobbies; ++i) {
        for (int j = 1; j <= proposals; ++j) {
            const std::optional<std::int64_t>& value =
                values[static_cast<std::size_t>((i - 1) * proposals + (j - 1))];
            // The check must come before the value is used below: it turns away the empty ones and
            // those out of range before the cast to 16 bits.
            if (std::string problem = CouncilValueProblem(value, j); !problem.empty()) {
                Refuse(NumberedValuePlace(i, j) + ": " + QuotedText(ValueText(value, rows, i, j)) +
                       " " + problem);
            }
            council.opinions.push_back(static_cast<std::int16_t>(*value));
        }
    }
    for (int i = 1; i <= lobbies; ++i) {
        const std::optional<std::int64_t>& weight = weightValues[static_cast<std::size_t>(i - 1)];
        std::string problem = CouncilValueProblem(weight, 0);
        // Compared by subtraction because adding first could overflow. The range check has made
        // sure that the weight is there and not negative, so sum stays between 0 and INT64_MAX.
        // With sum at INT64_MAX - 5, a weight of 5 still passes and 6 is refused.
        if (problem.empty() && *weight > INT64_MAX - sum) {
            problem = "brings the sum of the weights to 2^63 or more";
        }
        if (!problem.empty()) {
            Refuse(NumberedValuePlace(i, 0) + ": " +
                   QuotedText(ValueText(weight, weightList, i, 0)) + " " + problem);
        }
        sum += *weight;
        council.weights.push_back(*weight);
    }
    council.memberNames =
        NamesOf(lobbyNames, lobbies, "lobby_names", "lobby", "lobbies", DefaultLobbyName);
    council.proposalNames = NamesOf(proposalNames, proposals, "proposal_names", "proposal",
                                    "proposals", DefaultProposalName);
    return input;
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
    // Compares as Python integers, so that a number beyond 32 bits is judged before the cast.
    const auto beyond = [&integer](std::int32_t bound, int comparison) {
        return PyObject_RichCompareBool(integer->ptr(), py::int_(bound).ptr(), comparison) == 1;
    };
    // 5000000000 comes back as 2147483647 without an error, while -3000000000 is refused below.
    if (beyond(INT32_MAX, Py_GT)) return INT32_MAX;
    // Refused here, where the number given is known in full.
    if (beyond(INT32_MIN, Py_LT)) {
        Refuse(std::string(argument) + " needs a count of 0 or more, not " +
               ShowUnprintable(std::string(py::repr(*integer))));
    }
    // A negative number within 32 bits, such as -5, is returned as given and left to the caller's
    // rules.
    return integer->cast<std::int32_t>();
}

// The type is spelled out because 0 and UINT64_MAX would deduce two different ones. WholeNumber
// cannot serve here, as its signed bounds end at half the range.
std::uint64_t SeedNumber(const char* argument, py::handle value) {
    return WholeNumberIn<std::uint64_t>(argument, value, 0, UINT64_MAX);
}

} // namespace concordix::python
