// The program as it starts: the windows that show runs come from their module,
// loaded when one of them is first needed, with Qt Charts and OpenGL.
#include "session/data_session.h"
#include "tests/support/offscreen_screen.h"
#include "tests/support/recorded_messages.h"
#include "windows/analysis/analysis_window.h"
#include "windows/common/module_loader.h"
#include "windows/startup.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace concordix::testing {
namespace {

// Whether a library whose file name holds name is mapped into this process.
bool Mapped(const char* name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains(name);
}

TEST(RunWindowsModule, ChartsAreMappedOnlyOnceTheResultsAreShown) {
    QTemporaryDir folder;
    QSettings settings(folder.filePath(QStringLiteral("concordix.ini")), QSettings::IniFormat);
    DataSession session;
    RecordedMessages messages;
    ConcordixWindows windows(session, messages, settings);
    windows.mainWindow.show();
    EXPECT_FALSE(Mapped("libconcordix_views.so"));
    EXPECT_FALSE(Mapped("libQt6Charts"));
    EXPECT_FALSE(Mapped("libQt6OpenGL"));

    TResult_2& results = windows.resultsWindow();
    results.show();
    EXPECT_TRUE(Mapped("libconcordix_views.so"));
    EXPECT_TRUE(Mapped("libQt6Charts"));
    // One meta-object for each class, the program's: the module's windows are Forms.
    EXPECT_NE(qobject_cast<Form*>(&results), nullptr);
    EXPECT_EQ(results.objectName(), QStringLiteral("Result_2"));

    TAnalysis& analysis = windows.openAnalysis();
    EXPECT_EQ(&analysis, windows.analysisWindow());
    EXPECT_TRUE(analysis.isVisible());
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
}

// A program of the build tree finds the modules built beside the others; an
// installed one looks only where it is installed, never in the folder it was
// built in (a package built in /tmp would otherwise load what anyone puts there).
TEST(RunWindowsModule, OnlyAProgramOfTheBuildTreeLooksInTheBuildTree) {
    const QStringList fromBuildTree = ModuleFolders(QCoreApplication::applicationDirPath());
    ASSERT_EQ(fromBuildTree.size(), 4);
    const QString builtModules = fromBuildTree.last();
    EXPECT_TRUE(QFile::exists(builtModules + QStringLiteral("/libconcordix_views.so")));

    for (const QString& installed :
         {QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin")}) {
        const QStringList folders = ModuleFolders(installed);
        EXPECT_EQ(folders.size(), 3) << installed.toStdString();
        EXPECT_FALSE(folders.contains(builtModules)) << installed.toStdString();
    }
}

} // namespace
} // namespace concordix::testing

int main(int argc, char* argv[]) {
    QTemporaryFile screenConfig;
    if (!concordix::testing::UseOffscreenScreen(screenConfig, "1600x1000")) return 2;
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
