#pragma once

#include "analysis/decision_rule.h"
#include "engine/council.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace concordix {

class DataSession;
class Form;
class Messages;
class TAnalysis;
class TResult_2;
class TTabpoids;
class TTabType;

// What the windows that show runs need of the rest of the program.
struct RunWindowsContext {
    DataSession& session;
    Messages& messages;
    // Each made on first use.
    std::function<TTabpoids&()> readEditWindow;
    std::function<TTabType&()> typedDataWindow;
    // Called once for each window made, as it is made.
    std::function<void(Form&)> madeWindow;
};

// The results window, the Analysis window and the Council window, with the
// charts they draw and the studies they share. They come with a module of their own,
// libconcordix_views.so, loaded the first time one of them is needed, so that
// start-up maps neither Qt Charts nor OpenGL.
class RunWindows {
  public:
    virtual ~RunWindows() = default;
    // Each made on first use.
    virtual TResult_2& resultsWindow() = 0;
    virtual TAnalysis& analysisWindow() = 0;
    // Null until the window is made.
    virtual TResult_2* resultsWindowIfMade() const = 0;
    virtual TAnalysis* analysisWindowIfMade() const = 0;
    // The Council window, made on first use, showing council read from
    // source, under rule when one is given, else under the rule its controls set.
    virtual Form& showCouncil(std::shared_ptr<const Council> council, const QString& source,
                              const std::optional<DecisionRule>& rule) = 0;
    // The results window's Export... and Print..., for the program's menus.
    virtual void exportResults() = 0;
    virtual void printResults() = 0;
};

using MakeRunWindows = std::function<std::unique_ptr<RunWindows>(const RunWindowsContext&)>;

// The entry of libconcordix_views.so: a RunWindows made with new.
inline constexpr const char* RunWindowsEntry = "ConcordixMakeRunWindows";
using RunWindowsEntryFunction = RunWindows* (*)(const RunWindowsContext&);

// Loads the module and makes its windows; throws std::runtime_error when the
// module is missing or does not load.
std::unique_ptr<RunWindows> LoadRunWindows(const RunWindowsContext& context);

} // namespace concordix
