#include "program_settings.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace concordix {

namespace {

const QString RecentFilesKey = QStringLiteral("recentFiles");

// A key of its own for any title: letters and digits only, so that no title
// makes a group or breaks the file.
QString KeyOf(const QString& prefix, const QString& title) {
    QString key = prefix;
    for (const QChar c : title) key += c.isLetterOrNumber() ? c : QLatin1Char('_');
    return key;
}

QString PlaceKey(const QWidget& window) {
    return KeyOf(QStringLiteral("windows/"), window.objectName());
}

} // namespace

ProgramSettings::ProgramSettings(QSettings& settings) : m_settings(settings) {}

QStringList ProgramSettings::recentFiles() const {
    QStringList files;
    for (const QString& file : m_settings.value(RecentFilesKey).toStringList()) {
        if (!file.isEmpty() && !files.contains(file) && files.size() < RecentFileCount)
            files << file;
    }
    return files;
}

void ProgramSettings::addRecentFile(const QString& path) {
    QStringList files = recentFiles();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > RecentFileCount) files.removeLast();
    m_settings.setValue(RecentFilesKey, files);
}

void ProgramSettings::removeRecentFile(const QString& path) {
    QStringList files = recentFiles();
    files.removeAll(path);
    m_settings.setValue(RecentFilesKey, files);
}

QString ProgramSettings::dialogFolder(const QString& title) const {
    const QString folder = m_settings.value(KeyOf(QStringLiteral("dialogs/"), title)).toString();
    return QFileInfo(folder).isDir() ? folder : QString();
}

void ProgramSettings::rememberDialogChoice(const QString& title, const QString& chosen,
                                           bool chosenIsFolder) {
    if (chosen.isEmpty()) return;
    const QString folder = chosenIsFolder ? chosen : QFileInfo(chosen).absolutePath();
    m_settings.setValue(KeyOf(QStringLiteral("dialogs/"), title), folder);
}

QRect ProgramSettings::windowPlace(const QWidget& window) const {
    const QRect place = m_settings.value(PlaceKey(window)).toRect();
    if (!place.isValid()) return {};
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(place)) return place;
    }
    return {};
}

void ProgramSettings::rememberWindowPlace(const QWidget& window) {
    m_settings.setValue(PlaceKey(window), window.geometry());
}

} // namespace concordix
