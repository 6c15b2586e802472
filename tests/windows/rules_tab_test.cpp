#include "tests/support/window_fixture.h"

#include "tests/windows/study_waiting.h"
#include "windows/analysis/analysis_window.h"
#include "windows/analysis/rules_view.h"
#include "windows/report/run_report.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

namespace concordix::testing {
namespace {

QString ParadoxCsv() { return QStringLiteral(CONCORDIX_EXAMPLES_DIR "/vote-trading-paradox.csv"); }

// The Rules tab of the Analysis window on the worked case of the vote-trading
// paradox: three lobbies of weight 1, six proposals. By hand: sincere voting
// accepts Market hall only (true satisfactions 20, 14, 9; total 43); pairwise
// trading makes three trades and accepts Night bus, Swimming pool and
// Library (4, 6, -9; total 1), every lobby worse off; the efficient
// decisions accept Market hall and Wind farm (8, 12, 23; total 43), the
// first two lobbies worse off.
class RulesTabTest : public WindowTest {
  protected:
    // Reads the example, computes it and opens the Analysis window on its Rules tab by Alt+U.
    TAnalysis& openRules(const QString& file, int lobbies, int proposals) {
        activate(mainWindow());
        openReadEdit(lobbies, proposals);
        readFile(file);
        if (!messages.errors.isEmpty())
            throw std::runtime_error(messages.errors.join('\n').toStdString());
        click(readEdit(), "Button1");
        click(readEdit(), "ButtRes");
        activate(results());
        click(results(), "BAnalysis");
        TAnalysis& window = *windows.analysisWindow();
        if (!QTest::qWaitForWindowActive(&window))
            throw std::runtime_error("Analysis window not active");
        QTest::keyClick(&window, Qt::Key_U, Qt::AltModifier);
        waitForLaboratory();
        return window;
    }
    QWidget& analysis() { return *windows.analysisWindow(); }
    RulesView& view() { return *analysis().findChild<RulesView*>(); }

