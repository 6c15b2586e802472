#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QLineEdit;
class QSettings;
class QValidator;
class QWidget;

namespace concordix {

// Set to true on a window whose controls the program remembers between runs.
inline constexpr const char* RememberedControlsProperty = "concordixRememberedControls";
// Set to true on a control of such a window that holds what the user looks
// for now, not a setting (a filter box): it is not remembered.
inline constexpr const char* NotRememberedProperty = "concordixNotRemembered";

// A box one types in may hold its own check, a QValidator that says
// Acceptable for the texts the window takes from the keyboard, without
// being installed on the box (the box keeps whatever is typed, and the window
// says what is wrong with it). The settings hold only texts that pass it.
void SetTextCheck(QLineEdit& box, QValidator* check);

// Makes the settings file at path one that QSettings reads whole, before the
// program reads it: a file that cannot be read whole (a damaged line, bytes
// that are no text, a folder in its place) is kept beside as PATH.damaged,
// and what could be read of it goes into a new file at path. Returns what to
// say once on standard error; empty when the file was sound or is not there.
// Called before any other QSettings of the process reads path: QSettings
// shares what it read of a file among its objects, and tells only the first
// that the file is damaged.
QString RescueSettingsFile(const QString& path);

// What the program remembers from one run to the next, in the platform's own
// place (an INI file on Linux): the files last opened or saved, the folder of
// each file dialog, and where each window was left. Every value read is
// checked, and a bad one is the default.
class ProgramSettings {
  public:
    static constexpr int RecentFileCount = 8;

    explicit ProgramSettings(QSettings& settings);

    // Newest first, at most RecentFileCount.
    QStringList recentFiles() const;
    void addRecentFile(const QString& path);
    void removeRecentFile(const QString& path);

    // The folder the dialog called title showed last; empty for none.
    QString dialogFolder(const QString& title) const;
    // chosen: the file or folder picked in the dialog called title.
    void rememberDialogChoice(const QString& title, const QString& chosen, bool chosenIsFolder);

    // Where window, by its object name, was left; empty for none, or when it
    // no longer fits on any screen.
    QRect windowPlace(const QWidget& window) const;
    void rememberWindowPlace(const QWidget& window);

    // The controls the user sets in window (spin boxes, choices, check boxes
    // and the boxes one types in), each by its object name. A value that the
    // control's own check refuses (a number out of its range, a text its
    // check refuses) leaves the control as it is and is taken off the file;
    // a refused text typed in a box is not remembered. A box restored tells
    // its window, as when the user leaves it (editingFinished).
    void rememberControls(const QWidget& window);
    void restoreControls(QWidget& window);

  private:
    QSettings& m_settings;
};

} // namespace concordix
