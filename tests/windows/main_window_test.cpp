#include "window_fixture.h"

#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

namespace concordix::testing {
namespace {

using MainWindowTest = WindowTest;

struct WindowLook : NamedCase {
    QWidget& (*pick)(ConcordixWindows&);
    QString title;
    QSize size; // invalid: not fixed (the read-and-edit window opens maximised)
    bool visibleAtStart;
};

class StartUpTest : public WindowTest, public ::testing::WithParamInterface<WindowLook> {};

TEST_P(StartUpTest, OnlyTheMainWindowShowsAndEachHasItsTitleAndSize) {
    const WindowLook& look = GetParam();
    QWidget& window = look.pick(windows);
    EXPECT_EQ(window.windowTitle(), look.title);
    if (look.size.isValid()) {
        EXPECT_EQ(window.size(), look.size);
    }
    EXPECT_EQ(window.isVisible(), look.visibleAtStart);
    int visibleWindows = 0;
    for (const QWidget* topLevel : QApplication::topLevelWidgets())
        visibleWindows += topLevel->isVisible() ? 1 : 0;
    EXPECT_EQ(visibleWindows, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, StartUpTest,
    ::testing::Values(WindowLook{{"Main"},
                                 [](ConcordixWindows& w) -> QWidget& { return w.mainWindow; },
                                 QStringLiteral("FPrinceps"),
                                 QSize(1064, 847),
                                 true},
                      WindowLook{{"ReadEdit"},
                                 [](ConcordixWindows& w) -> QWidget& { return w.readEditWindow; },
                                 QStringLiteral("READ and EDIT Data"),
                                 QSize(),
                                 false},
                      WindowLook{{"Typed"},
                                 [](ConcordixWindows& w) -> QWidget& { return w.typedDataWindow; },
                                 QStringLiteral("Type the DATA"),
                                 QSize(953, 643),
                                 false},
                      WindowLook{{"Results"},
                                 [](ConcordixWindows& w) -> QWidget& { return w.resultsWindow; },
                                 QStringLiteral("Result_2"),
                                 QSize(1245, 881),
                                 false}),
    CaseName<WindowLook>);

struct CountCase : NamedCase {
    const char* lobbies;
    const char* proposals;
    QStringList informed;
    QStringList errorParts; // empty: no error
    int storedLobbies;
    int storedProposals;
};

class CountTest : public WindowTest, public ::testing::WithParamInterface<CountCase> {};

// OK stores both counts, limited to 8 and 10, or neither; the boxes keep what was typed.
TEST_P(CountTest, OkStoresLimitedCountsOrNothing) {
    const CountCase& count = GetParam();
    confirmCounts(QString::fromLatin1(count.lobbies), QString::fromLatin1(count.proposals));
    EXPECT_EQ(messages.informed, count.informed);
    ASSERT_EQ(messages.errors.size(), count.errorParts.isEmpty() ? 0 : 1);
    for (const QString& part : count.errorParts) {
        EXPECT_TRUE(messages.errors[0].contains(part))
            << messages.errors[0].toStdString() << " lacks " << part.toStdString();
    }
    EXPECT_EQ(state.LobbyCount, count.storedLobbies);
    EXPECT_EQ(state.ProposalCount, count.storedProposals);
    EXPECT_EQ(box(mainWindow(), "NBLobbies").text(), QString::fromLatin1(count.lobbies));
    EXPECT_EQ(box(mainWindow(), "NBProp").text(), QString::fromLatin1(count.proposals));
    EXPECT_EQ(dataChoice().isVisible(), count.errorParts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Counts, CountTest,
    ::testing::Values(CountCase{{"AboveBothLimits"},
                                "9",
                                "12",
                                {QStringLiteral("No more than 10 Projects ! I rectify !"),
                                 QStringLiteral("No more than 8 Lobbies ! I rectify !")},
                                {},
                                8,
                                10},
                      CountCase{{"AtTheLimits"}, "8", "10", {}, {}, 8, 10},
                      // The proposals are valid in the failing rows: they must not be stored alone.
                      CountCase{{"LobbiesNotAnInteger"},
                                "3x",
                                "4",
                                {},
                                {QStringLiteral("LOBBIES"), QStringLiteral("\"3x\"")},
                                0,
                                0},
                      CountCase{{"ProposalsEmpty"},
                                "3",
                                "",
                                {},
                                {QStringLiteral("PROPOSALS"), QStringLiteral("\"\"")},
                                0,
                                0},
                      CountCase{{"NegativeLobbies"},
                                "-1",
                                "4",
                                {},
                                {QStringLiteral("LOBBIES"), QStringLiteral("-1")},
                                0,
                                0}),
    CaseName<CountCase>);

TEST_F(MainWindowTest, SpinnersStartAtTheStoredCountsAndOnlySetTheBoxes) {
    mainWindow().hide();
    state.LobbyCount = 5;
    state.ProposalCount = 7;
    mainWindow().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow()));
    EXPECT_EQ(box(mainWindow(), "NBLobbies").text(), QStringLiteral("5"));
    EXPECT_EQ(box(mainWindow(), "NBProp").text(), QStringLiteral("7"));

    QTest::mouseClick(find<UpDown>(mainWindow(), "BIncLob").upButton(), Qt::LeftButton);
    QTest::mouseClick(find<UpDown>(mainWindow(), "BIncProp").downButton(), Qt::LeftButton);
    EXPECT_EQ(box(mainWindow(), "NBLobbies").text(), QStringLiteral("6"));
    EXPECT_EQ(box(mainWindow(), "NBProp").text(), QStringLiteral("6"));
    EXPECT_EQ(state.LobbyCount, 5);
    EXPECT_EQ(state.ProposalCount, 7);
}

TEST_F(MainWindowTest, ResetZeroesCountsBoxesSpinnersAndScoreOnly) {
    openReadEdit(3, 2);
    readFile(writeFile(QStringLiteral("three.txt"), ThreeLobbyFile));
    click(readEdit(), "Button1");
    ASSERT_EQ(box(readEdit(), "EdSat").text(), QStringLiteral("-10"));

    click(mainWindow(), "ButtReset");
    EXPECT_EQ(box(mainWindow(), "NBLobbies").text(), QStringLiteral("0"));
    EXPECT_EQ(box(mainWindow(), "NBProp").text(), QStringLiteral("0"));
    EXPECT_EQ(state.LobbyCount, 0);
    EXPECT_EQ(state.ProposalCount, 0);
    EXPECT_TRUE(box(readEdit(), "EdSat").text().isEmpty());
    EXPECT_EQ(dataChoice().itemIndex(), -1);
    EXPECT_TRUE(dataChoice().isVisible());
    EXPECT_EQ(state.Opinion[1][1], 8); // the data stay
    EXPECT_EQ(grid(readEdit(), "SGNeg").cell(1, 1), QStringLiteral("8"));

    // The spinners are back at 0, their lower end.
    QTest::mouseClick(find<UpDown>(mainWindow(), "BIncLob").downButton(), Qt::LeftButton);
    QTest::mouseClick(find<UpDown>(mainWindow(), "BIncProp").upButton(), Qt::LeftButton);
    EXPECT_EQ(box(mainWindow(), "NBLobbies").text(), QStringLiteral("0"));
    EXPECT_EQ(box(mainWindow(), "NBProp").text(), QStringLiteral("1"));
}

// The data source is chosen after OK only; coming back to the main window hides
// the choice again, and reselecting the same item opens nothing.
TEST_F(MainWindowTest, DataChoiceIsOfferedAfterEachOkAndOpensOnAChange) {
    EXPECT_FALSE(dataChoice().isVisible());
    openReadEdit(3, 2);
    click(readEdit(), "Button2");
    ASSERT_FALSE(readEdit().isVisible());

    activate(mainWindow());
    EXPECT_FALSE(dataChoice().isVisible());
    EXPECT_EQ(dataChoice().itemIndex(), 1);

    click(mainWindow(), "ButtOK");
    EXPECT_TRUE(dataChoice().isVisible());
    chooseItem(dataChoice(), 1);
    EXPECT_FALSE(readEdit().isVisible());
    chooseItem(dataChoice(), 0);
    EXPECT_TRUE(typed().isVisible());
    EXPECT_FALSE(readEdit().isVisible());
}

// The program's real boxes: modal windows that take the focus from the main
// window while they are open. Each closes itself once it has become active.
class ModalBoxes : public RecordedMessages {
  public:
    void inform(const QString& text) override {
        RecordedMessages::inform(text);
        QMessageBox box(QMessageBox::Information, QStringLiteral("Concordix"), text,
                        QMessageBox::Ok, QApplication::activeWindow());
        QTimer closer;
        int ticks = 0;
        QObject::connect(&closer, &QTimer::timeout, &box, [&] {
            if (box.isActiveWindow()) {
                ++activated;
                box.accept();
            } else if (++ticks > 200) {
                box.reject();
            }
        });
        closer.start(10);
        box.exec();
    }
    int activated = 0;
};

using ModalBoxTest = BasicWindowTest<ModalBoxes>;

// Closing a message box gives the focus back to the main window; that is not
// the user coming back to it, so the choice stays offered.
TEST_F(ModalBoxTest, ChoiceStaysOfferedAfterTheLimitMessagesAreClosed) {
    activate(mainWindow());
    confirmCounts(QStringLiteral("9"), QStringLiteral("12"));
    ASSERT_EQ(messages.activated, 2); // both boxes really took the focus
    activate(mainWindow());
    QTest::qWait(50); // any activation still queued after the boxes arrives now
    EXPECT_TRUE(dataChoice().isVisible());
    EXPECT_EQ(state.LobbyCount, 8);
}

struct ClosingCase : NamedCase {
    QWidget& (*pick)(ConcordixWindows&);
};

class ClosingTest : public WindowTest, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingTest, ClosingAnotherWindowOnlyHidesIt) {
    QSignalSpy mainClosed(&windows.mainWindow, &TFPrinceps::closed);
    QWidget& window = GetParam().pick(windows);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPointer<QWidget> alive(&window);

    EXPECT_TRUE(window.close());

    EXPECT_FALSE(alive.isNull());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(mainWindow().isVisible());
    EXPECT_EQ(mainClosed.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ClosingTest,
    ::testing::Values(
        ClosingCase{{"ReadEdit"}, [](ConcordixWindows& w) -> QWidget& { return w.readEditWindow; }},
        ClosingCase{{"Typed"}, [](ConcordixWindows& w) -> QWidget& { return w.typedDataWindow; }},
        ClosingCase{{"Results"}, [](ConcordixWindows& w) -> QWidget& { return w.resultsWindow; }}),
    CaseName<ClosingCase>);

TEST_F(MainWindowTest, CloseButtonClosesTheMainWindowAndSaysSo) {
    QSignalSpy closed(&windows.mainWindow, &TFPrinceps::closed);
    click(mainWindow(), "BFermer");
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(mainWindow().isVisible());
}

} // namespace
} // namespace concordix::testing
