/*
 * Limits a count to one below the bar's maximum, so 250 of 100 shows 99, and ignores counts that
 * would move the bar back.
 */
#include "windows/common/study_bar.h"

#include <QProgressBar>

#include <algorithm>

namespace concordix {

void ShowSamplesDone(QProgressBar& bar, std::int64_t done) {
    const auto shown = static_cast<int>(std::min<std::int64_t>(done, bar.maximum() - 1));
    if (shown > bar.value()) bar.setValue(shown);
}

} // namespace concordix
