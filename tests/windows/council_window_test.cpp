#include "tests/support/window_fixture.h"

#include "tests/windows/shown_page.h"
#include "tests/windows/study_waiting.h"
#include "windows/common/rule_controls.h"
#include "windows/council/council_window.h"
#include "windows/council/members_model.h"
#include "windows/help/help_window.h"
#include "windows/program_command_line.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

namespace concordix::testing {
namespace {

QString Example(const char* file) {
    return QStringLiteral(CONCORDIX_EXAMPLES_DIR "/") + QLatin1String(file);
}

// A council of count members named "Member k" (from 1), weighing weightOf(k).
QByteArray CouncilFile(int count, const std::function<qint64(int)>& weightOf) {
    QByteArray file = "lobby,weight\n";
    for (int k = 1; k <= count; ++k)
        file += "Member " + QByteArray::number(k) + ',' + QByteArray::number(weightOf(k)) + '\n';
    return file;
}

class CouncilWindowTest : public WindowTest {
  protected:
    // Opens path as the program opens the file named on its command line.
    CouncilWindow& openFromCommandLine(const QString& path) {
        const ProgramCommandLine commandLine({QStringLiteral("concordix"), path});
        windows.menus.openFile(commandLine.file());
        if (!messages.errors.isEmpty())
            throw std::runtime_error(messages.errors.join('\n').toStdString());
        return council();
    }
    // The Council window shown, once it is in front.
    static CouncilWindow& council() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* found = qobject_cast<CouncilWindow*>(window);
            if (found == nullptr || !found->isVisible()) continue;
            if (!QTest::qWaitForWindowActive(found))
                throw std::runtime_error("the Council window is not in front");
            return *found;
        }
        throw std::runtime_error("no Council window");
    }
    // Sets the rule as a user does: the kind, then each share typed and left by Enter.
    static void chooseRule(CouncilWindow& window, int kind, const QString& members,
                           const QString& weight, int blocking) {
        find<QComboBox>(window, "CBDecision").setCurrentIndex(kind);
        for (const auto& [name, text] :
             {std::pair{"EdLobbyShare", members}, std::pair{"EdWeightShare", weight}}) {
            QLineEdit& share = box(window, name);
            if (!share.isEnabled()) continue;
            type(share, text);
            QTest::keyClick(&share, Qt::Key_Return);
        }
        if (blocking > 0) find<QSpinBox>(window, "NBBlocking").setValue(blocking);
    }
    // Until the whole work of the request the controls make last is shown.
    static void waitForPower(CouncilWindow& window) {
        if (!QTest::qWaitFor([&] { return !window.counting() && window.shownStudy(); }, Patience))
            throw std::runtime_error("the power was not shown");
        Settle();
    }
    // The cell of the member named name (from the table the user sees).
    static QString cell(CouncilWindow& window, const QString& name, int column) {
        const QAbstractItemModel& model = *find<QTableView>(window, "TVMembers").model();
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.index(row, MembersModel::Name).data().toString() == name)
                return model.index(row, column).data().toString();
        }
        throw std::runtime_error("no member " + name.toStdString());
    }
};

// The Council of the EU under its qualified majority: 55 % of the members and
// 65 % of the population, a blocking minority of 4. The indices are those
// concordix-run --power --decision double:55/100:65/100:block:4 counts.
TEST_F(CouncilWindowTest, TheEuCouncilFromTheCommandLineUnderItsRule) {
    CouncilWindow& window = openFromCommandLine(Example("eu-council-2026.csv"));
    EXPECT_EQ(window.council()->memberCount(), 27);
    chooseRule(window, 2, QStringLiteral("55/100"), QStringLiteral("65/100"), 4);
    waitForPower(window);
    ASSERT_EQ(window.request()->power.rule,
              std::get<DecisionRule>(ParseDecisionRule("double:55/100:65/100:block:4")));
    EXPECT_EQ(cell(window, QStringLiteral("Germany"), MembersModel::Banzhaf), "0.1203");
    EXPECT_EQ(cell(window, QStringLiteral("Malta"), MembersModel::Banzhaf), "0.0174");
    EXPECT_TRUE(
        find<QTableView>(window, "TVMembers").isColumnHidden(MembersModel::BanzhafInterval));
    // Screen readers get each member's numbers from the chart.
    EXPECT_TRUE(find<QChartView>(window, "CouncilChart")
                    .accessibleDescription()
                    .contains(QStringLiteral(
                        "Germany: weight share 0.1847, Banzhaf 0.1203, Shapley-Shubik 0.1754")));
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
}

