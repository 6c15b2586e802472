#include <QApplication>
#include <QByteArray>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>

// The windows need a QApplication for the whole run; without a display the
// offscreen platform draws them in memory, also when the tests are only
// listed. Its screen is CONCORDIX_TEST_SCREEN (WIDTHxHEIGHT) large, by
// default one on which every window opens at its given size.
int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QTemporaryFile screenConfig;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        QByteArray size = qgetenv("CONCORDIX_TEST_SCREEN");
        if (size.isEmpty()) size = "1600x1000";
        const QList<QByteArray> sides = size.split('x');
        if (sides.size() != 2 || !screenConfig.open()) {
            std::fprintf(stderr, "CONCORDIX_TEST_SCREEN must read WIDTHxHEIGHT\n");
            return 2;
        }
        screenConfig.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": )" + sides[0] +
                           R"(, "height": )" + sides[1] + R"(, "logicalDpi": 96}]})");
        screenConfig.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screenConfig.fileName().toLocal8Bit());
    }
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
