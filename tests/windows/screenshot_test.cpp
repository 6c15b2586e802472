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

TEST_F(Screenshots, OfEveryWindow) {
    if (m_folder.isEmpty())
        GTEST_SKIP() << "set CONCORDIX_SCREENSHOTS_DIR to render the screenshots";
    openTyped(3, 2);
    typeExample();
    click(typed(), "BBCompute");
    chooseItem(find<RadioGroup>(typed(), "RG1"), 0);
    type(box(typed(), "FichSave"), folder.filePath(QStringLiteral("three-lobbies.txt")));
    click(typed(), "BSave");
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    save(typed(), QStringLiteral("typed-data-window.png"));
    typed().close();

    activate(mainWindow());
    openReadEdit(3, 2);
    readEdit().showNormal();
    readEdit().resize(1100, 520);
    readFile(folder.filePath(QStringLiteral("three-lobbies.txt")));
    editCell("SGNeg", 2, 1, QStringLiteral("-1"));
    click(readEdit(), "Button1");
    save(readEdit(), QStringLiteral("read-and-edit-window.png"));

    click(readEdit(), "ButtRes");
    activate(results());
    save(results(), QStringLiteral("results-window.png"));

    activate(mainWindow());
    confirmCounts(QStringLiteral("3"), QStringLiteral("2"));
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
