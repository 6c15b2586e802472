#pragma once

#include "negotiation_state.h"
#include "rules.h"
#include "text_grid.h"

#include <string>
#include <string_view>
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

// One run of the runner: the state after it, what it showed, and the two
// tables of the results window.
struct RunResult {
    NegotiationState state;
    LastShownReporter reporter;
    TextGrid before;
    TextGrid after;
};

} // namespace concordix
