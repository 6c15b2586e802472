#pragma once

#include <QByteArray>
#include <QList>
#include <QTemporaryFile>

#include <cstdio>

namespace concordix::testing {

// Without a display the offscreen platform draws the windows in memory, on
// one screen of size ("WIDTHxHEIGHT") that config describes; call before the
// QApplication is made. Returns false, having said why, for a size it cannot read.
inline bool UseOffscreenScreen(QTemporaryFile& config, const QByteArray& size) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen") return true;
    const QList<QByteArray> sides = size.split('x');
    if (sides.size() != 2 || !config.open()) {
        std::fprintf(stderr, "the screen's size must read WIDTHxHEIGHT, not %s\n", size.data());
        return false;
    }
    config.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": )" + sides[0] +
                 R"(, "height": )" + sides[1] + R"(, "logicalDpi": 96}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    return true;
}

} // namespace concordix::testing