// Help > Examples opens the shipped council with its rule set, without a dialog.
TEST_F(CouncilWindowTest, ExamplesOpenWithTheirRules) {
    auto* action =
        windows.menus.menuBar().findChild<QAction*>(QStringLiteral("UN Security Council"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    CouncilWindow& window = council();
    waitForPower(window);
    EXPECT_EQ(messages.fileTitles.size(), 0);
    EXPECT_EQ(window.request()->power.rule,
              std::get<DecisionRule>(ParseDecisionRule("quota:39/45")));
    // Each permanent member is pivotal in 421 of every 2145 orders of arrival.
    EXPECT_EQ(cell(window, QStringLiteral("China"), MembersModel::ShapleyShubik), "0.1963");

    windows.menus.menuBar()
        .findChild<QAction*>(QStringLiteral("Council of the EU (2026)"))
        ->trigger();
    waitForPower(window);
    EXPECT_EQ(find<QComboBox>(window, "CBDecision").currentIndex(), 2);
    EXPECT_EQ(find<QSpinBox>(window, "NBBlocking").value(), 4);
    EXPECT_EQ(cell(window, QStringLiteral("Germany"), MembersModel::Banzhaf), "0.1203");
}

// A share out of its range is named with its box, beside the rule, in the
// runner's words; the power shown stays that of the last sound rule.
TEST_F(CouncilWindowTest, ABadShareIsNamedAndNothingShownIsLost) {
    CouncilWindow& window = openFromCommandLine(Example("un-security-council.csv"));
    chooseRule(window, 1, {}, QStringLiteral("39/45"), 0);
    waitForPower(window);
    const CouncilRequest shown = *window.request();
    QLineEdit& share = box(window, "EdWeightShare");
    type(share, QStringLiteral("1/3"));
    QTest::keyClick(&share, Qt::Key_Return);
    auto& problem = find<QLabel>(window, "RuleProblem");
    EXPECT_TRUE(problem.isVisible());
    EXPECT_EQ(problem.text(),
              QStringLiteral("Share of the weight: the share 1/3 is not from 1/2 to 1.\n"
                             "The power shown is still by a qualified majority of 39/45 of the "
                             "weight."));
    EXPECT_EQ(share.text(), "1/3");
    EXPECT_TRUE(SameCouncilWork(*window.request(), shown));
    EXPECT_FALSE(window.counting());
}

// 10,000 members: the table holds every row, sorts by number (not by text:
// "Member 9999" weighs more than "Member 10000" here) and scrolls to its end.
// The exact count is refused for its memory, pointing to sampling.
TEST_F(CouncilWindowTest, TenThousandMembersOpenSortAndScroll) {
    const QString path = writeFile(QStringLiteral("large.csv"),
                                   CouncilFile(10000, [](int k) { return 1 + k % 97; }));
    CouncilWindow& window = openFromCommandLine(path);
    auto& table = find<QTableView>(window, "TVMembers");
    ASSERT_EQ(table.model()->rowCount(), 10000);
    waitForPower(window);
    EXPECT_TRUE(find<QLabel>(window, "CouncilStatus").text().contains(QStringLiteral("Sampled")))
        << find<QLabel>(window, "CouncilStatus").text().toStdString();

    QHeaderView& header = *table.horizontalHeader();
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                      QPoint(header.sectionViewportPosition(MembersModel::Weight) + 5, 5));
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                      QPoint(header.sectionViewportPosition(MembersModel::Weight) + 5, 5));
    ASSERT_EQ(header.sortIndicatorSection(), MembersModel::Weight);
    const QAbstractItemModel& rows = *table.model();
    const auto weight = [&](int row) {
        return rows.index(row, MembersModel::Weight).data().toLongLong();
    };
    const bool descending = header.sortIndicatorOrder() == Qt::DescendingOrder;
    EXPECT_EQ(weight(0), descending ? 97 : 1);
    for (int row = 1; row < rows.rowCount(); ++row) {
        ASSERT_TRUE(descending ? weight(row - 1) >= weight(row) : weight(row - 1) <= weight(row))
            << "row " << row;
    }

    // Sampled, beyond 40 members, the chart is a scatter that tells where the numbers are.
    find<QComboBox>(window, "CBMethod").setCurrentIndex(1);
    find<QSpinBox>(window, "NBSamples").setValue(1000);
    waitForPower(window);
    EXPECT_EQ(cell(window, QStringLiteral("Member 10000"), MembersModel::Weight), "10");
    EXPECT_FALSE(cell(window, QStringLiteral("Member 10000"), MembersModel::Banzhaf).isEmpty());
    EXPECT_TRUE(find<QChartView>(window, "CouncilChart")
                    .accessibleDescription()
                    .contains(QStringLiteral("the Members table lists every member")));

    table.scrollToBottom();
    Settle();
    const QModelIndex last = rows.index(rows.rowCount() - 1, MembersModel::Name);
    EXPECT_TRUE(table.viewport()->rect().contains(table.visualRect(last)));

    type(box(window, "EdFilter"), QStringLiteral("member 999"));
    // Member 999 and Member 9990 to 9999.
    EXPECT_EQ(rows.rowCount(), 11);
}

