#include "tests/windows/analysis_window_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>

#include <string>
#include <vector>

namespace concordix::testing {
namespace {

// With Live on, the results window shows a run of the data as they stand,
// made on a copy: the latest run, the satisfaction box and the progress bar stay.
TEST_F(AnalysisWindowTest, LiveRunsEveryEditWithoutMakingItTheLatestRun) {
    runAndShowResults(3, 2, ThreeLobbyFile);
    const SessionMark committed = mark();
    openAnalysis();
    find<QCheckBox>(analysis(), "CBLive").click();
    QSignalSpy shown(windows.analysisWindow(), &TAnalysis::analysisShown);
    messages.clear();
    activate(readEdit());
    // Weights 2, 2, 5: votes +5 and -5, and no exchange (see the read-and-edit window's test).
    editCell("SGWeights", 1, 3, QStringLiteral("5"));
    editCell("SGNeg", 1, 3, QStringLiteral("9"));
    const std::vector<std::string> noExchange{"|Proj 1|Proj 2|Satisfaction", "Lobby 1|8|-1|9",
                                              "Lobby 2|-1|8|-9", "Lobby 3|9|-2|11",
                                              "Accepted |YES|NO|Tot = 11"};
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Rows(grid(results(), "SG_Apres")) == noExchange; }, Patience))
        << Rows(grid(results(), "SG_Apres")).back();
    EXPECT_GE(shown.count(), 1);
    EXPECT_EQ(box(results(), "EdNbNeg").text(), QStringLiteral("0"));
    EXPECT_TRUE(find<QLabel>(results(), "LLive").isVisible());
    EXPECT_EQ(session.latestRun(), committed.run);
    EXPECT_EQ(box(readEdit(), "EdSat").text(), QStringLiteral("-10"));
    EXPECT_EQ(find<QProgressBar>(readEdit(), "ProgBar1").value(), 100);
    EXPECT_TRUE(messages.informed.isEmpty()) << messages.informed.join('\n').toStdString();
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    // The welfare of that run: nothing changed, nobody worse off.
    EXPECT_EQ(column("WelfareNumbers", 2), (QStringList{"0", "0", "0"}));

    // A cell that holds no integer yet is waited for: not marked, no message,
    // the last run still shown.
    StringGrid& opinions = grid(readEdit(), "SGNeg");
    clickCell(opinions, 1, 3);
    const qsizetype shownBefore = shown.count();
    type(box(readEdit(), "Fen1"), QStringLiteral("-"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return find<QLabel>(analysis(), "LSource").text().contains(QStringLiteral("waits"));
        },
        Patience));
    EXPECT_FALSE(opinions.isMarked(1, 3));
    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_EQ(shown.count(), shownBefore);
    EXPECT_EQ(Rows(grid(results(), "SG_Apres")), noExchange);

    // Undo, as any edit, runs again. The text typed over the 9 took that cell's
    // typing back to -2, so the first undo shows -2 again; the second takes
    // back the weight: the example again.
    QTest::keyClick(readEdit().focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(readEdit().focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(opinions.cell(1, 3), QStringLiteral("-2"));
    ASSERT_EQ(grid(readEdit(), "SGWeights").cell(1, 3), QStringLiteral("3"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return box(results(), "EdNbNeg").text() == QStringLiteral("10"); }, Patience));
    EXPECT_EQ(session.latestRun(), committed.run);

    // Live off: the results window shows the state's run again.
    activate(analysis());
    find<QCheckBox>(analysis(), "CBLive").click();
    EXPECT_FALSE(find<QLabel>(results(), "LLive").isVisible());
    EXPECT_EQ(Rows(grid(results(), "SG_Apres")).back(), "Accepted |YES|YES|Tot = 14");
}

