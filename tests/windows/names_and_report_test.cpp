#include "tests/support/window_fixture.h"

#include "tests/windows/shown_page.h"

#include "datafile/data_file.h"
#include "session/run_record.h"
#include "tests/windows/study_waiting.h"
#include "windows/analysis/analysis_window.h"
#include "windows/common/window_parts.h"
#include "windows/data/read_edit_window.h"
#include "windows/report/rules_page.h"
#include "windows/report/run_report.h"

#include <QAbstractBarSeries>
#include <QAction>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTableView>
#include <QUndoStack>

namespace concordix::testing {
namespace {

// examples/town-council.csv, as the README shows it.
const QStringList TownLobbies{
    "Shopkeepers' union", "Residents' association", "Cyclists' club",       "Motorists' league",
    "Sports clubs",       "Environmental group",    "Parents' association", "Property developers"};
const QStringList TownProposals{"Pedestrian street in the town centre",
                                "New sport centre",
                                "Underground car park",
                                "Cycle lanes",
                                "Housing estate on the old fairground",
                                "Extension of the park",
                                "Bypass road",
                                "Primary school extension",
                                "Weekly market on the main square",
                                "Tram line"};

QString TownCouncilCsv() { return QStringLiteral(CONCORDIX_EXAMPLES_DIR "/town-council.csv"); }

// The text a PDF shows, in the order it is drawn (a cell's lines one after the
// other), through poppler's pdftotext; empty when that is not installed.
QString PdfText(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) return {};
    QProcess process;
    process.start(tool, {QStringLiteral("-raw"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What pdfinfo says of a PDF, "Pages:" and "Page size:" among it.
QString PdfInfo(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (tool.isEmpty()) return {};
    QProcess process;
    process.start(tool, {path});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The words of text in one line: a PDF's text breaks where its layout does.
QString Flattened(const QString& text) { return text.simplified(); }

class NamesTest : public WindowTest {
  protected:
    // The town council read from its .csv into the read-and-edit window.
    void readTownCouncil() {
        openReadEdit(3, 2);
        readFile(TownCouncilCsv());
        ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    }
    void computeAndShowResults() {
        click(readEdit(), "Button1");
        click(readEdit(), "ButtRes");
        activate(results());
    }
    QChart& chart(const char* name) { return *find<QChartView>(results(), name).chart(); }
    QStringList headerRow(StringGrid& grid, int last) {
        QStringList names;
        for (int column = 1; column <= last; ++column) names << grid.cell(column, 0);
        return names;
    }
    QStringList headerColumn(StringGrid& grid, int last) {
        QStringList names;
        for (int row = 1; row <= last; ++row) names << grid.cell(0, row);
        return names;
    }
};

TEST_F(NamesTest, TheTownCouncilShowsItsNamesInEveryWindow) {
    readTownCouncil();
    EXPECT_EQ(box(mainWindow(), "NBLobbies").text(), QStringLiteral("8"));
    EXPECT_EQ(box(mainWindow(), "NBProp").text(), QStringLiteral("10"));
    EXPECT_EQ(headerRow(grid(readEdit(), "SGNeg"), 10), TownProposals);
    EXPECT_EQ(headerColumn(grid(readEdit(), "SGNeg"), 8), TownLobbies);
    EXPECT_EQ(headerColumn(grid(readEdit(), "SGWeights"), 8), TownLobbies);

    computeAndShowResults();
    for (const char* table : {"SG_Avant", "SG_Apres"}) {
        EXPECT_EQ(headerRow(grid(results(), table), 10), TownProposals) << table;
        EXPECT_EQ(headerColumn(grid(results(), table), 8), TownLobbies) << table;
    }
    QStringList barLabels;
    for (QAbstractAxis* axis : chart("SatisfactionChart").axes()) {
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
            barLabels = categories->categories();
    }
    // The chart lists its categories last first, so that the first lobby is drawn on top.
    EXPECT_EQ(barLabels, QStringList(TownLobbies.rbegin(), TownLobbies.rend()));

    const QAbstractItemModel& log = *find<QTableView>(results(), "ExchangeLog").model();
    ASSERT_EQ(log.rowCount(), run().Log.count());
    ASSERT_GT(log.rowCount(), 0);
    const ExchangeRecord& first = run().Log[0];
    // The log's a gives way on q, its b on p.
    EXPECT_EQ(log.index(0, 1).data().toString(),
              TownLobbies[first.a - 1] + " gives way on " + TownProposals[first.q - 1]);
    EXPECT_EQ(log.index(0, 2).data().toString(),
              TownLobbies[first.b - 1] + " gives way on " + TownProposals[first.p - 1]);

    // The typed window names the lobbies and proposals of the state it commits to.
    activate(mainWindow());
    openTyped(8, 10);
    EXPECT_EQ(headerRow(grid(typed(), "InGrid1"), 10), TownProposals);
    EXPECT_EQ(headerColumn(grid(typed(), "SSGPoidsType"), 8), TownLobbies);
}

// Long names widen the typed window's columns: the window grows to show its
// grids whole where the screen has room, instead of scrolling them.
TEST_F(NamesTest, TheTypedWindowGrowsToShowLongNamesWhole) {
    readTownCouncil();
    activate(mainWindow());
    openTyped(8, 10);
    QCoreApplication::processEvents();
    for (const char* name : {"InGrid1", "SSGPoidsType"}) {
        StringGrid& shown = grid(typed(), name);
        EXPECT_GE(shown.width(), shown.sizeHint().width()) << name;
        EXPECT_FALSE(shown.horizontalScrollBar()->isVisible()) << name;
    }
    const QRect screen = typed().screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(typed().geometry()))
        << typed().width() << " x " << typed().height();
}

// Ten long proposal names make the tables wide: where that leaves the charts
// no room beside them, they go on a page of their own instead of out of sight.
TEST_F(NamesTest, ChartsGoOnAPageOfTheirOwnWhereTablesLeaveThemNoRoomBeside) {
    readTownCouncil();
    computeAndShowResults();
    QWidget& chart = find<QChartView>(results(), "SatisfactionChart");
    QWidget& table = grid(results(), "SG_Avant");
    const auto layOut = [&](int width) {
        results().showNormal();
        results().resize(width, 780);
        Settle();
    };
    const auto inWindow = [&](const QWidget& control) {
        return results().rect().contains(
            QRect(control.mapTo(&results(), QPoint(0, 0)), control.size()));
    };
    layOut(1240);
    ShowPageOf(table);
    EXPECT_FALSE(chart.isVisible());
    ShowPageOf(chart);
    EXPECT_TRUE(chart.isVisible());
    EXPECT_FALSE(table.isVisible());
    EXPECT_TRUE(inWindow(chart));
    // The buttons stay in sight, whatever scrolls.
    for (const char* name : {"BAnalysis", "BExport", "BPrint", "Button1"})
        EXPECT_TRUE(inWindow(find<QPushButton>(results(), name))) << name;

    layOut(1560);
    ShowPageOf(table);
    EXPECT_TRUE(chart.isVisible());
    EXPECT_GE(chart.mapTo(&results(), QPoint(0, 0)).x(),
              table.mapTo(&results(), QPoint(table.width(), 0)).x());
    EXPECT_TRUE(inWindow(chart));
}

// The rules page of the town council under a double majority: ten long
// proposal names and a long "Worse off" do not go across the page, so the
// proposals are numbered and named in a legend; no word is split inside itself.
TEST(ReportRulesPageTest, KeepsEveryProposalNameOfTheTownCouncilWhole) {
    const ReadOutcome read = ReadDataFile(TownCouncilCsv().toStdString(), 0, 0);
    ASSERT_TRUE(std::holds_alternative<FileTable>(read));
    const DataTable& table = std::get<FileTable>(read).table;
    const std::shared_ptr<const RunRecord> record = RecordSilentRun(table, "");
    const DecisionRule doubleMajority{
        .kind = DecisionKind::Double, .lobbies = {2, 3}, .weight = {1, 2}};
    const RulesAnalysis rules =
        AnalyzeRules(table, RulesSettings{.decision = doubleMajority, .orders = 100}, 1);
    const std::optional<QByteArray> pdf = ReportPdf({[&](QPainter& painter, const QRectF& area) {
        DrawRulesPage(painter, area, *record, rules, std::nullopt);
    }});
    ASSERT_TRUE(pdf.has_value());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("rules.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*pdf);
    file.close();
    const QString text = PdfText(path);
    if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    const QString words = Flattened(text);
    for (const QString& name : TownProposals)
        EXPECT_TRUE(words.contains(name)) << name.toStdString() << "\n" << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Proposals: 1 Pedestrian street in the town centre; "
                                              "2 New sport centre;")))
        << words.toStdString();
    for (const QString& lobby : TownLobbies)
        EXPECT_TRUE(words.contains(lobby)) << lobby.toStdString();
    EXPECT_FALSE(words.contains(QStringLiteral("YE S")));
}

TEST_F(NamesTest, ExportAndPrintCarryTheNamesIntoEveryFile) {
    readTownCouncil();
    computeAndShowResults();
    messages.fileAnswer = folder.path();
    click(results(), "BExport");
    ASSERT_TRUE(WaitForReport(results()));
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    const QStringList written{"after.csv",  "analysis.json",    "before.csv",
                              "log.csv",    "progress.png",     "progress.svg",
                              "report.pdf", "satisfaction.png", "satisfaction.svg"};
    // Beside them only the folder's export lock, which every export leaves.
    EXPECT_EQ(folderEntries(), QStringList{QString::fromLatin1(ExportLockName)} + written);
    ASSERT_EQ(messages.informed.size(), 1);
    for (const QString& name : written)
        EXPECT_TRUE(messages.informed.front().contains(name)) << name.toStdString();

    const QString before = QString::fromStdString(FileBytes(folder.filePath("before.csv")));
    EXPECT_TRUE(before.startsWith(",Pedestrian street in the town centre,New sport centre,"));
    EXPECT_TRUE(before.contains("\r\nShopkeepers' union,4,2,9,"));
    const QString logCsv = QString::fromStdString(FileBytes(folder.filePath("log.csv")));
    EXPECT_TRUE(logCsv.contains(TownLobbies[run().Log[0].a - 1]));

    // Pictures twice as large as the charts are laid out, with something drawn on them.
    for (const char* picture : {"satisfaction.png", "progress.png"}) {
        const QImage image(folder.filePath(picture));
        ASSERT_FALSE(image.isNull()) << picture;
        EXPECT_EQ(image.size(), QSize(1280, 800)) << picture;
        int drawn = 0;
        for (int y = 0; y < image.height(); y += 4) {
            for (int x = 0; x < image.width(); x += 4)
                drawn += image.pixel(x, y) != qRgb(255, 255, 255);
        }
        EXPECT_GT(drawn, image.width() * image.height() / 16 / 50) << picture << " is nearly blank";
    }
    for (const char* picture : {"satisfaction.svg", "progress.svg"}) {
        QSvgRenderer renderer(folder.filePath(picture));
        EXPECT_TRUE(renderer.isValid()) << picture;
    }
    const QString svg = QString::fromStdString(FileBytes(folder.filePath("satisfaction.svg")));
    EXPECT_TRUE(svg.contains("Environmental group"));

    // The runner's analysis object, with the robustness study's defaults.
    const QJsonObject analysis =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(FileBytes(folder.filePath("analysis.json"))))
            .object();
    const QJsonObject welfare = analysis["welfare"].toObject();
    EXPECT_EQ(welfare["total_before"].toInt(), 146);
    EXPECT_EQ(welfare["total_after"].toInt(), 158);
    EXPECT_EQ(welfare["worse_off"].toArray(), (QJsonArray{3, 7, 8}));
    EXPECT_EQ(analysis["power"]["banzhaf_swings"].toArray(),
              (QJsonArray{64, 64, 12, 12, 12, 12, 44, 20}));
    EXPECT_EQ(analysis["sensitivity"]["weights"].toArray().size(), 8);
    EXPECT_EQ(analysis["robustness"]["samples"].toInt(), 10000);
    EXPECT_EQ(analysis["robustness"]["accepted_share"].toArray().size(), 10);

    const QString report = PdfText(folder.filePath("report.pdf"));
    if (report.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    const QString words = Flattened(report);
    EXPECT_TRUE(words.startsWith("Negociations Results")) << words.left(80).toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Negociations Number: %1").arg(run().ExchangeCount)));
    for (const QString& name : TownLobbies) EXPECT_TRUE(words.contains(name)) << name.toStdString();
    EXPECT_TRUE(words.contains("Tram line"));
    EXPECT_TRUE(words.contains(
        QStringLiteral("1. Round 1: %1 gives way on").arg(TownLobbies[run().Log[0].a - 1])));
    // The second page analyses the run, down to its last sentence.
    EXPECT_TRUE(words.contains("Analysis Power in the vote and true satisfaction of each lobby"));
    EXPECT_TRUE(words.contains("Property developers"));
    EXPECT_TRUE(words.contains("Trading left 3 of 8 lobbies worse")) << words.toStdString();
    EXPECT_TRUE(words.contains("The inputs that decide the outcome"));
    EXPECT_TRUE(words.contains("Trading lowered the true total in"));
    // The third compares the rules, by majority as no Analysis window set another.
    EXPECT_TRUE(words.contains("Other rules The same council deciding by majority"))
        << words.toStdString();
    const QString info = PdfInfo(folder.filePath("report.pdf"));
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();

    // Print makes the same page through the print dialog; a cancelled dialog prints nothing.
    messages.printAnswer = folder.filePath("printed.pdf");
    click(results(), "BPrint");
    EXPECT_EQ(messages.printDialogs, 1);
    EXPECT_EQ(Flattened(PdfText(messages.printAnswer)), words);
    messages.printAnswer.clear();
    click(results(), "BPrint");
    EXPECT_EQ(messages.printDialogs, 2);
    EXPECT_TRUE(messages.errors.isEmpty());
    // A printer that cannot start prints nothing and says so.
    messages.printAnswer = folder.filePath("no such folder/printed.pdf");
    click(results(), "BPrint");
    EXPECT_EQ(messages.errors,
              QStringList{"Nothing was printed: the printer could not be started."});
}

// Once the Analysis window is open, Export studies robustness as its controls say.
TEST_F(NamesTest, ExportStudiesRobustnessAsTheAnalysisWindowIsSet) {
    readTownCouncil();
    computeAndShowResults();
    click(results(), "BAnalysis");
    ASSERT_NE(windows.analysisWindow(), nullptr);
    find<QSpinBox>(*windows.analysisWindow(), "NBSamples").setValue(50);
    find<QSpinBox>(*windows.analysisWindow(), "NBNoise").setValue(0);
    activate(results());
    messages.fileAnswer = folder.path();
    click(results(), "BExport");
    ASSERT_TRUE(WaitForReport(results()));
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    const QJsonObject robustness =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(FileBytes(folder.filePath("analysis.json"))))
            .object()["robustness"]
            .toObject();
    EXPECT_EQ(robustness["samples"].toInt(), 50);
    EXPECT_EQ(robustness["noise"].toInt(), 0);
    // Without noise every sample is the run itself: each share is 0 or 1, as After decides.
    const QJsonArray shares = robustness["accepted_share"].toArray();
    ASSERT_EQ(shares.size(), run().ProposalCount);
    for (int j = 1; j <= run().ProposalCount; ++j) {
        const bool accepted = grid(results(), "SG_Apres").cell(j, run().LobbyCount + 1) == "YES";
        EXPECT_EQ(shares[j - 1].toDouble(), accepted ? 1.0 : 0.0) << j;
    }
}

// Two lobbies named in a small named file, read into the read-and-edit window.
const char* const ShopsAndHomesCsv = "lobby,Tram,Park,weight\r\nShops,1,2,3\r\nHomes,4,-5,6\r\n";

// Double-clicks a header cell of grid: (column, 0) or (0, row).
QLineEdit& OpenHeaderEditor(StringGrid& grid, int column, int row) {
    QHeaderView& header = row == 0 ? *grid.horizontalHeader() : *grid.verticalHeader();
    const int section = (row == 0 ? column : row) - 1;
    const int along = header.sectionViewportPosition(section) + 4;
    const QPoint at =
        row == 0 ? QPoint(along, header.height() / 2) : QPoint(header.width() / 2, along);
    QTest::mouseDClick(header.viewport(), Qt::LeftButton, {}, at);
    auto* editor = grid.findChild<QLineEdit*>(grid.objectName() + "HeaderEditor");
    if (editor == nullptr || !editor->isVisible()) throw std::runtime_error("no header editor");
    return *editor;
}

class NameEditTest : public NamesTest {
  protected:
    void SetUp() override {
        NamesTest::SetUp();
        openReadEdit(3, 2);
        readFile(writeFile(QStringLiteral("shops.csv"), ShopsAndHomesCsv));
        ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    }
    StringGrid& opinions() { return grid(readEdit(), "SGNeg"); }
    StringGrid& weights() { return grid(readEdit(), "SGWeights"); }
    QUndoStack& history() { return *readEdit().findChild<QUndoStack*>(); }

