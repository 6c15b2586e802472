#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QSettings;
class QWidget;

namespace concordix {

// Set to true on a window whose controls the program remembers between runs.
inline constexpr const char* RememberedControlsProperty = "concordixRememberedControls";

// What the program remembers from one run to the next, in the platform's own
// place (an INI file on Linux): the files last opened or saved, the folder of
// each file dialog, and where each window was left. A damaged or unreadable
// file is ignored: every value read is checked, and a bad one is the default.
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
    // and the boxes one types in), each by its object name. Restored through
    // the controls themselves, so that each takes only what it can hold.
    void rememberControls(const QWidget& window);
    void restoreControls(QWidget& window) const;

  private:
    QSettings& m_settings;
};

} // namespace concordix
