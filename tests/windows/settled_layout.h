#pragma once

#include <QCoreApplication>

namespace concordix::testing {

// Lets every layout that waits for the event loop happen now: the posted
// layout requests, and what they post or start at once in turn (a chart lays
// out its axes after the window's layout). No time needs to pass for it.
inline void SettleLayouts() {
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace concordix::testing