    // Until the laboratory of the request made last is shown.
    void waitForLaboratory() {
        auto& done = find<QProgressBar>(analysis(), "PBOrders");
        const auto shown = [&] {
            return !findings().isEmpty() && (!done.isVisible() || done.value() == done.maximum());
        };
        if (!QTest::qWaitFor(shown, Patience))
            throw std::runtime_error("the laboratory was not shown");
    }
    QString findings() { return find<QLabel>(analysis(), "RulesFindings").text(); }
    QString problem() {
        auto& label = find<QLabel>(analysis(), "RulesProblem");
        return label.isVisible() ? label.text() : QString();
    }
    // A table as rows of cells, each row led by its header, the column headers first.
    QList<QStringList> table(const char* name) {
        auto& shown = find<QTableWidget>(analysis(), name);
        QList<QStringList> rows;
        QStringList header{QString()};
        for (int c = 0; c < shown.columnCount(); ++c)
            header << shown.horizontalHeaderItem(c)->toolTip();
        rows << header;
        for (int r = 0; r < shown.rowCount(); ++r) {
            QStringList row{shown.verticalHeaderItem(r)->text()};
            for (int c = 0; c < shown.columnCount(); ++c) row << shown.item(r, c)->text();
            rows << row;
        }
        return rows;
    }
    // Makes a request and waits for its laboratory: a request the keeper
    // holds is shown at once, so the signal may come before the wait.
    template <typename Change> void requestAndWait(Change change) {
        QSignalSpy shown(&view(), &RulesView::laboratoryShown);
        change();
        if (shown.isEmpty() && !shown.wait(Patience))
            throw std::runtime_error("no laboratory shown");
        waitForLaboratory();
    }
    void chooseRule(int index) {
        requestAndWait([&] { find<QComboBox>(analysis(), "CBDecision").setCurrentIndex(index); });
    }
    // Types text into a share box and leaves it with Enter.
    void typeShare(const char* boxName, const QString& text) {
        QLineEdit& share = box(analysis(), boxName);
        type(share, text);
        QTest::keyClick(&share, Qt::Key_Return);
    }
    QJsonObject exportedRules() {
        QDir(folder.path()).mkdir(QStringLiteral("export"));
        messages.fileAnswer = folder.filePath(QStringLiteral("export"));
        activate(results());
        click(results(), "BExport");
        if (!WaitForReport(results())) throw std::runtime_error("Export did not end");
        if (!messages.errors.isEmpty())
            throw std::runtime_error(messages.errors.join('\n').toStdString());
        const std::string json =
            FileBytes(folder.filePath(QStringLiteral("export/") + AnalysisJsonName));
        // "rules" comes last, after the analyses the file always held: what
        // follows it up to the file's closing brace is its value alone.
        const std::string key = "\"rules\": ";
        const std::size_t rules = json.find(key);
        const std::size_t end = json.rfind('}');
        if (rules == std::string::npos || rules < json.find("\"robustness\": ") ||
            !QJsonDocument::fromJson(QByteArray::fromStdString(
                                         json.substr(rules + key.size(), end - rules - key.size())))
                 .isObject())
            throw std::runtime_error("\"rules\" is not the last field: " + json);
        return QJsonDocument::fromJson(QByteArray::fromStdString(json))
            .object()["rules"]
            .toObject();
    }
};

// Column c of a table read by RulesTabTest::table, below its header.
QStringList ColumnOf(const QList<QStringList>& rows, int c) {
    QStringList cells;
    for (qsizetype r = 1; r < rows.size(); ++r) cells << rows[r][c];
    return cells;
}

QStringList Booleans(const QJsonValue& array) {
    QStringList texts;
    for (const QJsonValue& value : array.toArray()) texts << (value.toBool() ? "T" : "F");
    return texts;
}

TEST_F(RulesTabTest, AltUOpensTheComparisonOfTheParadoxByName) {
    openRules(ParadoxCsv(), 3, 6);
    auto& tabs = find<QTabWidget>(analysis(), "AnalysisTabs");
    EXPECT_EQ(tabs.currentWidget(), &view());
    EXPECT_EQ(tabs.tabText(tabs.currentIndex()), QStringLiteral("R&ules"));

    const QStringList proposals{"Ring road",   "Night bus", "Swimming pool",
                                "Market hall", "Wind farm", "Library"};
    // The trading rules side by side, a column each.
    const QList<QStringList> outcomes = table("RulesOutcomes");
    ASSERT_EQ(outcomes.size(), 10);
    EXPECT_EQ(outcomes[0], (QStringList{"", "Sincere", "Program", "Pairwise", "Efficient"}));
    EXPECT_EQ(ColumnOf(outcomes, 0),
              (proposals + QStringList{"True total", "Worse off", "Trades"}));
    EXPECT_EQ(ColumnOf(outcomes, 1),
              (QStringList{"NO", "NO", "NO", "YES", "NO", "NO", "43", "none", "-"}));
    EXPECT_EQ(ColumnOf(outcomes, 3),
              (QStringList{"NO", "YES", "YES", "NO", "NO", "YES", "1", "every lobby", "3"}));
    EXPECT_EQ(ColumnOf(outcomes, 4),
              (QStringList{"NO", "NO", "NO", "YES", "YES", "NO", "43",
                           "Shopkeepers' union and Residents' association", "-"}));
    // The trades, by name, where their number is.
    const QString trades = find<QTableWidget>(analysis(), "RulesOutcomes").item(8, 2)->toolTip();
    EXPECT_TRUE(trades.startsWith(
        QStringLiteral("Residents' association votes with Shopkeepers' union on Library")))
        << trades.toStdString();

    EXPECT_TRUE(findings().contains(QStringLiteral(
        "The paradox of vote trading: every trade helped both its traders, yet every lobby ends "
        "worse off than under sincere voting.")))
        << findings().toStdString();
    EXPECT_TRUE(findings().startsWith(QStringLiteral("Deciding by majority.")));
    EXPECT_TRUE(findings().contains(QStringLiteral("1000 random orders")) ||
                findings().contains(QStringLiteral("All 1000 random orders")))
        << findings().toStdString();

    const QList<QStringList> lobbies = table("RulesLobbies");
    ASSERT_EQ(lobbies.size(), 4);
    EXPECT_EQ(lobbies[1].mid(0, 2), (QStringList{"Shopkeepers' union", "20"}));
    EXPECT_EQ(lobbies[2].mid(0, 2), (QStringList{"Residents' association", "14"}));
    EXPECT_EQ(lobbies[3].mid(0, 2), (QStringList{"Farmers' league", "9"}));
    // Equal weights: a third of the power each, by majority and by the rule.
    EXPECT_EQ(lobbies[0].mid(lobbies[0].size() - 4),
              (QStringList{"Banzhaf, this rule", "Shapley-Shubik, this rule", "Banzhaf, majority",
                           "Shapley-Shubik, majority"}));
    EXPECT_EQ(lobbies[1].mid(lobbies[1].size() - 4),
              (QStringList{"33.3%", "33.3%", "33.3%", "33.3%"}));

    // The chart: the true total of each trading rule, Sincere on top.
    QChart& chart = *find<QChartView>(analysis(), "RulesTotals").chart();
    QList<qreal> totals;
    for (QAbstractSeries* series : chart.series()) {
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) {
            const QBarSet& set = *bars->barSets().front();
            for (int k = 0; k < set.count(); ++k) totals.prepend(set.at(k));
        }
    }
    ASSERT_EQ(totals.size(), 5);
    EXPECT_EQ(totals[0], 43);
    EXPECT_EQ(totals[2], 1);
    EXPECT_EQ(totals[4], 43);
}

// Each control runs the laboratory again, and the report follows the rule shown.
TEST_F(RulesTabTest, TheControlsSetTheRuleAndTheOrders) {
    openRules(ParadoxCsv(), 3, 6);
    QLineEdit& lobbyShare = box(analysis(), "EdLobbyShare");
    QLineEdit& weightShare = box(analysis(), "EdWeightShare");
    EXPECT_FALSE(lobbyShare.isEnabled());
    EXPECT_FALSE(weightShare.isEnabled());

    chooseRule(1);
    EXPECT_FALSE(lobbyShare.isEnabled());
    EXPECT_TRUE(weightShare.isEnabled());
    EXPECT_TRUE(findings().startsWith(
        QStringLiteral("Deciding by a qualified majority of 2/3 of the weight.")))
        << findings().toStdString();
    // The program runs by majority only.
    EXPECT_EQ(table("RulesOutcomes").back()[2], QStringLiteral("runs only by majority"));

    requestAndWait([&] { typeShare("EdWeightShare", QStringLiteral("3/4")); });
    EXPECT_TRUE(findings().startsWith(
        QStringLiteral("Deciding by a qualified majority of 3/4 of the weight.")));

    chooseRule(2);
    EXPECT_TRUE(lobbyShare.isEnabled());
    EXPECT_TRUE(findings().startsWith(QStringLiteral(
        "Deciding by a double majority of 1/2 of the lobbies and 3/4 of the weight.")));

    auto& pages = find<QTabWidget>(analysis(), "RulesPages");
    const int ordersPage =
        pages.indexOf(find<QTableWidget>(analysis(), "RulesOrders").parentWidget());
    EXPECT_TRUE(pages.isTabEnabled(ordersPage));
    requestAndWait([&] { find<QSpinBox>(analysis(), "NBOrders").setValue(0); });
    EXPECT_FALSE(pages.isTabEnabled(ordersPage));
    EXPECT_FALSE(find<QProgressBar>(analysis(), "PBOrders").isVisible());
    EXPECT_TRUE(findings().contains(QStringLiteral("No random orders")));
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();

    // Export compares under the rule shown, with the laboratory already made.
    const QJsonObject rules = exportedRules();
    EXPECT_EQ(rules["decision"].toObject()["rule"].toString(), QStringLiteral("double"));
    EXPECT_EQ(rules["decision"].toObject()["weight"].toArray(), (QJsonArray{3, 4}));
    EXPECT_TRUE(rules["orders"].isNull());
}

struct BadShareCase : NamedCase {
    int rule;
    const char* box;
    const char* typed;
    const char* message;
};

class BadShareTest : public RulesTabTest, public ::testing::WithParamInterface<BadShareCase> {};

// The message names the box; what was typed stays; the laboratory shown stays
// the last one that could be read, until the share is mended.
TEST_P(BadShareTest, SaysWhichBoxAndKeepsWhatWasTyped) {
    const BadShareCase& bad = GetParam();
    openRules(ParadoxCsv(), 3, 6);
    chooseRule(bad.rule);
    const QString before = findings();
    QSignalSpy shown(&view(), &RulesView::laboratoryShown);
    typeShare(bad.box, QString::fromLatin1(bad.typed));
    EXPECT_TRUE(problem().startsWith(QString::fromLatin1(bad.message))) << problem().toStdString();
    EXPECT_TRUE(problem().endsWith(
        QStringLiteral("The comparison shown still decides %1")
            .arg(before.section(QStringLiteral("Deciding "), 1).section('\n', 0, 0))))
        << problem().toStdString();
    EXPECT_EQ(box(analysis(), bad.box).text(), QString::fromLatin1(bad.typed));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(findings(), before);

    requestAndWait([&] { typeShare(bad.box, QStringLiteral("1/1")); });
    EXPECT_TRUE(problem().isEmpty());
    EXPECT_TRUE(findings().contains(QStringLiteral("1/1"))) << findings().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Shares, BadShareTest,
    ::testing::Values(
        BadShareCase{{"NotDigits"},
                     1,
                     "EdWeightShare",
                     "2/x",
                     "Share of the weight: a share is written N/D in digits, D above 0 (such as "
                     "2/3), not \"2/x\"."},
        BadShareCase{{"BelowHalf"},
                     1,
                     "EdWeightShare",
                     "1/3",
                     "Share of the weight: the share 1/3 is not from 1/2 to 1."},
        BadShareCase{{"AboveOne"},
                     2,
                     "EdLobbyShare",
                     "3/2",
                     "Share of the lobbies: the share 3/2 is not from 1/2 to 1."},
        BadShareCase{{"ZeroDenominator"},
                     2,
                     "EdLobbyShare",
                     "1/0",
                     "Share of the lobbies: a share is written N/D in digits, D above 0"}),
    CaseName<BadShareCase>);

// With Live on, an edit of the grids is compared at once; a negative weight
// leaves the laboratory undefined, in words.
TEST_F(RulesTabTest, FollowsLiveIntoTheUndefinedCaseAndBack) {
    openRules(ParadoxCsv(), 3, 6);
    find<QCheckBox>(analysis(), "CBLive").click();
    activate(readEdit());
    editCell("SGWeights", 1, 1, QStringLiteral("-1"));
    const QString undefined = QStringLiteral(
        "The laboratory is not defined, since the weight of Shopkeepers' union is negative.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return findings().contains(undefined); }, Patience))
        << findings().toStdString();
    EXPECT_FALSE(find<QTabWidget>(analysis(), "RulesPages").isVisible());

    // Weight 2 for the Shopkeepers: sincere voting now also accepts Library
    // (8 x 2 against 6 + 9), and the table follows.
    editCell("SGWeights", 1, 1, QStringLiteral("2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !findings().contains(undefined); }, Patience));
    waitForLaboratory();
    EXPECT_TRUE(find<QTabWidget>(analysis(), "RulesPages").isVisible());
    EXPECT_EQ(ColumnOf(table("RulesOutcomes"), 1).mid(0, 6),
              (QStringList{"NO", "NO", "NO", "YES", "NO", "YES"}));
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
}

// A request for many random orders gives way to a newer one: only the newest is shown.
TEST_F(RulesTabTest, ANewerRequestSupersedesLongRandomOrders) {
    openRules(QStringLiteral(CONCORDIX_EXAMPLES_DIR "/town-council.csv"), 8, 10);
    auto& orders = find<QSpinBox>(analysis(), "NBOrders");
    QStringList shown;
    QObject::connect(&view(), &RulesView::laboratoryShown, &view(),
                     [&] { shown << findings().section('\n', 2); });
    orders.setValue(1'000'000);
    QCoreApplication::processEvents(); // the long request starts
    requestAndWait([&] { orders.setValue(10); });
    ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.front().contains(QStringLiteral("10 random orders")) ||
                shown.front().startsWith(QStringLiteral("All 10 random orders")))
        << shown.front().toStdString();
    EXPECT_EQ(find<QProgressBar>(analysis(), "PBOrders").maximum(), 10);
}

// Trading that raises the true total is not called the paradox; the Trades
// page tells each trade in words, and Tab reaches it by name.
TEST_F(RulesTabTest, TellsTheTownCouncilsTradingPlainlyAndEachTradeInWords) {
    openRules(QStringLiteral(CONCORDIX_EXAMPLES_DIR "/town-council.csv"), 8, 10);
    EXPECT_TRUE(findings().contains(QStringLiteral(
        "Trading helped the lobbies that traded and cost 3 others (Cyclists' club, Parents' "
        "association and Property developers); the true total rose from 146 to 158.")))
        << findings().toStdString();
    EXPECT_FALSE(findings().contains(QStringLiteral("paradox"))) << findings().toStdString();

    auto& pages = find<QTabWidget>(analysis(), "RulesPages");
    auto& trades = find<QPlainTextEdit>(analysis(), "RulesTrades");
    pages.setCurrentWidget(&trades);
    EXPECT_EQ(trades.toPlainText(),
              QStringLiteral("Trade 1: Shopkeepers' union gives way on Housing estate on the old "
                             "fairground, in exchange for the vote of Residents' association on "
                             "Underground car park. True satisfactions: Shopkeepers' union +8 and "
                             "Residents' association +6; Cyclists' club -16, Motorists' league "
                             "+16, Sports clubs +10, Environmental group +2, Parents' association "
                             "-6 and Property developers -8; Shopkeepers' union votes against its "
                             "own Housing estate on the old fairground."));
    EXPECT_TRUE(TabStops(find<QCheckBox>(analysis(), "CBLive"))
                    .contains(QStringLiteral("Pairwise trades in words")));
}

// On a screen of 1280 x 800 the bar of the random orders shows its words whole.
TEST_F(RulesTabTest, TheOrdersBarShowsItsWordsWholeAt1280By800) {
    openRules(ParadoxCsv(), 3, 6);
    analysis().resize(1280, 800);
    auto& bar = find<QProgressBar>(analysis(), "PBOrders");
    bar.setRange(0, 100000);
    bar.setValue(100000);
    QCoreApplication::processEvents();
    ASSERT_EQ(bar.text(), QStringLiteral("100000 of 100000 random orders"));
    EXPECT_GT(bar.width(), bar.fontMetrics().horizontalAdvance(bar.text()) + 40) << bar.width();
}

TEST_F(RulesTabTest, TheTradesPageTellsEveryTradeOfTheParadox) {
    openRules(ParadoxCsv(), 3, 6);
    const QStringList told =
        find<QPlainTextEdit>(analysis(), "RulesTrades").toPlainText().split(QStringLiteral("\n\n"));
    ASSERT_EQ(told.size(), 3) << told.join('|').toStdString();
    EXPECT_TRUE(told[2].startsWith(QStringLiteral(
        "Trade 3: Shopkeepers' union gives way on Swimming pool, in exchange for the vote of "
        "Farmers' league on Wind farm. True satisfactions: Shopkeepers' union +2 and Farmers' "
        "league +4; Residents' association -16")))
        << told[2].toStdString();
    EXPECT_TRUE(
        told[2].endsWith(QStringLiteral("Farmers' league votes against its own Wind farm.")));
}

// Every control has a name and Tab reaches it, the share boxes once their
// rule uses them. A combo box is read by its choice, its name by its label
// (a relation, on Linux); a tab bar by the page it shows.
TEST_F(RulesTabTest, TabReachesEveryControlByName) {
    openRules(ParadoxCsv(), 3, 6);
    chooseRule(2);
    const QStringList stops = TabStops(find<QCheckBox>(analysis(), "CBLive"));
    EXPECT_EQ(stops, (QStringList{"Live", "Rules", "Double majority", "Share of the lobbies",
                                  "Share of the weight", "Random orders", "Rules in words",
                                  "Outcomes", "Outcome of each trading rule",
                                  "True total under each trading rule", "Close"}));
    auto& decision = find<QComboBox>(analysis(), "CBDecision");
    EXPECT_EQ(decision.accessibleName(), QStringLiteral("Decision rule"));
    EXPECT_EQ(find<QLabel>(analysis(), "LDecision").buddy(), &decision);
    for (const char* name : {"RulesOrders", "RulesLobbies"})
        EXPECT_FALSE(find<QTableWidget>(analysis(), name).accessibleName().isEmpty()) << name;
    typeShare("EdWeightShare", QStringLiteral("2"));
    EXPECT_TRUE(TabStops(find<QCheckBox>(analysis(), "CBLive"))
                    .contains(QStringLiteral("Problem with the rule")));
}

// Export without the Analysis window compares by majority with 1000 random orders.
TEST_F(RulesTabTest, ExportWritesTheParadoxInAnalysisJson) {
    activate(mainWindow());
    openReadEdit(3, 6);
    readFile(ParadoxCsv());
    click(readEdit(), "Button1");
    click(readEdit(), "ButtRes");
    const QJsonObject rules = exportedRules();
    EXPECT_EQ(rules["decision"].toObject(), (QJsonObject{{"rule", "majority"}}));
    const QJsonObject pairwise = rules["outcomes"].toObject()["pairwise"].toObject();
    EXPECT_EQ(Booleans(pairwise["accepted"]), (QStringList{"F", "T", "T", "F", "F", "T"}));
    EXPECT_EQ(pairwise["total"].toInt(), 1);
    EXPECT_EQ(pairwise["true_satisfaction"].toArray(), (QJsonArray{4, 6, -9}));
    EXPECT_EQ(rules["paradox"].toObject()["every_lobby"].toBool(), true);
    EXPECT_EQ(rules["paradox"].toObject()["worse_off"].toArray(), (QJsonArray{1, 2, 3}));
    EXPECT_EQ(rules["orders"].toObject()["orders"].toInt(), 1000);
    EXPECT_EQ(rules["orders"].toObject()["seed"].toInt(), 1);
}

} // namespace
} // namespace concordix::testing
