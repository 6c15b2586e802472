/*
 * Displays the built-in guide in a text browser, searches it, and picks the section that suits a
 * window. F1 in a window goes through InstallHelpKey to HelpSectionFor, and the resulting anchor
 * goes to the callback; showSection takes such an anchor and moves the browser there. The search
 * buttons and the Enter keys all end in find, which keeps no position of its own: the browser's
 * text cursor is where the next search starts. The guide's resources have to be registered before
 * the browser loads its first page.
 */
#include "windows/help/help_window.h"

#include "windows/common/window_parts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

#include <utility>

// The guide is compiled into a static library, whose resources are registered
// only when asked for; the registration's name lives outside every namespace.
static void RegisterGuide() { Q_INIT_RESOURCE(help); }

namespace concordix {

namespace {

// The guide's section for each window the program shows, by object name; the
// Analysis window's goes by its tab in front.
constexpr std::pair<const char*, const char*> WindowSections[] = {
    {"FPrinceps", "main-window"}, {"Tabpoids", "read-and-edit"}, {"TabType", "typed-data"},
    {"Result_2", "results"},      {"Council", "council"},        {"Help", "help"},
};
// Serves the Contents button and is also the fallback of HelpSectionFor, so the guide needs an
// anchor of this name.
inline constexpr const char* ContentsSection = "contents";

QString NotFound() { return QStringLiteral("Not found"); }

// Enter in the search box finds the next place, Shift+Enter the one before.
class FindKeys : public QObject {
  public:
    // The box becomes the parent and so owns the filter, which is why the constructor of
    // HelpWindow can create one without keeping the pointer.
    FindKeys(QLineEdit& box, std::function<void(bool backward)> find)
        : QObject(&box), m_find(std::move(find)) {
        box.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning false passes ordinary typing on to the box. Key_Return is the main key and
        // Key_Enter the keypad's.
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        m_find(key->modifiers().testFlag(Qt::ShiftModifier));
        // The key press is used up here, so the box does not handle Enter itself.
        return true;
    }

  private:
    std::function<void(bool backward)> m_find;
};

} // namespace

HelpWindow::HelpWindow(Messages& messages) : Form(messages) {
    RegisterGuide();
    setObjectName(QStringLiteral("Help"));
    setWindowTitle(QStringLiteral("Concordix Help"));

    m_contents = MakeButton(this, QStringLiteral("BContents"), QStringLiteral("Contents"));
    m_back = MakeButton(this, QStringLiteral("BBack"), QStringLiteral("Back"));
    m_forward = MakeButton(this, QStringLiteral("BForward"), QStringLiteral("Forward"));
    m_findBox = MakeEdit(this, QStringLiteral("EdFind"));
    m_findBox->setAccessibleName(QStringLiteral("Find in the guide"));
    m_findBox->setPlaceholderText(QStringLiteral("Enter: next, Shift+Enter: previous"));
    m_findBox->setMinimumWidth(200);
    QLabel* findLabel = MakeLabel(this, QStringLiteral("LFind"), QStringLiteral("&Find"));
    // With the buddy set, the label's mnemonic moves the focus to the search box.
    findLabel->setBuddy(m_findBox);
    m_previous = MakeButton(this, QStringLiteral("BPrevious"), QStringLiteral("Previous"));
    m_next = MakeButton(this, QStringLiteral("BNext"), QStringLiteral("Next"));
    m_findResult = MakeLabel(this, QStringLiteral("LFindResult"), QString());
    m_findResult->setAccessibleName(QStringLiteral("Search result"));
    // Room for the answer from the start, so that the row never outgrows the window.
    m_findResult->setMinimumWidth(m_findResult->fontMetrics().horizontalAdvance(NotFound()) + 4);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("GuideText"));
    m_browser->setAccessibleName(QStringLiteral("User guide"));
    m_close = MakeButton(this, QStringLiteral("BClose"), QStringLiteral("Close"));

    auto* tools = new QHBoxLayout;
    tools->addWidget(m_contents);
    tools->addWidget(m_back);
    tools->addWidget(m_forward);
    tools->addStretch();
    tools->addWidget(findLabel);
    tools->addWidget(m_findBox);
    tools->addWidget(m_previous);
    tools->addWidget(m_next);
    tools->addWidget(m_findResult);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    // The stretch of 1 gives the browser the spare height when the window grows.
    layout->addWidget(m_browser, 1);
    layout->addLayout(bottom);
    SetTabOrder({m_contents, m_back, m_forward, m_findBox, m_previous, m_next, m_browser, m_close});

