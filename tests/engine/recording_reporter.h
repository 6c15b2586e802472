#pragma once

#include "engine/rules.h"

#include <string>
#include <vector>

namespace concordix::testing {

// Keeps everything a run showed, in order, for the tests to compare.
class RecordingReporter : public RunReporter {
  public:
    void progressChanged(int position) override { progress.push_back(position); }
    void scoreChanged(std::string_view text) override { scores.emplace_back(text); }
    void noticeRaised(std::string_view message) override { notices.emplace_back(message); }

    std::vector<int> progress;
    std::vector<std::string> scores;
    std::vector<std::string> notices;
};

} // namespace concordix::testing
