#pragma once

#include <cstdint>

class QProgressBar;

namespace concordix {

// How often a bar asks a study under way how many samples it has done:
// often enough to be seen moving, rarely enough to cost nothing.
inline constexpr int StudyPollMilliseconds = 200;

// Moves bar forward to done samples, short of its end: the end is for the
// whole study, shown once it is given.
void ShowSamplesDone(QProgressBar& bar, std::int64_t done);

} // namespace concordix