    // There is no history to step through yet; from here on the browser's two signals switch the
    // buttons.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_contents, &QPushButton::clicked, this, [this] {
        QUrl contents = guideUrl();
        contents.setFragment(QString::fromLatin1(ContentsSection));
        // Going through setSource puts the jump in the browser's history, so Back returns to the
        // place left.
        m_browser->setSource(contents);
    });
    new FindKeys(*m_findBox, [this](bool backward) { find(backward); });
    connect(m_next, &QPushButton::clicked, this, [this] { find(false); });
    connect(m_previous, &QPushButton::clicked, this, [this] { find(true); });
    // textEdited fires for the user's edits only. An old "Not found" goes as soon as the text it
    // was about changes.
    connect(m_findBox, &QLineEdit::textEdited, m_findResult, &QLabel::clear);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    m_browser->setSource(guideUrl());
    resize(960, 720);
}

QUrl HelpWindow::guideUrl() { return QUrl(QStringLiteral("qrc:/help/guide/user-guide.html")); }

void HelpWindow::showSection(const QString& section) {
    QUrl place = guideUrl();
    place.setFragment(section);
    m_browser->setSource(place);
    BringToFront(*this);
}

void HelpWindow::find(bool backward) {
    // The search ignores case, since no flag asks for it. A forward search begins after the
    // selected match and a backward one before it, so repeated calls step from match to match.
    const QString text = m_findBox->text();
    if (text.isEmpty()) {
        m_findResult->clear();
        return;
    }
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // From the selection while it is in sight, else from the page shown.
    QTextCursor from = m_browser->textCursor();
    // The viewport's rectangle, cursorRect and cursorForPosition all use viewport coordinates, so
    // they can be compared and passed on directly. If the reader has scrolled away from the last
    // match, a forward search starts at the top left of what is visible and a backward one at the
    // bottom right.
    const QRect page = m_browser->viewport()->rect();
    if (!page.intersects(m_browser->cursorRect(from)))
        from = m_browser->cursorForPosition(backward ? page.bottomRight() : page.topLeft());
    const QTextDocument& document = *m_browser->document();
    QTextCursor found = document.find(text, from, flags);
    if (found.isNull()) {
        // Round the guide's end: on from its other end.
        QTextCursor end(m_browser->document());
        // The second search covers the whole guide, so a text that occurs once is found again on
        // each call rather than reported missing.
        end.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        found = document.find(text, end, flags);
    }
    // A failed search leaves the selection and the page as they were.
    if (!found.isNull()) m_browser->setTextCursor(found);
    m_findResult->setText(found.isNull() ? NotFound() : QString());
}

QString HelpSectionFor(const QWidget* activeWindow) {
    if (activeWindow == nullptr) return QString::fromLatin1(ContentsSection);
    const QString name = activeWindow->objectName();
    // Handled ahead of the table because the answer depends on the tab in front and not on the
    // window's name alone.
    if (name == QStringLiteral("Analysis")) {
        // Each tab has a section named as the tab is ("R&ules": "rules").
        const auto* tabs =
            activeWindow->findChild<const QTabWidget*>(QStringLiteral("AnalysisTabs"));
        // Without a current tab the answer is the section on the window as a whole.
        if (tabs == nullptr || tabs->currentIndex() < 0) return QStringLiteral("analysis");
        // The tab's caption is the anchor: renaming a tab without renaming its section in the
        // guide breaks the link.
        return tabs->tabText(tabs->currentIndex()).remove(QLatin1Char('&')).toLower();
    }
    // Names are compared exactly, case included, so changing a window's object name means changing
    // its entry too.
    for (const auto& [window, section] : WindowSections) {
        if (name == QLatin1String(window)) return QString::fromLatin1(section);
    }
    return QString::fromLatin1(ContentsSection);
}

void InstallHelpKey(QWidget& window, std::function<void(const QString& section)> open) {
    // The window owns the shortcut, so the reference to the window captured below does not outlive
    // it.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &window);
    key->setContext(Qt::WindowShortcut);
    // The section is worked out at each key press, not at installation, so it follows the tab then
    // in front.
    QObject::connect(key, &QShortcut::activated, &window,
                     [&window, open = std::move(open)] { open(HelpSectionFor(&window)); });
}

} // namespace concordix
