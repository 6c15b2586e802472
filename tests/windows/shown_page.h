#pragma once

#include <QCoreApplication>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

namespace concordix::testing {

// Lets the layouts, the headers and the charts' scenes catch up with the last
// change, as the event loop does before the user sees anything.
inline void Settle() {
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Clicks the tab of each page that holds control, as a user brings it into
// sight; nothing where control sits on no page.
inline void ShowPageOf(QWidget& control) {
    for (QWidget* page = &control; page != nullptr; page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        auto* tabs = stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs == nullptr) continue;
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                          tabs->tabBar()->tabRect(tabs->indexOf(page)).center());
        Settle();
    }
}

} // namespace concordix::testing
