#include "tests/support/offscreen_screen.h"

#include <QApplication>

#include <gtest/gtest.h>

// The windows need a QApplication for the whole run, also when the tests are
// only listed. The screen is CONCORDIX_TEST_SCREEN (WIDTHxHEIGHT) large, by
// default one on which every window opens at its given size.
int main(int argc, char* argv[]) {
    QTemporaryFile screenConfig;
    QByteArray size = qgetenv("CONCORDIX_TEST_SCREEN");
    if (size.isEmpty()) size = "1600x1000";
    if (!concordix::testing::UseOffscreenScreen(screenConfig, size)) return 2;
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
