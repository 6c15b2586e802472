#pragma once

#include "analysis/rules_laboratory.h"
#include "analysis/run_analysis.h"
#include "engine/data_table.h"
#include "engine/negotiation_state.h"
#include "engine/rules.h"
#include "engine/text_grid.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace concordix {

// Keeps what the read-and-edit window's progress bar, satisfaction box and
// message box would show at the end of the run.
class LastShownReporter final : public RunReporter {
  public:
    void progressChanged(int position) override { progress = position; }
    void scoreChanged(std::string_view text) override { scoreText.assign(text); }
    void noticeRaised(std::string_view message) override { notices.emplace_back(message); }

    int progress = 0;
    std::string scoreText; // empty until an exchange shows a score
    std::vector<std::string> notices;
};

// Something the user should know about the input: a value that counts as
// another number, or a sentence (a file read as one line, a count cut).
using Warning = std::variant<NarrowedValue, std::string>;

// One run of the runner: the state after it, what it showed, the two tables
// of the results window, the warnings in the order they were given, and the
// analysis and the rules laboratory when they were asked for.
struct RunResult {
    NegotiationState state;
    LastShownReporter reporter;
    TextGrid before;
    TextGrid after;
    std::vector<Warning> warnings;
    std::optional<RunAnalysis> analysis;
    std::optional<RulesAnalysis> rules;
};

} // namespace concordix
