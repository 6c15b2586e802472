#include "window_fixture.h"

#include "analysis_window.h"

#include <QCheckBox>
#include <QDir>
#include <QPixmap>
#include <QProgressBar>
#include <QTabWidget>

namespace concordix::testing {
namespace {

// Renders each window as a user leaves it after a session with the
// three-lobby example, for the README:
//   CONCORDIX_SCREENSHOTS_DIR=$PWD/docs/screenshots
//   build/default/tests/windows/window_tests --gtest_filter='Screenshots*'
class Screenshots : public WindowTest {
  protected:
    void save(QWidget& window, const QString& name) {
        QTest::qWait(100); // lets the charts lay out their axes and legends
        const QString path = QDir(m_folder).filePath(name);
        ASSERT_TRUE(window.grab().save(path)) << path.toStdString();
    }

    QString m_folder = qEnvironmentVariable("CONCORDIX_SCREENSHOTS_DIR");
};

// Every window at full size, over the town council read from its named file.
TEST_F(Screenshots, OfEveryWindow) {
    if (m_folder.isEmpty())
        GTEST_SKIP() << "set CONCORDIX_SCREENSHOTS_DIR to render the screenshots";
    openReadEdit(8, 10);
    readFile(writeFile(QStringLiteral("town-council.csv"), NamedTownCouncilFile));
    editCell("SGNeg", 10, 3, QStringLiteral("9"));
    click(readEdit(), "Button1");
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    save(readEdit(), QStringLiteral("read-and-edit-window.png"));

    click(readEdit(), "ButtRes");
    activate(results());
    // On a screen of 1600 x 1000 the charts have room beside the tables.
    results().showNormal();
    results().resize(1560, 940);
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
    if (m_folder.isEmpty())
        GTEST_SKIP() << "set CONCORDIX_SCREENSHOTS_DIR to render the screenshots";
    openReadEdit(8, 10);
    readFile(writeFile(QStringLiteral("town-council.csv"), NamedTownCouncilFile));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.value() == done.maximum(); }, 20000));
    save(analysis, QStringLiteral("analysis-window.png"));
}

} // namespace
} // namespace concordix::testing
