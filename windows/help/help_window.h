#pragma once

#include "windows/common/form.h"

#include <QString>
#include <QUrl>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace concordix {

// The user guide, compiled into the program, with links between its sections,
// Back, Forward, Contents and a search. A section is an anchor of the guide.
class HelpWindow : public Form {
    Q_OBJECT

  public:
    explicit HelpWindow(Messages& messages);

    // Shows the guide at section (its top when the guide has no such
    // section) and brings the window to the front.
    void showSection(const QString& section);
    // The guide's address in the program's resources.
    static QUrl guideUrl();

  private:
    // Finds the search box's text after the selection, or before it, going
    // round the guide's end; says "Not found" when the guide does not hold it.
    void find(bool backward);

    QTextBrowser* m_browser;
    QLineEdit* m_findBox;
    QLabel* m_findResult;
    QPushButton* m_contents;
    QPushButton* m_back;
    QPushButton* m_forward;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_close;
};

// The section of the guide about activeWindow (the Analysis window's: about
// its tab in front); the contents for a window the guide does not describe.
QString HelpSectionFor(const QWidget* activeWindow);

// F1 in window calls open with HelpSectionFor(window).
void InstallHelpKey(QWidget& window, std::function<void(const QString& section)> open);

} // namespace concordix
