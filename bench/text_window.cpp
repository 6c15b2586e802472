// A second yardstick for the program's start-up: the bare window with the
// least text a desktop program shows (a menu bar, a label and a text box), so
// that the cost of Qt's first text (the font database, the first font
// engine, the menu bar's icons) is seen apart from the program's own.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Text window"));
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QMenuBar;
    bar->addMenu(QStringLiteral("&File"));
    layout->setMenuBar(bar);
    layout->addWidget(new QLabel(QStringLiteral("Number of LOBBIES")));
    layout->addWidget(new QLineEdit);
    window.resize(1064, 847);
    window.show();
    return QApplication::exec();
}
