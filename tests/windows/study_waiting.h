#pragma once

#include "windows/report/report_study.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

namespace concordix::testing {

// How long a test waits for something under way before it fails: a bound
// for a hang, not a measure of speed. Every study the tests wait for is small.
constexpr int Patience = 300000; // ms

// The dialog of a report over window that waits for its study; null when
// none does (it found its study kept, or it is done).
inline StudyDialog* ReportStudy(QWidget& window) {
    StudyDialog* dialog = window.findChild<StudyDialog*>(QStringLiteral("StudyProgress"));
    return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
}

// Waits until no report over window waits for its study: it was written or
// printed, or it failed and said so.
inline bool WaitForReport(QWidget& window) {
    return QTest::qWaitFor([&] { return ReportStudy(window) == nullptr; }, Patience);
}

} // namespace concordix::testing
