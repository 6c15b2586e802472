#include <QApplication>
#include <QByteArray>

#include <gtest/gtest.h>

// The windows need a QApplication for the whole run; without a display the
// offscreen platform draws them in memory, also when the tests are only listed.
int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