// 40 members of distinct weights take seconds to count exactly; Cancel stops
// the count, which the keeper tells as a job that stopped before its end.
TEST_F(CouncilWindowTest, CancelStopsALongCount) {
    const QString path = writeFile(QStringLiteral("forty.csv"), CouncilFile(40, [](int k) {
                                       return 1'000'003 + qint64(k) * k * 7919 % 8'999'999;
                                   }));
    CouncilWindow& window = openFromCommandLine(path);
    ASSERT_TRUE(window.counting());
    QSignalSpy cancelled(&window, &CouncilWindow::countCancelled);
    QSignalSpy shown(&window, &CouncilWindow::studyShown);
    click(window, "BCancel");
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_FALSE(window.counting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.keeper().stoppedJobs() == 1; }, Patience));
    Settle();
    EXPECT_EQ(shown.count(), 0);
    EXPECT_FALSE(window.shownStudy());
    EXPECT_FALSE(find<QPushButton>(window, "BCancel").isEnabled());
}

// The window fits 1280 x 800 with the Council of the EU (also run on the
// other screens of WindowFitTest), and every control is named and reached by Tab.
TEST_F(CouncilWindowTest, TheEuCouncilFitsAndEveryControlIsNamed) {
    CouncilWindow& window = openFromCommandLine(Example("eu-council-2026.csv"));
    waitForPower(window);
    ASSERT_TRUE(window.screen()->availableGeometry().contains(window.frameGeometry()));
    auto& body = *window.findChild<QScrollArea*>();
    EXPECT_FALSE(body.verticalScrollBar()->isVisible()) << "the window scrolls down";
    EXPECT_FALSE(body.horizontalScrollBar()->isVisible()) << "the window scrolls sideways";
    for (const char* name : {"BExport", "BPrint", "BCancel"}) {
        QWidget& button = find<QPushButton>(window, name);
        EXPECT_TRUE(
            window.rect().contains(QRect(button.mapTo(&window, QPoint(0, 0)), button.size())))
            << name;
    }
    const QStringList stops = TabStops(find<QComboBox>(window, "CBDecision"));
    EXPECT_FALSE(stops.join(' ').contains(QStringLiteral("<no name")))
        << stops.join(QStringLiteral(" | ")).toStdString();
    // A choice and a row of tabs are read out with their current item.
    EXPECT_EQ(find<QComboBox>(window, "CBDecision").accessibleName(), "Decision rule");
    EXPECT_EQ(find<QComboBox>(window, "CBMethod").accessibleName(), "Method");
    for (const char* control : {"Majority", "Exact", "Power in words", "Filter members by name",
                                "Members", "Members and their power", "Export", "Print"}) {
        EXPECT_TRUE(stops.contains(QLatin1String(control)))
            << control << " not reached: " << stops.join(QStringLiteral(" | ")).toStdString();
    }
}

