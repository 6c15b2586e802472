#pragma once

#include <functional>
#include <memory>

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

// The results window and the Analysis window, with the charts they draw and
// the robustness studies they share. They come with a module of their own,
// libconcordix_views.so, loaded the first time one of them is needed, so that
// start-up maps neither Qt Charts nor OpenGL.
class RunWindows {
  public:
    virtual ~RunWindows() = default;
    // Each made on first use.
    virtual TResult_2& resultsWindow() = 0;
    virtual TAnalysis& analysisWindow() = 0;
    // Null until the Analysis window is made.
    virtual TAnalysis* analysisWindowIfMade() const = 0;
};

using MakeRunWindows = std::function<std::unique_ptr<RunWindows>(const RunWindowsContext&)>;

// The entry of libconcordix_views.so: a RunWindows made with new.
inline constexpr const char* RunWindowsEntry = "ConcordixMakeRunWindows";
using RunWindowsEntryFunction = RunWindows* (*)(const RunWindowsContext&);

// Loads the module and makes its windows; throws std::runtime_error when the
// module is missing or does not load.
std::unique_ptr<RunWindows> LoadRunWindows(const RunWindowsContext& context);

} // namespace concordix
