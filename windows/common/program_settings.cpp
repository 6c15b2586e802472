/*
 * Keeps what the user last chose between runs: recent files, dialog folders, window places and the
 * values of named controls. It all goes through one QSettings, under keys built from titles and
 * object names, so renaming a window or control loses its stored value. Values read back are
 * treated as text anyone may have edited: each is checked before use, and a control's value that
 * does not fit is removed. RescueSettingsFile works on the file itself and opens its own QSettings
 * on the path.
 */
#include "windows/common/program_settings.h"

#include "windows/common/window_parts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QValidator>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <system_error>

namespace concordix {

namespace {

const QString RecentFilesKey = QStringLiteral("recentFiles");

// A key of its own for any title: letters and digits only, so that no title
// makes a group or breaks the file.
QString KeyOf(const QString& prefix, const QString& title) {
    // The prefix is taken as it stands, so its '/' does make a group: "dialogs/" with the title
    // "Open data" gives "dialogs/Open_data".
    QString key = prefix;
    for (const QChar c : title) key += c.isLetterOrNumber() ? c : QLatin1Char('_');
    return key;
}

QString PlaceKey(const QWidget& window) {
    return KeyOf(QStringLiteral("windows/"), window.objectName());
}

// The inner call cleans the window's name and the outer one the control's, with the '/' between
// them kept as part of the prefix: window "Main" and control "Rounds" give "controls/Main/Rounds".
QString ControlKey(const QWidget& window, const QObject& control) {
    return KeyOf(KeyOf(QStringLiteral("controls/"), window.objectName()) + QLatin1Char('/'),
                 control.objectName());
}

// The controls of window that the user sets, and that have a name to keep them by.
template <typename Control> QList<Control*> NamedControls(const QWidget& window) {
    QList<Control*> named;
    // findChildren searches all levels below the window, so controls inside group boxes and the
    // inner parts of other widgets turn up too.
    for (Control* control : window.findChildren<Control*>()) {
        if (!control->objectName().isEmpty() && !control->property(NotRememberedProperty).toBool())
            named << control;
    }
    return named;
}

// A spin box's own line edit is kept through the spin box.
bool TypedBox(const QLineEdit& box) {
    // Qt gives a spin box's inner line edit an object name of its own, so the name test in
    // NamedControls does not leave it out.
    return !box.isReadOnly() && qobject_cast<QAbstractSpinBox*>(box.parent()) == nullptr &&
           qobject_cast<QComboBox*>(box.parent()) == nullptr;
}

inline constexpr const char* TextCheckProperty = "concordixTextCheck";

// Whether box's own check, if it has one, takes text.
bool PassesCheck(const QLineEdit& box, QString text) {
    // A box without the property yields a null check here, and then any text passes. The text is a
    // copy because validate may change what it is given.
    const auto* check =
        qobject_cast<const QValidator*>(box.property(TextCheckProperty).value<QObject*>());
    int position = 0;
    return check == nullptr || check->validate(text, position) == QValidator::Acceptable;
}

// A whole number as QSettings writes one: digits, a '-' before a negative one.
std::optional<int> WholeNumberOf(const QVariant& value) {
    const QString text = value.toString();
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
    bool number = false;
    const int whole = text.toInt(&number);
    // toInt alone would also take "+5" or " 5", which the pattern refuses. A number too large for
    // an int, such as 99999999999, already fails in toInt.
    if (!number || !digits.match(text).hasMatch()) return std::nullopt;
    return whole;
}

// A check box is ticked or not: "true" or "false", as QSettings writes a bool.
std::optional<bool> TruthOf(const QVariant& value) {
    // A value set earlier in the same run can come back as a real bool; one read from an INI file
    // comes back as text.
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    const QString text = value.toString();
    if (text == QStringLiteral("true")) return true;
    if (text == QStringLiteral("false")) return false;
    return std::nullopt;
}

} // namespace

// The box holds a plain pointer and does not own check, which must therefore live as long as the
// box's text is remembered or restored. Set it before restoreControls, or the stored text goes in
// unchecked.
void SetTextCheck(QLineEdit& box, QValidator* check) {
    box.setProperty(TextCheckProperty, QVariant::fromValue<QObject*>(check));
}

QString RescueSettingsFile(const QString& path) {
    QList<std::pair<QString, QVariant>> readable;
    {
        const QSettings read(path, QSettings::IniFormat);
        // Every section read first: QSettings reads them when asked, and a
        // damaged one tells only then.
        const QStringList keys = read.allKeys();
        // A file that does not exist also reads without error, so the empty answer means there is
        // nothing to rescue.
        if (read.status() == QSettings::NoError) return {};
        for (const QString& key : keys) {
            // A line "=x" reads as an empty key, which no file can hold again.
            if (!key.isEmpty()) readable.append({key, read.value(key)});
        }
    }
    const QString damaged = path + QStringLiteral(".damaged");
    const std::filesystem::path from = LocalPath(path);
    const std::filesystem::path to = LocalPath(damaged);
    std::error_code failure;
    // An older damaged file gives way to the newer one; anything else there stays.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(to)))
        std::filesystem::remove(to, failure);
    // The rename waits for a successful removal. If either step fails, the method returns before
    // anything is written, and the settings file stays at its own path.
    if (!failure) std::filesystem::rename(from, to, failure);
    if (failure) {
        return QStringLiteral("the settings file \"%1\" cannot be read whole, and could not be "
                              "kept as \"%2\": %3")
            .arg(path, damaged, QString::fromLocal8Bit(failure.message()));
    }
    QSettings kept(path, QSettings::IniFormat);
    for (const auto& [key, value] : readable) kept.setValue(key, value);
    // Writes the new file now instead of at some later turn of the event loop.
    kept.sync();
    return QStringLiteral("the settings file \"%1\" could not be read whole; it was kept as "
                          "\"%2\", and a new one holds the %3 entries that could be read")
        .arg(path, damaged)
        .arg(readable.size());
}

ProgramSettings::ProgramSettings(QSettings& settings) : m_settings(settings) {}

QStringList ProgramSettings::recentFiles() const {
    QStringList files;
    // Cleans the stored list while reading it: empty and repeated entries drop out, the first of
    // each stays, and the count is capped. The two methods below start from this cleaned list.
    for (const QString& file : m_settings.value(RecentFilesKey).toStringList()) {
        if (!file.isEmpty() && !files.contains(file) && files.size() < RecentFileCount)
            files << file;
    }
    return files;
}

void ProgramSettings::addRecentFile(const QString& path) {
    QStringList files = recentFiles();
    // Removing before prepending moves a known file to the front instead of listing it twice:
    // adding b to a, b, c gives b, a, c.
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
    // A folder deleted or unplugged since then gives an empty string, as does a title never seen.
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
    // The place must lie whole within one screen's available area. One on a screen since removed,
    // or across two screens, gives an invalid rectangle, which Form::restorePlace ignores.
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(place)) return place;
    }
    return {};
}