// Sampling: each index with its 95 % interval, in the table and in the
// files Export writes (the members, the power in the runner's JSON, the page).
TEST_F(CouncilWindowTest, SampledPowerShowsIntervalsAndExportsEveryFile) {
    CouncilWindow& window = openFromCommandLine(Example("eu-council-2026.csv"));
    find<QComboBox>(window, "CBMethod").setCurrentIndex(1);
    find<QSpinBox>(window, "NBSamples").setValue(20000);
    find<QSpinBox>(window, "NBSeed").setValue(7);
    waitForPower(window);
    ASSERT_EQ(window.request()->power.samples, 20000);
    auto& table = find<QTableView>(window, "TVMembers");
    EXPECT_FALSE(table.isColumnHidden(MembersModel::BanzhafInterval));
    const QStringList interval =
        cell(window, QStringLiteral("Germany"), MembersModel::BanzhafInterval)
            .split(QStringLiteral(" to "));
    ASSERT_EQ(interval.size(), 2);
    const double banzhaf =
        cell(window, QStringLiteral("Germany"), MembersModel::Banzhaf).toDouble();
    EXPECT_LE(interval[0].toDouble(), banzhaf);
    EXPECT_GE(interval[1].toDouble(), banzhaf);

    const QString exported = folder.filePath(QStringLiteral("exported"));
    ASSERT_TRUE(QDir().mkdir(exported));
    messages.fileAnswer = exported;
    click(window, "BExport");
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    ASSERT_EQ(messages.informed.size(), 1);
    EXPECT_TRUE(messages.informed.front().contains(QStringLiteral("members.csv")));
    const QStringList csv = FileText(exported + QStringLiteral("/members.csv"))
                                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(csv.size(), 28);
    EXPECT_TRUE(csv.front().endsWith(QStringLiteral("shapley_shubik_low,shapley_shubik_high")));
    EXPECT_TRUE(csv[1].startsWith(QStringLiteral("Germany,83502300,")));
    const QJsonObject json =
        QJsonDocument::fromJson(QByteArray::fromStdString(FileBytes(exported + "/council.json")))
            .object();
    EXPECT_EQ(json[QStringLiteral("members")].toInt(), 27);
    EXPECT_TRUE(json[QStringLiteral("power")].isObject());
    EXPECT_TRUE(FileBytes(exported + QStringLiteral("/council.pdf")).starts_with("%PDF"));
}

// View > Council shows the data read in the other windows as a council, with
// what the trading rules do to it; F1 opens the guide at the window's section.
TEST_F(CouncilWindowTest, ViewCouncilShowsTheDataAndWhatTradingDoes) {
    openReadEdit(8, 10);
    readFile(writeFile(QStringLiteral("town-council.csv"), NamedTownCouncilFile));
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    auto* view = windows.menus.menuBar().findChild<QAction*>(QStringLiteral("Council"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isEnabled());
    view->trigger();
    CouncilWindow& window = council();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.shownStudy() && window.shownStudy()->rules; },
                                Patience));
    EXPECT_EQ(window.council()->memberCount(), 8);
    EXPECT_EQ(cell(window, QStringLiteral("Shopkeepers' union"), MembersModel::Weight), "10");
    auto& pages = find<QTabWidget>(window, "CouncilPages");
    EXPECT_TRUE(pages.isTabEnabled(pages.indexOf(&find<QTabWidget>(window, "CouncilTrading"))));
    EXPECT_GT(find<QTableWidget>(window, "RulesOutcomes").columnCount(), 0);
    EXPECT_EQ(HelpSectionFor(&window), QStringLiteral("council"));
}

