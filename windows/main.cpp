#include "data_session.h"
#include "messages.h"
#include "startup.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Concordix"));

    auto session = std::make_unique<concordix::DataSession>();
    concordix::MessageBoxes messages;
    concordix::ConcordixWindows windows(*session, messages);
    QObject::connect(&windows.mainWindow, &concordix::TFPrinceps::closed, &application,
                     &QApplication::quit);
    windows.mainWindow.show();
    return QApplication::exec();
}
