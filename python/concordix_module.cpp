// The concordix Python module: the runner's reading, run, analysis and
// rules laboratory, each giving what concordix-run --json prints.

#include "analysis/council_power.h"
#include "analysis/decision_rule.h"
#include "analysis/sampled_power.h"
#include "cli/descriptor_input.h"
#include "cli/json_output.h"
#include "cli/options.h"
#include "datafile/bounded_read.h"
#include "datafile/json_writing.h"
#include "engine/names.h"
#include "python/interruptible.h"
#include "python/module_table.h"
#include "python/table_input.h"
#include "session/analysis_json.h"
#include "session/council_count.h"
#include "session/rules_json.h"
#include "session/run_input.h"
#include "session/run_studies.h"

#include <pybind11/pybind11.h>

#include <unistd.h>

#include <istream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace concordix::python {

namespace py = pybind11;

namespace {

// What write writes, read back by Python's own json module: the objects
// json.loads gives for the runner's output.
template <typename Write> py::object ParsedJson(Write write) {
    // The text is gathered whole before Python sees any of it, so a writer that throws leaves no
    // half-read object behind. The GIL must be held here, and the callers come back to it with
    // their studies finished.
    std::ostringstream out;
    write(out);
    return py::module_::import("json").attr("loads")(out.str());
}

// Python's None stands for a count that was not given and becomes nullopt. Anything else goes to
// CountNumber together with the argument's name.
std::optional<std::int32_t> CountOf(const char* argument, const py::object& count) {
    if (count.is_none()) return std::nullopt;
    return CountNumber(argument, count);
}

// RaiseOSError does not return, so the second line is reached by every kind but CannotRead: what
// could not be read is an OSError, what was read and refused is a ValueError.
[[noreturn]] void RaiseProblem(const InputProblem& problem) {
    if (problem.kind == InputProblemKind::CannotRead) RaiseOSError(problem.message);
    throw py::value_error(problem.message);
}

// The path's bytes as Python's own open() takes them: a text, bytes or a
// path object, refused as open() refuses it (a NUL byte is a ValueError).
std::string FileSystemName(const py::object& path) {
    // On success the converter stores a new reference to a bytes object in converted. Stealing it
    // hands that reference to py::bytes, which drops it once the bytes are copied into the string;
    // borrowing it instead would leak one object per call. On failure Python's exception is
    // already set and is only passed on.
    PyObject* converted = nullptr;
    if (PyUnicode_FSConverter(path.ptr(), &converted) == 0) throw py::error_already_set();
    return py::reinterpret_steal<py::bytes>(converted);
}

// Gives a table in one of two shapes: with data and the council made from it, when the negotiation
// takes the input, or with a council alone. The Python arguments are all turned into C++ values
// first, because the reading itself runs without the GIL.
Table Read(const py::object& path, const py::object& lobbies, const py::object& proposals) {
    const std::string file = FileSystemName(path);
    if (file.empty()) {
        throw py::value_error("the file name is empty; give a file name, or \"-\" for standard "
                              "input");
    }
    // Both counts are converted before standard input is touched, so a wrong count is refused
    // without waiting for input or using it up.
    const GivenCounts counts{CountOf("lobbies", lobbies), CountOf("proposals", proposals),
                             "lobbies=", "proposals="};
    // Standard input is read whole, waited for with the GIL released (Ctrl+C
    // ends the wait), and its bytes kept: a council is read from them again.
    std::istringstream kept;
    // For a named file kept stays empty and is only passed along; both readers get the same
    // arguments whichever source was named.
    if (file == StandardInputName) {
        bool interrupted = false;
        // The handler runs while this thread has given up the GIL below, so it must take it back
        // before asking Python about signals. It returns false once a signal handler has raised,
        // and leaves that exception set for the throw further down.
        DescriptorInput input(STDIN_FILENO, [&interrupted] {
            const py::gil_scoped_acquire acquire;
            interrupted = PyErr_CheckSignals() != 0;
            return !interrupted;
        });
        std::istream in(&input);
        BytesOrFailure bytes;
        {
            // The inner block ends the release as soon as the reading is over: the checks after it
            // may raise Python exceptions, which needs the GIL.
            const py::gil_scoped_release release;
            bytes = ReadWholeStream(in);
        }
        // The handler's exception (KeyboardInterrupt) is still set: raised now.
        if (interrupted) throw py::error_already_set();
        // Looked at after the interrupt, since raising an OSError first would replace the
        // KeyboardInterrupt that is still pending.
        if (const auto* failure = std::get_if<FileNotOpened>(&bytes)) {
            RaiseOSError("standard input could not be read: " + failure->reason);
        }
        kept.str(std::get<std::string>(std::move(bytes)));
    }
    Table table;
    // Only appends to a C++ vector, so the readers may call it while the GIL is released.
    const auto tell = [&table](Warning warning) { table.warnings.push_back(std::move(warning)); };
    std::variant<DataTable, InputProblem> read;
    {
        const py::gil_scoped_release release;
        read = ReadRunInput(file, counts, kept, tell);
    }
    if (auto* data = std::get_if<DataTable>(&read)) {
        // The council must be made before the data is moved from on the next line. Keeping both
        // lets power() and the name and count properties use the council of any table, while the
        // run uses the data.
        table.council = CouncilOf(*data);
        table.data = std::move(*data);
        return table;
    }
    // A file the negotiation refuses may still be a council: beyond its counts,
    // or with a weight beyond its 32 bits, which power() and rules() take. When
    // the council reader refuses it too, the negotiation's reason is said.
    const InputProblem problem = std::get<InputProblem>(std::move(read));
    const bool beyond = problem.kind == InputProblemKind::BeyondClassic;
    // RaiseProblem does not return, so past this line the problem is either BeyondClassic or
    // BadData, the two for which a second reading as a council is tried.
    if (!beyond && problem.kind != InputProblemKind::BadData) RaiseProblem(problem);
    // The second reading reports its own warnings through the same tell; those of the refused
    // reading would otherwise stay in front of them.
    table.warnings.clear();
    // The first reading may have left the stream at its end with its fail bit set, and seekg does
    // nothing on a failed stream. So the state is cleared first and the position put back to the
    // start after it.
    kept.clear();
    kept.seekg(0);
    std::variant<Council, InputProblem> council;
    {
        const py::gil_scoped_release release;
        council = ReadCouncilInput(file, counts, kept, tell);
    }
    if (const auto* refused = std::get_if<InputProblem>(&council)) {
        // When the input was only too large for the negotiation, the council reader's reason is
        // the one that counts. When it was bad data, both readers refused it and the negotiation's
        // reason is given.
        RaiseProblem(beyond ? *refused : problem);
    }
    // The data member is left empty, and that is how the rest of the module knows a council beyond
    // the negotiation: negotiation() refuses it, and Rules and WriteTable take their other branch.
    table.council = std::get<Council>(std::move(council));
    return table;
}

// Zero is accepted and left to ThreadCount to turn into a real number of threads. The narrowing to
// int comes after the value has been held to 0..MaxThreads.
int ThreadsOf(const py::object& threads) {
    return ThreadCount(static_cast<int>(WholeNumber("threads", threads, 0, MaxThreads)));
}

// What study gives; a thread it cannot start raises RuntimeError with the
// runner's message.
template <typename Study>
auto StartingThreads(int threads, std::string (*failure)(int, const std::system_error&),
                     Study study) {
    // std::async reports a thread it cannot start as std::system_error, and one thrown inside the
    // study comes back through its future. Both end here and become a runtime_error, which
    // pybind11 raises as RuntimeError. Python exceptions such as KeyboardInterrupt are of another
    // type and pass through untouched.
    try {
        return study();
    } catch (const std::system_error& error) {
        throw std::runtime_error(failure(threads, error));
    }
}

// The negotiation run on table, as the runner runs it.
std::unique_ptr<RunResult> Simulated(const Table& table) {
    // A table without data is refused by negotiation() with a ValueError, which is how both Run
    // and Analyze turn down a council beyond the negotiation. The table's warnings are copied into
    // the result so that the JSON carries them.
    auto result = std::make_unique<RunResult>();
    result->warnings = table.warnings;
    result->record = RecordRun(table.negotiation(), "", result->reporter);
    return result;
}

py::object Run(const Table& table) {
    const std::unique_ptr<RunResult> result = Simulated(table);
    return ParsedJson([&](std::ostream& out) { WriteJson(out, *result); });
}

// The numbers are checked before the negotiation is run, so a wrong argument costs no run. The
// negotiation is then run afresh on each call, as the table keeps no result.
py::object Analyze(const Table& table, const py::object& samples, const py::object& noise,
                   const py::object& seed, const py::object& threads) {
    RobustnessStudy study;
    study.samples = WholeNumber("samples", samples, 1, MaxSamples);
    study.settings.noise = WholeNumber("noise", noise, 0, MaxNoise);
    study.settings.seed = SeedNumber("seed", seed);
    const int threadCount = ThreadsOf(threads);
    // The study owns what it reads: stopped, it may end after this call has returned.
    const std::shared_ptr<const RunRecord> record = Simulated(table)->record;
    // The lambda holds its own share of the record and copies of the settings. The RunResult the
    // record came from is gone by now, and the shared pointer alone keeps the record alive for a
    // study that outlasts the call.
    const RunAnalysis analysis = StartingThreads(threadCount, StudyThreadsFailure, [&] {
        return RunInterruptibly([record, study, threadCount](std::stop_token stop) {
            return AnalyzeRunStudy(*record, study, threadCount, std::move(stop));
        });
    });
    return ParsedJson([&](std::ostream& out) { WriteAnalysisJson(out, analysis); });
}

DecisionRule DecisionOf(const py::object& decision) {
    // Tested first because the encode call below exists on text only. The refused value is shown
    // by its repr, passed through ShowUnprintable.
    if (!py::isinstance<py::str>(decision)) {
        throw py::value_error("decision must be a text such as \"quota:2/3\", not " +
                              ShowUnprintable(std::string(py::repr(decision))));
    }
    // Lone surrogates pass as they are, for the rule's message to show them escaped.
    const std::string text = py::bytes(decision.attr("encode")("utf-8", "surrogatepass"));
    // The parser gives either a rule or the reason it refused the text; the prefix tells the
    // caller which argument the reason is about.
    std::variant<DecisionRule, std::string> rule = ParseDecisionRule(text);
    if (const auto* problem = std::get_if<std::string>(&rule)) {
        throw py::value_error("decision: " + *problem);
    }
    return std::get<DecisionRule>(rule);
}

// The council's power under the request, or None when a weight is negative;
// a count that stops raises RuntimeError with its reason.
std::optional<CouncilPower> PowerOf(const Council& council, const PowerRequest& request) {
    // ThreadCount serves the failure message here: a request for 0 threads is then reported with
    // the number actually meant, while the count receives the request as it stands.
    std::variant<CouncilPower, NoPower> power = StartingThreads(
        ThreadCount(request.threads),
        [](int threads, const std::system_error& error) {
            return "cannot sample power on " + std::to_string(threads) +
                   " threads: " + error.what();
        },
        [&] {
            // Council and request are captured by value, since after Ctrl+C the counting may go on
            // for a while when the caller's table is already gone.
            return RunInterruptibly([council, request](std::stop_token stop)
                                        -> std::optional<std::variant<CouncilPower, NoPower>> {
                std::variant<CouncilPower, NoPower> counted =
                    CountCouncilPower(council, request, std::move(stop));
                const auto* none = std::get_if<NoPower>(&counted);
                // A NoPower has three meanings: a negative weight, a count given up with a
                // message, or, with neither, a count that was stopped. Only the last becomes an
                // empty optional, which is what RunInterruptibly expects of a stopped study; the
                // other two are results and travel on.
                if (none != nullptr && !none->negativeWeight && none->message.empty()) {
                    return std::nullopt; // stopped
                }
                return counted;
            });
        });
    if (auto* counted = std::get_if<CouncilPower>(&power)) return std::move(*counted);
    const NoPower& none = std::get<NoPower>(power);
    // The message is looked at only without a negative weight; with one, the caller gets an empty
    // optional, which Power returns as None.
    if (!none.negativeWeight) throw std::runtime_error(none.message);
    return std::nullopt;
}

py::object Power(const Table& table, const py::object& decision, const py::object& samples,
                 const py::object& seed, const py::object& threads) {
    PowerRequest request;
    request.rule = DecisionOf(decision);
    // Left out, samples keeps the request's own default instead of being given a number, so None
    // and a count stay distinct; a given count must be at least 1.
    if (!samples.is_none()) request.samples = WholeNumber("samples", samples, 1, MaxPowerSamples);
    request.seed = SeedNumber("seed", seed);
    request.threads = static_cast<int>(WholeNumber("threads", threads, 0, MaxThreads));
    request.samplingHint = "power(table, samples=N)";
    const std::optional<CouncilPower> power = PowerOf(table.council, request);
    if (!power) return py::none();
    return ParsedJson([&](std::ostream& out) { WriteJsonValue(out, PowerJson(*power)); });
}

// Checks every argument before choosing a path, so a wrong one is refused alike for both shapes of
// table. Unlike samples elsewhere, orders may be 0.
py::object Rules(const Table& table, const py::object& decision, const py::object& orders,
                 const py::object& seed, const py::object& threads) {
    RulesSettings settings;
    settings.decision = DecisionOf(decision);
    settings.orders = WholeNumber("orders", orders, 0, MaxOrders);
    settings.seed = SeedNumber("seed", seed);
    const int threadCount = ThreadsOf(threads);
    if (table.data) {
        const RulesAnalysis analysis = StartingThreads(threadCount, OrdersThreadsFailure, [&] {
            return RunInterruptibly(
                [data = *table.data, settings, threadCount](std::stop_token stop) {
                    return AnalyzeRunRules(data, settings, threadCount, std::move(stop));
                });
        });
        return ParsedJson([&](std::ostream& out) { WriteRulesJson(out, analysis); });
    }
    // A council beyond the negotiation: its power counted exactly, as --rules does.
    if (table.council.proposalCount() == 0) {
        // Refused before the power is counted, since that count can take long and would be of no
        // use here.
        throw py::value_error("the table holds no proposal, so there is nothing to trade: "
                              "power() gives its members' power");
    }
    // No sample count is set, so the request keeps its default; a count that stops raises from
    // PowerOf, and the orders are then not begun.
    PowerRequest request;
    request.rule = settings.decision;
    request.threads = threadCount;
    request.samplingHint = "power(table, samples=N)";
    std::optional<CouncilPower> power = PowerOf(table.council, request);
    const RulesAnalysis analysis = StartingThreads(threadCount, OrdersThreadsFailure, [&] {
        return RunInterruptibly([council = table.council, settings, power = std::move(*power),
                                 threadCount](std::stop_token stop) {
            return AnalyzeCouncilRules(council, settings, power, threadCount, std::move(stop));
        });
    });
    return ParsedJson([&](std::ostream& out) { WriteRulesJson(out, analysis); });
}

} // namespace

} // namespace concordix::python

