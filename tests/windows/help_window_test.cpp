// The user guide in the program: F1 from each window, links, search, names
// of the controls, and a guide whose pictures and link targets all exist.
#include "tests/support/window_fixture.h"

#include "windows/analysis/analysis_window.h"
#include "windows/common/window_parts.h"
#include "windows/help/help_window.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <functional>

namespace concordix::testing {
namespace {

// Every anchor of the guide's text: the names it defines and the links it holds.
struct GuideAnchors {
    QSet<QString> names;
    QStringList links;
    QStringList images;
};

GuideAnchors AnchorsOf(const QTextDocument& document) {
    GuideAnchors anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            const QTextCharFormat format = part.fragment().charFormat();
            for (const QString& name : format.anchorNames()) anchors.names.insert(name);
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                anchors.links << format.anchorHref();
            if (format.isImageFormat()) anchors.images << format.toImageFormat().name();
        }
    }
    return anchors;
}

class HelpWindowTest : public WindowTest {
  protected:
    HelpWindow& help() { return windows.helpWindow(); }
    QTextBrowser& guide() { return find<QTextBrowser>(help(), "GuideText"); }
    QString section() { return guide().source().fragment(); }
    // Where the guide's section name starts.
    int sectionPosition(const QString& name) {
        const QTextDocument& document = *guide().document();
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto part = block.begin(); !part.atEnd(); ++part) {
                if (part.fragment().charFormat().anchorNames().contains(name))
                    return part.fragment().position();
            }
        }
        throw std::runtime_error("no section " + name.toStdString());
    }
    // Whether the guide shows the section named at the top of its page.
    ::testing::AssertionResult atTop(const QString& name) {
        QTextCursor cursor(guide().document());
        cursor.setPosition(sectionPosition(name));
        const int top = guide().cursorRect(cursor).top();
        if (top >= 0 && top < guide().viewport()->height() / 4)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << name.toStdString() << " is shown at " << top;
    }

    // Clicks the first link to target in the guide, where it is drawn.
    void clickLink(const QString& target) {
        const QTextDocument& document = *guide().document();
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto part = block.begin(); !part.atEnd(); ++part) {
                if (part.fragment().charFormat().anchorHref() != target) continue;
                QTextCursor cursor(guide().document());
                cursor.setPosition(part.fragment().position() + 1);
                guide().setTextCursor(cursor);
                guide().ensureCursorVisible();
                const QPoint place = guide().cursorRect(cursor).center() - QPoint(2, 0);
                QTest::mouseClick(guide().viewport(), Qt::LeftButton, {}, place);
                return;
            }
        }
        throw std::runtime_error("no link to " + target.toStdString());
    }

    // Types text in the search box and presses Enter (Shift+Enter: backward).
    void findText(const QString& text, bool backward = false) {
        QLineEdit& box = this->box(help(), "EdFind");
        type(box, text);
        QTest::keyClick(&box, Qt::Key_Return, backward ? Qt::ShiftModifier : Qt::NoModifier);
    }
    QString findResult() { return find<QLabel>(help(), "LFindResult").text(); }
};

// F1 in the window in front opens the guide at its section.
struct KeyCase : NamedCase {
    std::function<QWidget&(ConcordixWindows&)> open;
    // The Analysis window's tab brought to the front by its Alt key, or 0.
    Qt::Key tabKey;
    const char* section;
};

class HelpKeyTest : public HelpWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(HelpKeyTest, F1OpensTheSectionOfTheWindowInFront) {
    const KeyCase& row = GetParam();
    QWidget& window = row.open(windows);
    BringToFront(window);
    activate(window);
    if (row.tabKey != Qt::Key_unknown) QTest::keyClick(&window, row.tabKey, Qt::AltModifier);
    ASSERT_EQ(HelpSectionFor(&window), QString::fromLatin1(row.section));