    // Gives a header cell a new text, as typed and committed with Enter.
    void rename(StringGrid& grid, int column, int row, const QString& text) {
        QLineEdit& editor = OpenHeaderEditor(grid, column, row);
        editor.setText(text);
        QTest::keyClick(&editor, Qt::Key_Return);
    }
};

// A name is checked as it is committed; a refused one leaves everything as it was.
struct NameCase : NamedCase {
    QString typed;
    QString shown;       // the header afterwards
    std::string stored;  // the state's name after Compute ("" for the default)
    const char* refusal; // a part of the message, or nullptr when accepted
};

class NameCheckTest : public NameEditTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameCheckTest, IsTakenAsTheRulesSayOrRefusedNamingTheCell) {
    const NameCase& row = GetParam();
    const int undoSteps = history().count();
    rename(opinions(), 2, 0, row.typed);
    EXPECT_EQ(opinions().cell(2, 0), row.shown);
    if (row.refusal != nullptr) {
        ASSERT_EQ(messages.errors.size(), 1);
        const QString& message = messages.errors.front();
        EXPECT_TRUE(message.contains(QStringLiteral("proposal 2 (\"Park\")")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(row.refusal))) << message.toStdString();
        EXPECT_EQ(history().count(), undoSteps);
        EXPECT_FALSE(windows.readEditWindow().hasUnusedEdits());
    } else {
        EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
        EXPECT_TRUE(windows.readEditWindow().hasUnusedEdits());
    }
    click(readEdit(), "Button1");
    EXPECT_EQ(run().ProposalName[2], row.stored);
}

INSTANTIATE_TEST_SUITE_P(
    HeaderCells, NameCheckTest,
    ::testing::Values(
        NameCase{{"TrimmedAroundIt"}, "  Car park ", "Car park", "Car park", nullptr},
        NameCase{{"EmptyGoesBackToTheDefault"}, "   ", "Proj 2", "", nullptr},
        NameCase{{"TheDefaultItselfIsNoName"}, "Proj 2", "Proj 2", "", nullptr},
        // é is two bytes and one code point: forty of them make a name.
        NameCase{{"FortyCodePoints"},
                 QString(40, QChar(0xE9)),
                 QString(40, QChar(0xE9)),
                 QString(40, QChar(0xE9)).toStdString(),
                 nullptr},
        NameCase{{"FortyOneCodePoints"},
                 QString(41, QChar(0xE9)),
                 "Park",
                 "Park",
                 "41 characters long; a name has at most 40"},
        NameCase{
            {"ControlCharacter"}, "Car\tpark", "Park", "Park", "a control character (U+0009)"}),
    CaseName<NameCase>);

TEST_F(NameEditTest, ALobbyRenamedInEitherGridShowsInBothAndIsUndoneInBoth) {
    rename(weights(), 0, 2, QStringLiteral("Bakers"));
    EXPECT_EQ(opinions().cell(0, 2), QStringLiteral("Bakers"));
    EXPECT_EQ(weights().cell(0, 2), QStringLiteral("Bakers"));
    EXPECT_EQ(session.data().lobbyName[2], "Homes") << "nothing is committed before Compute";

    QTest::keyClick(&opinions(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(opinions().cell(0, 2), QStringLiteral("Homes"));
    EXPECT_EQ(weights().cell(0, 2), QStringLiteral("Homes"));
    EXPECT_FALSE(windows.readEditWindow().hasUnusedEdits());
    QTest::keyClick(&opinions(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(weights().cell(0, 2), QStringLiteral("Bakers"));

    // Compute commits the names with the values; the results show them.
    click(readEdit(), "Button1");
    EXPECT_EQ(run().LobbyName[2], "Bakers");
    click(readEdit(), "ButtRes");
    activate(results());
    EXPECT_EQ(grid(results(), "SG_Avant").cell(0, 2), QStringLiteral("Bakers"));
}

TEST_F(NameEditTest, TheKeyboardReachesAHeaderWithTheArrowsAndRenamesItWithF2) {
    StringGrid& grid = opinions();
    grid.setFocus();
    grid.setCurrentCell(2, 1);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.currentHeader(), QPoint(2, 0));
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.currentHeader(), QPoint(1, 0));
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* editor = grid.findChild<QLineEdit*>(QStringLiteral("SGNegHeaderEditor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("Tram"));
    QTest::keyClicks(editor, QStringLiteral("Tram line"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grid.cell(1, 0), QStringLiteral("Tram line"));

    // Down goes back into the values, under the header; Left from the first
    // column reaches the lobby's name.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.currentHeader(), std::nullopt);
    EXPECT_EQ(grid.currentCell(), QPoint(1, 1));
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.currentHeader(), QPoint(0, 1));
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_NE(grid.findChild<QLineEdit*>(QStringLiteral("SGNegHeaderEditor")), nullptr);
}

TEST_F(NamesTest, ANamedFileSavedUnderAnotherNameReadsBackTheSame) {
    readTownCouncil();
    const std::vector<std::string> opinions = Rows(grid(readEdit(), "SGNeg"));
    const std::vector<std::string> weights = Rows(grid(readEdit(), "SGWeights"));
    messages.fileAnswer = folder.filePath(QStringLiteral("copy.CSV"));
    click(readEdit(), "BSaveAs");
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    EXPECT_TRUE(messages.informed.isEmpty()) << "a named save keeps the names";

    activate(mainWindow());
    click(mainWindow(), "ButtReset");
    openReadEdit(2, 2);
    readFile(messages.fileAnswer);
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    EXPECT_EQ(Rows(grid(readEdit(), "SGNeg")), opinions);
    EXPECT_EQ(Rows(grid(readEdit(), "SGWeights")), weights);
    EXPECT_EQ(box(mainWindow(), "NBLobbies").text(), QStringLiteral("8"));
    // Saved again, the copy has the bytes of the example.
    messages.fileAnswer = folder.filePath(QStringLiteral("again.csv"));
    click(readEdit(), "BSaveAs");
    EXPECT_EQ(FileBytes(messages.fileAnswer), FileBytes(folder.filePath("copy.CSV")));
}

TEST_F(NamesTest, AClassicFileKeepsNoNamesAndSaysSo) {
    readTownCouncil();
    messages.fileAnswer = folder.filePath(QStringLiteral("town.txt"));
    click(readEdit(), "BSaveAs");
    ASSERT_EQ(messages.informed, QStringList{FromUtf8(NamesNotKeptNote)});

    // Read back for 8 x 10, the classic file gives the values and the default names.
    readFile(messages.fileAnswer);
    EXPECT_EQ(grid(readEdit(), "SGNeg").cell(0, 1), QStringLiteral("Lobby 1"));
    EXPECT_EQ(grid(readEdit(), "SGNeg").cell(10, 0), QStringLiteral("Proj 10"));
    EXPECT_EQ(grid(readEdit(), "SGWeights").cell(0, 8), QStringLiteral("Lobby 8"));
    EXPECT_EQ(grid(readEdit(), "SGNeg").cell(3, 1), QStringLiteral("9"));
    EXPECT_EQ(session.data().lobbyName[1], "");
}

TEST_F(NamesTest, TheTypedWindowSavesItsNamesToANamedFile) {
    openTyped(3, 2);
    typeExample();
    auto& opinions = grid(typed(), "InGrid1");
    OpenHeaderEditor(opinions, 0, 1).setText(QStringLiteral("=Bakers"));
    QTest::keyClick(opinions.findChild<QLineEdit*>("InGrid1HeaderEditor"), Qt::Key_Return);
    EXPECT_EQ(grid(typed(), "SSGPoidsType").cell(0, 1), QStringLiteral("=Bakers"));
    typeWeight(1, QStringLiteral("2")); // a weight typed after the opinions enables Compute
    click(typed(), "BBCompute");
    EXPECT_EQ(nextRun().LobbyName[1], "=Bakers");
    chooseItem(find<RadioGroup>(typed(), "RG1"), 0);
    const QString path = folder.filePath(QStringLiteral("typed.csv"));
    type(box(typed(), "FichSave"), path);
    click(typed(), "BSave");
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    // The data file keeps the name as it is; only exports guard against formulas.
    EXPECT_EQ(
        FileBytes(path),
        "lobby,Proj 1,Proj 2,weight\r\n=Bakers,8,-1,2\r\nLobby 2,-1,8,2\r\nLobby 3,-2,-2,3\r\n");
}

TEST_F(NamesTest, FewerLobbiesKeepTheNamesOfThoseThatRemain) {
    readTownCouncil();
    activate(mainWindow());
    openTyped(3, 2);
    EXPECT_EQ(grid(typed(), "InGrid1").cell(0, 3), TownLobbies[2]);
    EXPECT_EQ(grid(typed(), "InGrid1").cell(2, 0), TownProposals[1]);
    typed().close();
    activate(mainWindow());
    click(mainWindow(), "ButtReset"); // the same choice again opens nothing
    // Counts raised again bring new lobbies and proposals: only Ctrl+Z brings back the old.
    openTyped(8, 10);
    EXPECT_EQ(grid(typed(), "SSGPoidsType").cell(0, 8), "Lobby 8");
    EXPECT_EQ(grid(typed(), "InGrid1").cell(10, 0), "Proj 10");
}

// Ctrl+C on a table with nothing selected copies all of it, names included,
// as a spreadsheet pastes it cell by cell; the context menu offers the same.
TEST_F(NamesTest, EveryTableCopiesAllOfItselfWhenNothingIsSelected) {
    openReadEdit(3, 2);
    readFile(writeFile(QStringLiteral("shops.csv"), ShopsAndHomesCsv));
    click(readEdit(), "Button1");
    click(readEdit(), "ButtRes");
    activate(results());
    StringGrid& before = grid(results(), "SG_Avant");
    before.clearSelection();
    before.setFocus();
    QTest::keyClick(&before, Qt::Key_C, Qt::ControlModifier);
    // Weights 3 and 6: Tram 3 + 6 = 9, Park 3 - 6 = -3; satisfactions 1 - 2 = -1 and 4 + 5 = 9.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("\tTram\tPark\tSatisfaction\nShops\t1\t2\t-1\nHomes\t4\t-5\t9\n"
                             "Accepted\tYES\tNO\tTot = 8"));

    auto& log = find<QTableView>(results(), "ExchangeLog");
    ShowPageOf(log);
    log.setFocus();
    log.clearSelection();
    QTest::keyClick(&log, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    EXPECT_EQ(lines.front(), QStringLiteral("Exchange\tRound\tOne lobby\tIn exchange\t"
                                            "Total satisfaction after it\tTrue total after it"));
    EXPECT_EQ(lines.size(), run().Log.count() + 1);

    for (QWidget* table : {static_cast<QWidget*>(&before), static_cast<QWidget*>(&log),
                           static_cast<QWidget*>(&grid(readEdit(), "SGNeg"))}) {
        QStringList actions;
        for (QAction* action : table->actions()) actions << action->text();
        EXPECT_TRUE(actions.contains(QStringLiteral("Copy"))) << table->objectName().toStdString();
        EXPECT_EQ(table->contextMenuPolicy(), Qt::ActionsContextMenu);
    }
}

// The result tables show every cell without a scroll bar of their own, the
// three-lobby example (whose last column and row were hidden behind scroll
// bars) and the town council alike; long proposal names wrap onto more lines
// of the header instead of widening their columns.
TEST_F(NamesTest, ResultTablesShowEveryCellWhole) {
    for (const bool town : {false, true}) {
        if (town) {
            activate(mainWindow());
            click(mainWindow(), "ButtReset");
            readTownCouncil();
            computeAndShowResults();
        } else {
            runAndShowResults(3, 2, ThreeLobbyFile);
        }
        // As the user sees them: once the window has laid itself out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        for (const char* name : {"SG_Avant", "SG_Apres"}) {
            StringGrid& table = grid(results(), name);
            EXPECT_FALSE(table.horizontalScrollBar()->isVisible()) << name << " town " << town;
            EXPECT_FALSE(table.verticalScrollBar()->isVisible()) << name << " town " << town;
            const QRect last = table.cellRect(table.columnCount() - 1, table.rowCount() - 1);
            EXPECT_TRUE(table.viewport()->rect().contains(last)) << name << " town " << town;
        }
    }
    StringGrid& before = grid(results(), "SG_Avant");
    const QFontMetrics bold(QFont(before.font().family(), before.font().pointSize(), QFont::Bold));
    const QString longest = TownProposals[0]; // "Pedestrian street in the town centre"
    EXPECT_LT(before.columnPixels(1), bold.horizontalAdvance(longest));
    EXPECT_GE(before.columnPixels(1), bold.horizontalAdvance(QStringLiteral("Pedestrian")));
    EXPECT_GE(before.horizontalHeader()->height(), 3 * bold.height());
}

} // namespace
} // namespace concordix::testing
