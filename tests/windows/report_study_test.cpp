#include "tests/support/window_fixture.h"

#include "tests/windows/study_waiting.h"
#include "windows/analysis/analysis_window.h"
#include "windows/report/run_report.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSpinBox>

namespace concordix::testing {
namespace {

// Export and Print need the run's robustness study. One that the session
// keeps is used at once; otherwise it is made off the interface thread while
// a dialog shows its progress. The checks made right after a click see the
// study unfinished whatever the machine's speed: a finished study reaches
// the window only through its event loop.
class ReportStudyTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        runAndShowResults(3, 2, ThreeLobbyFile);
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("export")));
        messages.fileAnswer = exported(QString());
    }

    // A file in the folder that Export is given, which holds nothing else.
    QString exported(const QString& name) const {
        return QDir(folder.filePath(QStringLiteral("export"))).filePath(name);
    }
    QStringList exportedFiles() const {
        return QDir(exported(QString())).entryList(QDir::Files | QDir::Hidden);
    }
    QJsonObject exportedRobustness() {
        return QJsonDocument::fromJson(QByteArray::fromStdString(FileBytes(
                                           exported(QString::fromLatin1(AnalysisJsonName)))))
            .object()["robustness"]
            .toObject();
    }
    // Opens the Analysis window and waits until its study and its comparison
    // of rules are done.
    QWidget& analyzed() {
        click(results(), "BAnalysis");
        QWidget& analysis = *windows.analysisWindow();
        for (const char* bar : {"PBSamples", "PBOrders"}) {
            auto& done = find<QProgressBar>(analysis, bar);
            if (!QTest::qWaitFor([&] { return done.value() == done.maximum(); }, Patience))
                throw std::runtime_error("the Analysis window's study did not end");
        }
        return analysis;
    }
};

// Before, Export ran the study inside its click: no repaint, no Cancel.
TEST_F(ReportStudyTest, ExportShowsTheStudyItWaitsForAndWritesOnceItIsDone) {
    click(results(), "BExport");
    StudyDialog* dialog = ReportStudy(results());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Export"));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(find<QProgressBar>(*dialog, "PBStudy").maximum(), 10000);
    EXPECT_TRUE(exportedFiles().isEmpty());
    EXPECT_TRUE(messages.informed.isEmpty());

    ASSERT_TRUE(WaitForReport(results()));
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    ASSERT_EQ(messages.informed.size(), 1);
    EXPECT_EQ(exportedRobustness()["samples"].toInt(), 10000);
}

struct CancelCase : NamedCase {
    const char* button;
};

class CancelTest : public ReportStudyTest, public ::testing::WithParamInterface<CancelCase> {};

// Files from an earlier export stay byte for byte; nothing is printed.
TEST_P(CancelTest, CancelWritesNothingAndChangesNoFile) {
    writeFile(QStringLiteral("export/") + AnalysisJsonName, "{\"earlier\": true}\n");
    writeFile(QStringLiteral("export/") + ReportPdfName, "an earlier report");
    const QStringList before = exportedFiles();
    messages.printAnswer = exported(QStringLiteral("printed.pdf"));

    click(results(), GetParam().button);
    StudyDialog* dialog = ReportStudy(results());
    ASSERT_NE(dialog, nullptr);
    click(*dialog, "BCancelStudy");
    EXPECT_EQ(ReportStudy(results()), nullptr);
    // What the study sends once it is stopped, or once it is done, is dropped.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(exportedFiles(), before);
    EXPECT_EQ(FileBytes(exported(AnalysisJsonName)), "{\"earlier\": true}\n");
    EXPECT_EQ(FileBytes(exported(ReportPdfName)), "an earlier report");
    EXPECT_EQ(messages.printDialogs, 0);
    EXPECT_TRUE(messages.informed.isEmpty());
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Reports, CancelTest,
                         ::testing::Values(CancelCase{{"Export"}, "BExport"},
                                           CancelCase{{"Print"}, "BPrint"}),
                         CaseName<CancelCase>);

// The print dialog comes once the study is done; the pages are those of the run.
TEST_F(ReportStudyTest, PrintAsksForThePrinterOnceItsStudyIsDone) {
    messages.printAnswer = folder.filePath(QStringLiteral("printed.pdf"));
    click(results(), "BPrint");
    ASSERT_NE(ReportStudy(results()), nullptr);
    EXPECT_EQ(messages.printDialogs, 0);
    ASSERT_TRUE(WaitForReport(results()));
    EXPECT_EQ(messages.printDialogs, 1);
    EXPECT_FALSE(FileBytes(messages.printAnswer).empty());
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
}

// The Analysis window's study is the one Export needs: no dialog, no wait.
TEST_F(ReportStudyTest, ExportUsesTheStudyTheAnalysisWindowFinished) {
    QWidget& analysis = analyzed();
    find<QSpinBox>(analysis, "NBSamples").setValue(2500);
    auto& done = find<QProgressBar>(analysis, "PBSamples");
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.value() == 2500; }, Patience));
    activate(results());
    click(results(), "BExport");
    EXPECT_EQ(results().findChild<StudyDialog*>(), nullptr);
    ASSERT_EQ(messages.informed.size(), 1);
    EXPECT_EQ(exportedRobustness()["samples"].toInt(), 2500);
}

// And the other way round: the study Export made shows whole, at once, with
// none of the steps a study under way goes through.
TEST_F(ReportStudyTest, TheAnalysisWindowShowsTheStudyExportMadeAtOnce) {
    click(results(), "BExport");
    ASSERT_TRUE(WaitForReport(results()));
    click(results(), "BAnalysis");
    auto& done = find<QProgressBar>(*windows.analysisWindow(), "PBSamples");
    QSignalSpy shown(&done, &QProgressBar::valueChanged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.value() == done.maximum(); }, Patience));
    ASSERT_EQ(done.maximum(), 10000);
    for (const QList<QVariant>& value : shown)
        EXPECT_TRUE(value.front().toInt() == 0 || value.front().toInt() == 10000)
            << value.front().toInt();
}

} // namespace
} // namespace concordix::testing