// Each edit bumps what is wanted at once: the result of an older edit still
// under way when a newer one comes is never shown.
TEST_F(AnalysisWindowTest, ANewerEditSupersedesAnOlderOne) {
    runAndShowResults(8, 10, TownCouncilFile);
    openAnalysis();
    find<QCheckBox>(analysis(), "CBLive").click();
    activate(readEdit());
    StringGrid& weights = grid(readEdit(), "SGWeights");
    QStringList shownWeights;
    bool newerTyped = false;
    QStringList shownAfterNewer;
    const auto record = [&](const QString& weight) {
        shownWeights << weight;
        if (newerTyped) shownAfterNewer << weight;
    };
    QObject::connect(windows.analysisWindow(), &TAnalysis::analysisShown, &analysis(), [&] {
        record(QString::number(windows.resultsWindow().shownRecord().run.Weight[1]));
    });
    QObject::connect(&heatMap(), &QAbstractItemModel::modelReset, &analysis(),
                     [&] { record(heatMap().index(0, 10).data().toString()); });

    clickCell(weights, 1, 1);
    QLineEdit& valueBox = box(readEdit(), "Fen1");
    valueBox.selectAll();
    QTest::keyClicks(&valueBox, QStringLiteral("7"));
    QCoreApplication::processEvents(); // the older edit is read and its work starts
    QTest::keyClick(&valueBox, Qt::Key_Backspace);
    QTest::keyClicks(&valueBox, QStringLiteral("9"));
    newerTyped = true;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shownAfterNewer.count(QStringLiteral("9")) == 2; }, Patience))
        << shownWeights.join(' ').toStdString();
    waitUntilDone();
    EXPECT_EQ(shownAfterNewer, (QStringList{"9", "9"})) << shownWeights.join(' ').toStdString();
}

// A name typed into a header is part of the data Live runs, as Compute would commit it.
TEST_F(AnalysisWindowTest, LiveRunsTheNamesTheHeadersShow) {
    runAndShowResults(3, 2, ThreeLobbyFile);
    openAnalysis();
    find<QCheckBox>(analysis(), "CBLive").click();
    activate(readEdit());
    StringGrid& opinions = grid(readEdit(), "SGNeg");
    opinions.editHeader(0, 1);
    auto* editor = opinions.findChild<QLineEdit*>("SGNegHeaderEditor");
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Bakers"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return grid(results(), "SG_Avant").cell(0, 1) == QStringLiteral("Bakers"); },
        Patience))
        << grid(results(), "SG_Avant").cell(0, 1).toStdString();
    EXPECT_EQ(session.latestRun()->run.LobbyName[1], "") << "Live made no run the latest";
}

TEST_F(AnalysisWindowTest, LiveFollowsAFileReadIntoTheGrids) {
    runAndShowResults(3, 2, ThreeLobbyFile);
    openAnalysis();
    find<QCheckBox>(analysis(), "CBLive").click();
    activate(readEdit());
    editCell("SGWeights", 1, 3, QStringLiteral("5"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return find<QLabel>(results(), "LLive").isVisible(); }, Patience));
    // Nobody is opposed in this file (see the results window's test): no exchange.
    messages.saveAnswer = SaveAnswer::Discard; // the weight typed before
    readFile(writeFile(QStringLiteral("none.txt"), "5 -1 1\n-1 5 1\n0 0 0\n"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Rows(grid(results(), "SG_Avant"))[1] == "Lobby 1|5|-1|6"; }, Patience))
        << Rows(grid(results(), "SG_Avant"))[1];
    EXPECT_EQ(box(results(), "EdNbNeg").text(), QStringLiteral("0"));
}

TEST_F(AnalysisWindowTest, ClosingTheWindowEndsLive) {
    runAndShowResults(3, 2, ThreeLobbyFile);
    openAnalysis();
    auto& live = find<QCheckBox>(analysis(), "CBLive");
    live.click();
    activate(readEdit());
    editCell("SGWeights", 1, 3, QStringLiteral("5"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return find<QLabel>(results(), "LLive").isVisible(); }, Patience));
    activate(analysis());
    click(analysis(), "BClose");
    EXPECT_FALSE(analysis().isVisible());
    EXPECT_FALSE(live.isChecked());
    EXPECT_FALSE(find<QLabel>(results(), "LLive").isVisible());
    EXPECT_EQ(box(results(), "EdNbNeg").text(), QStringLiteral("10"));
}

} // namespace
} // namespace concordix::testing
