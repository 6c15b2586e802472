#pragma once

#include "analysis/rules_laboratory.h"
#include "analysis/run_analysis.h"
#include "engine/rules.h"
#include "session/run_input.h"
#include "session/run_record.h"

#include <memory>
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

// One run of the runner: its record, what it showed, the warnings in the
// order they were given, and the analysis and the rules laboratory when they
// were asked for.
struct RunResult {
    std::shared_ptr<const RunRecord> record;
    LastShownReporter reporter;
    std::vector<Warning> warnings;
    std::optional<RunAnalysis> analysis;
    std::optional<RulesAnalysis> rules;
};

} // namespace concordix