    QTest::keyClick(&window, Qt::Key_F1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help()));
    EXPECT_EQ(section(), QString::fromLatin1(row.section));
    EXPECT_TRUE(AnchorsOf(*guide().document()).names.contains(section()))
        << "the guide has no section " << row.section;
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
}

KeyCase AnalysisTab(const char* name, Qt::Key key, const char* section) {
    return {{name}, [](ConcordixWindows& w) -> QWidget& { return w.openAnalysis(); }, key, section};
}

INSTANTIATE_TEST_SUITE_P(
    Windows, HelpKeyTest,
    ::testing::Values(KeyCase{{"Main"},
                              [](ConcordixWindows& w) -> QWidget& { return w.mainWindow; },
                              Qt::Key_unknown,
                              "main-window"},
                      KeyCase{{"ReadEdit"},
                              [](ConcordixWindows& w) -> QWidget& { return w.readEditWindow(); },
                              Qt::Key_unknown,
                              "read-and-edit"},
                      KeyCase{{"Typed"},
                              [](ConcordixWindows& w) -> QWidget& { return w.typedDataWindow(); },
                              Qt::Key_unknown,
                              "typed-data"},
                      KeyCase{{"Results"},
                              [](ConcordixWindows& w) -> QWidget& { return w.resultsWindow(); },
                              Qt::Key_unknown,
                              "results"},
                      KeyCase{{"Help"},
                              [](ConcordixWindows& w) -> QWidget& {
                                  w.openHelp(QStringLiteral("files"));
                                  return w.helpWindow();
                              },
                              Qt::Key_unknown,
                              "help"},
                      AnalysisTab("AnalysisPower", Qt::Key_P, "power"),
                      AnalysisTab("AnalysisWelfare", Qt::Key_W, "welfare"),
                      AnalysisTab("AnalysisSensitivity", Qt::Key_S, "sensitivity"),
                      AnalysisTab("AnalysisRobustness", Qt::Key_R, "robustness"),
                      AnalysisTab("AnalysisRules", Qt::Key_U, "rules")),
    CaseName<KeyCase>);

TEST_F(HelpWindowTest, LinksMoveBetweenSectionsAndBackAndForwardRetraceThem) {
    windows.openHelp(QString());
    activate(help());
    auto& back = find<QPushButton>(help(), "BBack");
    auto& forward = find<QPushButton>(help(), "BForward");
    EXPECT_FALSE(back.isEnabled());

    clickLink(QStringLiteral("#files"));
    EXPECT_EQ(section(), QStringLiteral("files"));
    // From a section to another: the named format's link in the names section.
    windows.openHelp(QStringLiteral("names"));
    clickLink(QStringLiteral("#classic-format"));
    EXPECT_EQ(section(), QStringLiteral("classic-format"));
    EXPECT_TRUE(atTop(QStringLiteral("classic-format")));

    click(help(), "BBack");
    EXPECT_EQ(section(), QStringLiteral("names"));
    ASSERT_TRUE(forward.isEnabled());
    click(help(), "BForward");
    EXPECT_EQ(section(), QStringLiteral("classic-format"));
    click(help(), "BContents");
    EXPECT_EQ(section(), QStringLiteral("contents"));
    EXPECT_TRUE(atTop(QStringLiteral("contents")));
    EXPECT_TRUE(back.isEnabled());
}

