// The yardstick for the program's start-up: a bare Qt Widgets program that
// shows one window of the main window's size and waits until it is closed.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(1064, 847);
    window.show();
    return QApplication::exec();
}
