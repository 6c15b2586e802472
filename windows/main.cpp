#include "data_session.h"
#include "messages.h"
#include "program_settings.h"
#include "startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Concordix"));
    QApplication::setOrganizationName(QStringLiteral("Concordix"));
    QApplication::setApplicationVersion(QStringLiteral(CONCORDIX_VERSION));

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Simulates negotiations between lobbies about municipal proposals."));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption resetSettings(
        QStringLiteral("reset-settings"),
        QStringLiteral("Start with the settings of a first run: no recent files, no window "
                       "places, no remembered folders."));
    options.addOption(resetSettings);
    options.addPositionalArgument(QStringLiteral("FILE"),
                                  QStringLiteral("A data file to open, as File > Open does."),
                                  QStringLiteral("[FILE]"));
    options.process(application);

    // INI on every platform: a file the user can read, which a damaged line
    // cannot make unreadable as a whole. A damaged one is kept aside, with what
    // could be read of it carried over; --reset-settings starts afresh.
    // Named as QSettings names it, without a QSettings that would read it first.
    const QString settingsFile =
        QStringLiteral("%1/%2/%3.ini")
            .arg(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                 QCoreApplication::organizationName(), QCoreApplication::applicationName());
    if (!options.isSet(resetSettings)) {
        if (const QString rescued = concordix::RescueSettingsFile(settingsFile); !rescued.isEmpty())
            std::fprintf(stderr, "concordix: %s\n", rescued.toLocal8Bit().constData());
    }
    QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                       QApplication::organizationName(), QApplication::applicationName());
    if (options.isSet(resetSettings)) settings.clear();

    auto session = std::make_unique<concordix::DataSession>();
    concordix::MessageBoxes messages(&settings);
    concordix::ConcordixWindows windows(*session, messages, settings);
    QObject::connect(&windows.mainWindow, &concordix::TFPrinceps::closed, &application,
                     &QApplication::quit);
    windows.mainWindow.show();
    if (const QStringList files = options.positionalArguments(); !files.isEmpty())
        windows.menus.openFile(files.constFirst());
    return QApplication::exec();
}