void ProgramSettings::rememberWindowPlace(const QWidget& window) {
    // geometry leaves out the window frame, which matches the setGeometry call in
    // Form::restorePlace.
    m_settings.setValue(PlaceKey(window), window.geometry());
}

void ProgramSettings::rememberControls(const QWidget& window) {
    for (const QSpinBox* box : NamedControls<QSpinBox>(window))
        m_settings.setValue(ControlKey(window, *box), box->value());
    // A choice is kept by its index, not its text, so reordering the items of a combo box changes
    // what a stored value selects.
    for (const QComboBox* choice : NamedControls<QComboBox>(window))
        m_settings.setValue(ControlKey(window, *choice), choice->currentIndex());
    for (const QCheckBox* check : NamedControls<QCheckBox>(window))
        m_settings.setValue(ControlKey(window, *check), check->isChecked());
    for (const QLineEdit* box : NamedControls<QLineEdit>(window)) {
        // Text that fails its check is not written, so the last good text stays stored.
        if (TypedBox(*box) && PassesCheck(*box, box->text()))
            m_settings.setValue(ControlKey(window, *box), box->text());
    }
}

// Call it once the controls are set up: values are judged against the ranges, items and checks in
// place now, and a combo box still empty would have its stored index removed. Setting a value also
// emits the control's change signals, so connected handlers run.
void ProgramSettings::restoreControls(QWidget& window) {
    // Each value read, or nothing; one that its control refuses is taken off the file.
    const auto read = [&](const QObject& control) {
        return m_settings.value(ControlKey(window, control));
    };
    const auto refuse = [&](const QObject& control) {
        m_settings.remove(ControlKey(window, control));
    };
    for (QSpinBox* box : NamedControls<QSpinBox>(window)) {
        const QVariant value = read(*box);
        if (!value.isValid()) continue;
        const std::optional<int> given = WholeNumberOf(value);
        // Checked here because setValue would quietly clamp: with a range of 1 to 99, a stored 500
        // would become 99. Instead it is removed and the box keeps its present value.
        if (given && *given >= box->minimum() && *given <= box->maximum()) {
            box->setValue(*given);
        } else {
            refuse(*box);
        }
    }
    for (QComboBox* choice : NamedControls<QComboBox>(window)) {
        const QVariant value = read(*choice);
        if (!value.isValid()) continue;
        const std::optional<int> index = WholeNumberOf(value);
        if (index && *index >= 0 && *index < choice->count()) {
            choice->setCurrentIndex(*index);
        } else {
            refuse(*choice);
        }
    }
    for (QCheckBox* check : NamedControls<QCheckBox>(window)) {
        const QVariant value = read(*check);
        if (!value.isValid()) continue;
        if (const std::optional<bool> ticked = TruthOf(value)) {
            check->setChecked(*ticked);
        } else {
            refuse(*check);
        }
    }
    for (QLineEdit* box : NamedControls<QLineEdit>(window)) {
        const QVariant value = read(*box);
        // A box that is read-only or part of another control is passed over, and its stored value
        // is left alone.
        if (!TypedBox(*box) || !value.isValid()) continue;
        const QString text = value.toString();
        // An INI value with unquoted commas reads as a list, not a string, and is refused.
        if (value.typeId() == QMetaType::QString && PassesCheck(*box, text)) {
            box->setText(text);
            // setText does not emit editingFinished, so handlers that wait for a finished edit
            // would miss the restored text.
            emit box->editingFinished();
        } else {
            refuse(*box);
        }
    }
}

} // namespace concordix
