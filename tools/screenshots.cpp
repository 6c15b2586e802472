// Renders the README's screenshots: every window as a user leaves it after a
// session with the town council, on a screen of 1280 x 800 unless another
// size is given.
//   build/default/tools/screenshots docs/screenshots [WIDTHxHEIGHT]
#include "tests/support/window_fixture.h"

#include "tests/support/offscreen_screen.h"
#include "windows/analysis/analysis_window.h"
#include "windows/council/council_window.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QTabWidget>

#include <cstdio>

namespace concordix::testing {
namespace {

class Screenshots : public WindowTest {
  protected:
    void save(QWidget& window, const QString& name) {
        QTest::qWait(100); // lets the charts lay out their axes and legends
        const QString path = QDir(m_folder).filePath(name);
        ASSERT_TRUE(window.grab().save(path)) << path.toStdString();
    }

    // Reads data written under its plain name into the test's folder, made
    // the current one, so that the file box shows "town-council.csv" and no
    // temporary folder's path.
    void readNeutrally(const QString& name, const QByteArray& data) {
        writeFile(name, data);
        ASSERT_TRUE(QDir::setCurrent(folder.path()));
        readFile(name);
    }

    QString m_folder = qEnvironmentVariable("CONCORDIX_SCREENSHOTS_DIR");
};

// Every window as it opens, over the town council read from its named file.
TEST_F(Screenshots, OfEveryWindow) {
    openReadEdit(8, 10);
    readNeutrally(QStringLiteral("town-council.csv"), NamedTownCouncilFile);
    editCell("SGNeg", 10, 3, QStringLiteral("9"));
    click(readEdit(), "Button1");
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    save(readEdit(), QStringLiteral("read-and-edit-window.png"));

    click(readEdit(), "ButtRes");
    activate(results());
    results().showNormal();
    save(results(), QStringLiteral("results-window.png"));

    activate(mainWindow());
    openTyped(8, 10);
    save(typed(), QStringLiteral("typed-data-window.png"));
    typed().close();

    activate(mainWindow());
    confirmCounts(QStringLiteral("8"), QStringLiteral("10"));
    save(mainWindow(), QStringLiteral("main-window.png"));
}

// The Analysis window with Live on over the named town council, its heat
// map showing, after an edit in the read-and-edit window's grid.
TEST_F(Screenshots, OfTheAnalysisWindowLive) {
    openReadEdit(8, 10);
    readNeutrally(QStringLiteral("town-council.csv"), NamedTownCouncilFile);
    click(readEdit(), "ButtRes");
    activate(results());
    click(results(), "BAnalysis");
    QWidget& analysis = *windows.analysisWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&analysis));
    find<QCheckBox>(analysis, "CBLive").click();
    activate(readEdit());
    editCell("SGNeg", 10, 3, QStringLiteral("9"));
    activate(analysis);
    find<QTabWidget>(analysis, "AnalysisTabs").setCurrentIndex(2);
    auto& done = find<QProgressBar>(analysis, "PBSamples");
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.value() == done.maximum(); }, 600000));
    save(analysis, QStringLiteral("analysis-window.png"));
}

// The Rules tab of the Analysis window, Alt+U, over a named file of examples/.
class RulesScreenshots : public Screenshots, public ::testing::WithParamInterface<const char*> {};

TEST_P(RulesScreenshots, OfTheRulesTab) {
    const QString name = QString::fromLatin1(GetParam());
    const QString file = QStringLiteral(CONCORDIX_EXAMPLES_DIR "/%1.csv").arg(name);
    const bool town = name.startsWith(QStringLiteral("town"));
    openReadEdit(town ? 8 : 3, town ? 10 : 6);
    QFile example(file);
    ASSERT_TRUE(example.open(QIODevice::ReadOnly)) << file.toStdString();
    readNeutrally(name + QStringLiteral(".csv"), example.readAll());
    click(readEdit(), "Button1");
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    click(readEdit(), "ButtRes");
    activate(results());
    click(results(), "BAnalysis");
    QWidget& analysis = *windows.analysisWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&analysis));
    QTest::keyClick(&analysis, Qt::Key_U, Qt::AltModifier);
    auto& done = find<QProgressBar>(analysis, "PBOrders");
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.value() == done.maximum(); }, 600000));
    save(analysis, QStringLiteral("rules-tab-%1.png").arg(name));
}

INSTANTIATE_TEST_SUITE_P(Examples, RulesScreenshots,
                         ::testing::Values("town-council", "vote-trading-paradox"));

// The Council window on the Council of the EU under its rule, from Help > Examples.
TEST_F(Screenshots, OfTheCouncilWindow) {
    windows.menus.menuBar()
        .findChild<QAction*>(QStringLiteral("Council of the EU (2026)"))
        ->trigger();
    CouncilWindow* council = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<CouncilWindow*>(window)) council = found;
    }
    ASSERT_NE(council, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(council));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !council->counting() && council->shownStudy().has_value(); }, 600000));
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    save(*council, QStringLiteral("council-window.png"));
}

} // namespace
} // namespace concordix::testing

int main(int argc, char* argv[]) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: screenshots FOLDER [WIDTHxHEIGHT]\n");
        return 2;
    }
    qputenv("CONCORDIX_SCREENSHOTS_DIR",
            QDir(QString::fromLocal8Bit(argv[1])).absolutePath().toLocal8Bit());
    QTemporaryFile screenConfig;
    if (!concordix::testing::UseOffscreenScreen(screenConfig, argc == 3 ? argv[2] : "1280x800"))
        return 2;
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    ::testing::InitGoogleTest(&qtArgc, argv);
    return RUN_ALL_TESTS();
}