// The rule, the method and the window's place last from one run to the
// next; what the filter held does not.
TEST_F(CouncilWindowTest, TheRuleAndTheMethodLastFromOneRunToTheNext) {
    CouncilWindow& window = openFromCommandLine(Example("un-security-council.csv"));
    chooseRule(window, 2, QStringLiteral("2/3"), QStringLiteral("3/4"), 3);
    find<QComboBox>(window, "CBMethod").setCurrentIndex(1);
    find<QSpinBox>(window, "NBSamples").setValue(5000);
    type(box(window, "EdFilter"), QStringLiteral("China"));
    window.close();

    settings.sync();
    QSettings later(settings.fileName(), QSettings::IniFormat);
    DataSession otherSession;
    ConcordixWindows again(otherSession, messages, later, MakeRunWindowsHere);
    again.menus.openFile(Example("un-security-council.csv"));
    CouncilWindow& restored = council();
    ASSERT_NE(&restored, &window);
    EXPECT_EQ(restored.request()->power.rule,
              std::get<DecisionRule>(ParseDecisionRule("double:2/3:3/4:block:3")));
    EXPECT_EQ(restored.request()->power.samples, 5000);
    EXPECT_EQ(box(restored, "EdFilter").text(), QString());
    restored.close();
}

// Where File > Open (and so the command line and a drop) takes a named file:
// the Council window beyond the negotiation's limits, the read-and-edit
// window within them; a file beyond them that is no council either is
// refused in the council reader's words and opens no window.
struct OpeningCase : NamedCase {
    const char* bytes;
    bool council;
    const char* error; // part of the error said, or "" for none
};

class OpeningTest : public CouncilWindowTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningTest, OpensWhereTheFileBelongs) {
    const OpeningCase& opening = GetParam();
    windows.menus.openFile(writeFile(QStringLiteral("opened.csv"), opening.bytes));
    Settle();
    bool councilShown = false;
    bool readEditShown = false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        councilShown = councilShown || qobject_cast<CouncilWindow*>(window) != nullptr;
        readEditShown = readEditShown || window->objectName() == QStringLiteral("Tabpoids");
    }
    EXPECT_EQ(councilShown, opening.council);
    EXPECT_EQ(readEditShown, !opening.council && *opening.error == '\0');
    if (*opening.error == '\0') {
        EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    } else {
        ASSERT_EQ(messages.errors.size(), 1);
        EXPECT_TRUE(messages.errors.front().contains(QLatin1String(opening.error)))
            << messages.errors.front().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpeningTest,
    ::testing::Values(
        OpeningCase{{"NineMembers"},
                    "lobby,weight\nA,1\nB,1\nC,1\nD,1\nE,1\nF,1\nG,1\nH,1\nI,1\n",
                    true,
                    ""},
        OpeningCase{{"WeightBeyond127"}, "lobby,P,weight\nA,1,200\nB,-1,3\n", true, ""},
        OpeningCase{{"NoProposal"}, "lobby,weight\nA,3\nB,2\n", true, ""},
        OpeningCase{{"WithinTheLimits"}, "lobby,P,weight\nA,1,2\nB,-1,3\n", false, ""},
        // Nine rows: beyond the negotiation, and an opinion no council holds.
        OpeningCase{{"BeyondAndNoCouncil"},
                    "lobby,P,weight\nA,300,1\nB,1,1\nC,1,1\nD,1,1\nE,1,1\nF,1,1\nG,1,1\n"
                    "H,1,1\nI,1,1\n",
                    false,
                    "opened.csv\", line 2, column \"P\": \"300\" is not an opinion"}),
    CaseName<OpeningCase>);

} // namespace
} // namespace concordix::testing