TEST_F(HelpWindowTest, SearchFindsEitherWayAroundTheGuideAndSaysWhenNotFound) {
    windows.openHelp(QString());
    activate(help());
    findText(QStringLiteral("VOTE-TRADING PARADOX"));
    EXPECT_EQ(guide().textCursor().selectedText().toLower(),
              QStringLiteral("vote-trading paradox"));
    EXPECT_EQ(findResult(), QString());

    // "Welfare" is in the guide's text three times after its contents; Enter
    // goes on, Shift+Enter back.
    findText(QStringLiteral("Welfare"));
    const int first = guide().textCursor().position();
    QTest::keyClick(&box(help(), "EdFind"), Qt::Key_Return);
    const int second = guide().textCursor().position();
    EXPECT_GT(second, first);
    QTest::keyClick(&box(help(), "EdFind"), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(guide().textCursor().position(), first);
    click(help(), "BNext");
    EXPECT_EQ(guide().textCursor().position(), second);

    // Past the last place, the search starts again at the top.
    findText(QStringLiteral("Concordix user guide"));
    const int top = guide().textCursor().position();
    QTest::keyClick(&box(help(), "EdFind"), Qt::Key_Return);
    EXPECT_EQ(guide().textCursor().position(), top);
    EXPECT_EQ(findResult(), QString());

    // A failed search moves neither the selection nor the page shown.
    windows.openHelp(QStringLiteral("results"));
    const int page = guide().verticalScrollBar()->value();
    findText(QStringLiteral("no such words in the guide"));
    EXPECT_EQ(findResult(), QStringLiteral("Not found"));
    EXPECT_EQ(guide().textCursor().position(), top);
    EXPECT_EQ(guide().verticalScrollBar()->value(), page);
    click(help(), "BPrevious");
    EXPECT_EQ(findResult(), QStringLiteral("Not found"));
    // A new text clears the old answer. The search goes on from the page
    // shown, not from the selection out of sight: "Before" is in the guide's
    // first lines too.
    findText(QStringLiteral("Before"));
    EXPECT_EQ(findResult(), QString());
    EXPECT_GT(guide().textCursor().position(), sectionPosition(QStringLiteral("results")));
    EXPECT_TRUE(guide().cursorRect().intersects(guide().viewport()->rect()));
}

TEST_F(HelpWindowTest, TabReachesEveryControlAndEachHasAName) {
    windows.openHelp(QStringLiteral("rules"));
    activate(help());
    clickLink(QStringLiteral("#power"));
    click(help(), "BBack"); // Back and Forward both enabled: both reachable

    const QStringList stops = TabStops(find<QPushButton>(help(), "BContents"));
    for (const QString& stop : stops)
        EXPECT_FALSE(stop.startsWith(QStringLiteral("<no name"))) << stop.toStdString();
    for (const char* name : {"Contents", "Back", "Forward", "Find in the guide", "Previous", "Next",
                             "User guide", "Close"})
        EXPECT_TRUE(stops.contains(QString::fromLatin1(name))) << name << " is not reached by Tab";
    EXPECT_EQ(help().windowTitle(), QStringLiteral("Concordix Help"));
}

// Every picture comes from the resource, and from the installed folder by
// the same relative name; every link leads to a section that exists.
TEST_F(HelpWindowTest, EveryPictureLoadsAndEveryLinkHasItsTarget) {
    windows.openHelp(QString());
    const GuideAnchors anchors = AnchorsOf(*guide().document());

    ASSERT_GE(anchors.images.size(), 5);
    for (const QString& image : anchors.images) {
        const QUrl address = guide().source().resolved(QUrl(image));
        const QVariant bytes = guide().loadResource(QTextDocument::ImageResource, address);
        EXPECT_FALSE(QImage::fromData(bytes.toByteArray()).isNull())
            << image.toStdString() << " does not load from " << address.toString().toStdString();
        const QString installed = QStringLiteral(CONCORDIX_DOCS_DIR "/guide/") + image;
        EXPECT_TRUE(QFileInfo(installed).isFile()) << installed.toStdString() << " is missing";
    }

    ASSERT_GE(anchors.links.size(), 20);
    for (const QString& link : anchors.links) {
        const QUrl target(link);
        EXPECT_TRUE(target.isRelative() && target.path().isEmpty())
            << link.toStdString() << " leads out of the guide";
        EXPECT_TRUE(anchors.names.contains(target.fragment()))
            << link.toStdString() << " has no target";
    }
}

} // namespace
} // namespace concordix::testing
