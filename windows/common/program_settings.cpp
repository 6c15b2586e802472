#include "program_settings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>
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

QString ControlKey(const QWidget& window, const QObject& control) {
    return KeyOf(KeyOf(QStringLiteral("controls/"), window.objectName()) + QLatin1Char('/'),
                 control.objectName());
}

// The controls of window that the user sets, and that have a name to keep them by.
template <typename Control> QList<Control*> NamedControls(const QWidget& window) {
    QList<Control*> named;
    for (Control* control : window.findChildren<Control*>()) {
        if (!control->objectName().isEmpty()) named << control;
    }
    return named;
}

// A spin box's own line edit is kept through the spin box.
bool TypedBox(const QLineEdit& box) {
    return !box.isReadOnly() && qobject_cast<QAbstractSpinBox*>(box.parent()) == nullptr &&
           qobject_cast<QComboBox*>(box.parent()) == nullptr;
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

void ProgramSettings::rememberControls(const QWidget& window) {
    for (const QSpinBox* box : NamedControls<QSpinBox>(window))
        m_settings.setValue(ControlKey(window, *box), box->value());
    for (const QComboBox* choice : NamedControls<QComboBox>(window))
        m_settings.setValue(ControlKey(window, *choice), choice->currentIndex());
    for (const QCheckBox* check : NamedControls<QCheckBox>(window))
        m_settings.setValue(ControlKey(window, *check), check->isChecked());
    for (const QLineEdit* box : NamedControls<QLineEdit>(window)) {
        if (TypedBox(*box)) m_settings.setValue(ControlKey(window, *box), box->text());
    }
}

void ProgramSettings::restoreControls(QWidget& window) const {
    // Each value is taken only when it is of the control's kind.
    const auto kept = [&](const QObject& control, QMetaType::Type type) -> QVariant {
        const QVariant value = m_settings.value(ControlKey(window, control));
        return value.isValid() && value.canConvert(QMetaType(type)) ? value : QVariant();
    };
    for (QSpinBox* box : NamedControls<QSpinBox>(window)) {
        bool number = false;
        const int value = kept(*box, QMetaType::Int).toInt(&number);
        if (number) box->setValue(value);
    }
    for (QComboBox* choice : NamedControls<QComboBox>(window)) {
        bool number = false;
        const int index = kept(*choice, QMetaType::Int).toInt(&number);
        if (number && index >= 0 && index < choice->count()) choice->setCurrentIndex(index);
    }
    for (QCheckBox* check : NamedControls<QCheckBox>(window)) {
        const QVariant value = kept(*check, QMetaType::Bool);
        if (value.isValid()) check->setChecked(value.toBool());
    }
    for (QLineEdit* box : NamedControls<QLineEdit>(window)) {
        const QVariant value = kept(*box, QMetaType::QString);
        if (TypedBox(*box) && value.isValid()) box->setText(value.toString());
    }
}

} // namespace concordix