// Exceptions thrown by the functions bound here are translated by pybind11: py::value_error to
// ValueError, std::runtime_error to RuntimeError, and error_already_set to the Python exception it
// carries.
PYBIND11_MODULE(concordix, module) {
    using namespace concordix;
    using namespace concordix::python;
    module.doc() = "Concordix: negotiations between lobbies about municipal proposals, run, "
                   "analysed and put under other rules as concordix-run does.";
    module.attr("__version__") = CONCORDIX_VERSION;

    // Bound before the functions that take it, so that their generated signatures show the Python
    // name. The properties have no setters and build new lists at each access: changing a list
    // obtained from a table does not change the table.
    py::class_<Table>(module, "Table",
                      "Opinions (a row per lobby, an opinion per proposal) and a weight per "
                      "lobby, with the names of the lobbies and proposals.")
        .def(py::init(&FromPython), py::arg("opinions"), py::arg("weights"),
             py::arg("lobby_names") = py::none(), py::arg("proposal_names") = py::none(),
             "A table from nested lists or NumPy arrays, checked as a named data file is; "
             "ValueError says what is wrong and where.")
        .def_property_readonly("lobbies", [](const Table& t) { return t.council.memberCount(); })
        .def_property_readonly("proposals",
                               [](const Table& t) { return t.council.proposalCount(); })
        .def_property_readonly("lobby_names", &LobbyNames)
        .def_property_readonly("proposal_names", &ProposalNames)
        .def_property_readonly("opinions", &OpinionRows, "As given, before the run narrows any.")
        .def_property_readonly("weights", &GivenWeights, "As given, before the run narrows any.")
        .def_property_readonly(
            "warnings", &WarningTexts,
            "What the runner warns of: counts cut, what the reader noticed, values that count "
            "as another number.")
        .def(
            "__eq__",
            [](const Table& t, const py::object& other) -> py::object {
                // NotImplemented lets Python try the other operand and then fall back to identity,
                // so comparing a table with 3 gives False and no error. It is a shared object,
                // hence borrowed and not stolen.
                if (!py::isinstance<Table>(other))
                    return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                return py::bool_(SameTable(t, other.cast<const Table&>()));
            },
            py::is_operator(), "Equal when the names, opinions and weights are.")
        .def(py::pickle(&TableState, &TableFromState))
        .def(
            "write",
            [](const Table& t, const py::object& path) { WriteTable(t, FileSystemName(path)); },
            py::arg("path"),
            "Saves the table as the program's Save does, in the format the name says (a name "
            "ending in .csv: the named format, with the names; any other: the classic format, "
            "values only, with a UserWarning when names are lost). The file is replaced whole "
            "or left as it was. ValueError for a value the file cannot keep (the "
            "negotiation's files keep -128..127) or a council under a name not ending in "
            ".csv; OSError when the file cannot be written.")
        .def("__repr__", [](const Table& t) {
            return "<concordix.Table of " + std::to_string(t.council.memberCount()) +
                   " lobbies and " + std::to_string(t.council.proposalCount()) + " proposals>";
        });

    module.def("read", &Read, py::arg("path"), py::arg("lobbies") = py::none(),
               py::arg("proposals") = py::none(),
               "Reads a data file as concordix-run does: a classic file needs both counts, a "
               "named .csv file gives its own and refuses counts that differ; \"-\" reads "
               "standard input. OSError when it cannot be read, ValueError when it holds what is "
               "not data.");
    module.def("run", &Run, py::arg("table"),
               "The run of concordix-run --json: \"lobbies\", \"proposals\", \"before\" and "
               "\"after\" (each with \"opinions\", \"accepted\", \"satisfaction\", \"total\"), "
               "\"exchanges\", \"failures\", \"notices\", \"progress\", \"score\", \"log\" (one "
               "{\"round\", \"a\", \"p\", \"b\", \"q\", \"score\"} per exchange), "
               "\"best_exchange\", \"warnings\", \"lobby_names\", \"proposal_names\". ValueError "
               "for a council beyond the negotiation.");
    // The parameters are Python objects, so the defaults go through the same range checks as given
    // values: a changed DefaultSamples must stay within 1..MaxSamples.
    module.def("analyze", &Analyze, py::arg("table"), py::arg("samples") = DefaultSamples,
               py::arg("noise") = 1, py::arg("seed") = 1, py::arg("threads") = 0,
               "The \"analysis\" of concordix-run --json --analysis: \"power\" (None when a "
               "weight is negative), \"welfare\", \"sensitivity\" and \"robustness\" (with "
               "\"samples\", \"noise\", \"seed\", \"accepted_share\", \"total\", "
               "\"trading_hurt_share\"). threads=0: one per core. Ctrl+C stops it.");
    module.def("power", &Power, py::arg("table"), py::arg("decision") = "majority",
               py::arg("samples") = py::none(), py::arg("seed") = 1, py::arg("threads") = 0,
               "The \"power\" of concordix-run --json --power under decision (\"majority\", "
               "\"quota:N/D\", \"double:N1/D1:N2/D2[:block:K]\"): \"weight_share\", "
               "\"banzhaf_swings\", \"banzhaf\", \"shapley_shubik\" and \"method\"; exact "
               "(\"shapley_shubik_exact\" as fractions) within 60 seconds and 2 GiB, or from "
               "this many samples (\"banzhaf_interval\", \"shapley_shubik_interval\", "
               "\"samples\", \"seed\"). None while a weight is negative. Ctrl+C stops it.");
    // The default for orders is checked against 0..MaxOrders in the same way, and "majority" is
    // parsed anew at each call.
    module.def("rules", &Rules, py::arg("table"), py::arg("decision") = "majority",
               py::arg("orders") = DefaultOrders, py::arg("seed") = 1, py::arg("threads") = 0,
               "The \"rules\" of concordix-run --json --rules: \"decision\", \"power\", "
               "\"outcomes\" (\"sincere\", \"program\", \"pairwise\", \"efficient\", each with "
               "\"accepted\", \"total\", \"worse_off\" and more), \"orders\" (with \"orders\", "
               "\"seed\", \"outcomes\", \"mean_total\", \"first_order_share\") and \"paradox\" "
               "(\"worse_off\", \"every_lobby\"). Ctrl+C stops it.");
}
