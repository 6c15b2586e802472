#include "session/data_session.h"
#include "windows/common/messages.h"
#include "windows/common/program_settings.h"
#include "windows/program_command_line.h"
#include "windows/startup.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>
#include <memory>

namespace {

QStringList ArgumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int k = 0; k < argc; ++k) arguments << QString::fromLocal8Bit(argv[k]);
    return arguments;
}

void Say(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// A usage error, as the runner's: exit status 2.
int Refuse(const QString& problem) {
    Say(stderr, QStringLiteral("concordix: %1\nTry concordix --help.\n").arg(problem));
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("Concordix"));
    QCoreApplication::setOrganizationName(QStringLiteral("Concordix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CONCORDIX_VERSION));

    // --help and --version print and end without a display.
    if (const concordix::ProgramCommandLine text(ArgumentsOf(argc, argv));
        text.asksForHelp() || text.asksForVersion()) {
        if (!text.problem().isEmpty()) return Refuse(text.problem());
        const QCoreApplication core(argc, argv);
        Say(stdout, text.asksForHelp()
                        ? text.helpText()
                        : QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                        QCoreApplication::applicationVersion()));
        return 0;
    }

    QApplication application(argc, argv);
    // Read again without the options Qt took for itself (-platform, -style...).
    const concordix::ProgramCommandLine commandLine(QCoreApplication::arguments());
    if (!commandLine.problem().isEmpty()) return Refuse(commandLine.problem());

    // INI on every platform: a file the user can read, which a damaged line
    // cannot make unreadable as a whole. A damaged one is kept aside, with what
    // could be read of it carried over; --reset-settings starts afresh.
    // Named as QSettings names it, without a QSettings that would read it first.
    const QString settingsFile =
        QStringLiteral("%1/%2/%3.ini")
            .arg(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                 QCoreApplication::organizationName(), QCoreApplication::applicationName());
    if (!commandLine.resetSettings()) {
        if (const QString rescued = concordix::RescueSettingsFile(settingsFile); !rescued.isEmpty())
            Say(stderr, QStringLiteral("concordix: %1\n").arg(rescued));
    }
    QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                       QCoreApplication::organizationName(), QCoreApplication::applicationName());
    if (commandLine.resetSettings()) settings.clear();

    auto session = std::make_unique<concordix::DataSession>();
    concordix::MessageBoxes messages(&settings);
    concordix::ConcordixWindows windows(*session, messages, settings);
    QObject::connect(&windows.mainWindow, &concordix::TFPrinceps::closed, &application,
                     &QApplication::quit);
    windows.mainWindow.show();
    if (const QString note = commandLine.onlyOneFileNote(); !note.isEmpty()) messages.inform(note);
    if (const QString file = commandLine.file(); !file.isEmpty()) windows.menus.openFile(file);
    return QApplication::exec();
}
