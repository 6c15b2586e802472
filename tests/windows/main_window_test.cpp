#include "tests/support/window_fixture.h"

#include "windows/analysis/analysis_window.h"
#include "windows/common/window_parts.h"

#include <QAbstractItemView>
#include <QChartView>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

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
                                 [](ConcordixWindows& w) -> QWidget& { return w.readEditWindow(); },
                                 QStringLiteral("READ and EDIT Data"),
                                 QSize(),
                                 false},
                      WindowLook{
                          {"Typed"},
                          [](ConcordixWindows& w) -> QWidget& { return w.typedDataWindow(); },
                          QStringLiteral("Type the DATA"),
                          QSize(953, 643),
                          false},
                      WindowLook{{"Results"},
                                 [](ConcordixWindows& w) -> QWidget& { return w.resultsWindow(); },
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
    // What the boxes show after OK; nullptr: what was typed.
    const char* shownLobbies = nullptr;
    const char* shownProposals = nullptr;
};

class CountTest : public WindowTest, public ::testing::WithParamInterface<CountCase> {};

// OK stores both counts, limited to 8 and 10, or neither; the boxes show a
// count that was cut at its limit, and otherwise keep what was typed.
TEST_P(CountTest, OkStoresLimitedCountsOrNothing) {
    const CountCase& count = GetParam();
    confirmCounts(QString::fromLatin1(count.lobbies), QString::fromLatin1(count.proposals));
    EXPECT_EQ(messages.informed, count.informed);
    ASSERT_EQ(messages.errors.size(), count.errorParts.isEmpty() ? 0 : 1);
    for (const QString& part : count.errorParts) {
        EXPECT_TRUE(messages.errors[0].contains(part))
            << messages.errors[0].toStdString() << " lacks " << part.toStdString();
    }
    EXPECT_EQ(session.lobbyCount(), count.storedLobbies);
    EXPECT_EQ(session.proposalCount(), count.storedProposals);
    EXPECT_EQ(box(mainWindow(), "NBLobbies").text(),
              QString::fromLatin1(count.shownLobbies ? count.shownLobbies : count.lobbies));
    EXPECT_EQ(box(mainWindow(), "NBProp").text(),
              QString::fromLatin1(count.shownProposals ? count.shownProposals : count.proposals));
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
                                10,
                                "8",
                                "10"},
                      CountCase{{"AtTheLimits"}, "8", "10", {}, {}, 8, 10},
                      // Only the count that was cut changes in its box.
                      CountCase{{"LobbiesCutProposalsAsTyped"},
                                "9",
                                " 03",
                                {QStringLiteral("No more than 8 Lobbies ! I rectify !")},
                                {},
                                8,
                                3,
                                "8"},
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
    session.setCounts(5, 7);
    mainWindow().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow()));
    EXPECT_EQ(box(mainWindow(), "NBLobbies").text(), QStringLiteral("5"));
    EXPECT_EQ(box(mainWindow(), "NBProp").text(), QStringLiteral("7"));

    QTest::mouseClick(find<UpDown>(mainWindow(), "BIncLob").upButton(), Qt::LeftButton);
    QTest::mouseClick(find<UpDown>(mainWindow(), "BIncProp").downButton(), Qt::LeftButton);
    EXPECT_EQ(box(mainWindow(), "NBLobbies").text(), QStringLiteral("6"));
    EXPECT_EQ(box(mainWindow(), "NBProp").text(), QStringLiteral("6"));
    EXPECT_EQ(session.lobbyCount(), 5);
    EXPECT_EQ(session.proposalCount(), 7);
}

TEST_F(MainWindowTest, ResetZeroesCountsBoxesSpinnersAndScoreOnly) {
    openReadEdit(3, 2);
    readFile(writeFile(QStringLiteral("three.txt"), ThreeLobbyFile));
    click(readEdit(), "Button1");
    ASSERT_EQ(box(readEdit(), "EdSat").text(), QStringLiteral("-10"));

    click(mainWindow(), "ButtReset");
    EXPECT_EQ(box(mainWindow(), "NBLobbies").text(), QStringLiteral("0"));
    EXPECT_EQ(box(mainWindow(), "NBProp").text(), QStringLiteral("0"));
    EXPECT_EQ(session.lobbyCount(), 0);
    EXPECT_EQ(session.proposalCount(), 0);
    EXPECT_TRUE(box(readEdit(), "EdSat").text().isEmpty());
    EXPECT_EQ(dataChoice().itemIndex(), -1);
    EXPECT_TRUE(dataChoice().isVisible());
    EXPECT_EQ(session.data().opinion[1][1], 8); // the data stay
    EXPECT_EQ(grid(readEdit(), "SGNeg").cell(1, 1), QStringLiteral("8"));

    // The spinners are back at 0, their lower end.
    QTest::mouseClick(find<UpDown>(mainWindow(), "BIncLob").downButton(), Qt::LeftButton);
    QTest::mouseClick(find<UpDown>(mainWindow(), "BIncProp").upButton(), Qt::LeftButton);
    EXPECT_EQ(box(mainWindow(), "NBLobbies").text(), QStringLiteral("0"));
    EXPECT_EQ(box(mainWindow(), "NBProp").text(), QStringLiteral("1"));
}

// The data source is chosen after OK only; coming back to the main window hides
// the choice again, and OK offers both choices anew, so that the window chosen
// before opens again.
TEST_F(MainWindowTest, DataChoiceIsOfferedAfterEachOkAndEitherChoiceOpensItsWindow) {
    EXPECT_FALSE(dataChoice().isVisible());
    openReadEdit(3, 2);
    click(readEdit(), "Button2");
    ASSERT_FALSE(readEdit().isVisible());

    activate(mainWindow());
    EXPECT_FALSE(dataChoice().isVisible());

    click(mainWindow(), "ButtOK");
    EXPECT_TRUE(dataChoice().isVisible());
    EXPECT_EQ(dataChoice().itemIndex(), -1);
    chooseItem(dataChoice(), 1);
    EXPECT_TRUE(readEdit().isVisible());
    chooseItem(dataChoice(), 0);
    EXPECT_TRUE(typed().isVisible());
}

// Typed data, Compute, See Results, close the results: the typed window opens
// again with what it held, by OK then TYPED.
TEST_F(MainWindowTest, TheTypedWindowOpensAgainWithItsDataAfterTheResults) {
    openTyped(3, 2);
    typeExample();
    click(typed(), "BBCompute");
    click(typed(), "ButtResults");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&results()));
    click(results(), "Button1");
    activate(mainWindow());
    click(mainWindow(), "ButtOK");
    chooseItem(dataChoice(), 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&typed()));
    EXPECT_EQ(grid(typed(), "InGrid1").cell(2, 2), QStringLiteral("8"));
    EXPECT_EQ(grid(typed(), "SSGPoidsType").cell(1, 3), QStringLiteral("3"));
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
    QSignalSpy activated(&windows.mainWindow, &Form::activated);
    activate(mainWindow());
    ASSERT_TRUE(activated.count() > 0 || activated.wait(5000));
    // Any activation still queued after the boxes is handled now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dataChoice().isVisible());
    EXPECT_EQ(session.lobbyCount(), 8);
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
        ClosingCase{{"ReadEdit"},
                    [](ConcordixWindows& w) -> QWidget& { return w.readEditWindow(); }},
        ClosingCase{{"Typed"}, [](ConcordixWindows& w) -> QWidget& { return w.typedDataWindow(); }},
        ClosingCase{{"Results"},
                    [](ConcordixWindows& w) -> QWidget& { return w.resultsWindow(); }}),
    CaseName<ClosingCase>);

TEST_F(MainWindowTest, CloseButtonClosesTheMainWindowAndSaysSo) {
    QSignalSpy closed(&windows.mainWindow, &TFPrinceps::closed);
    click(mainWindow(), "BFermer");
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(mainWindow().isVisible());
}

// The arrows step from the count typed in the box, within 0..100.
TEST_F(MainWindowTest, SpinnersStepFromTheTypedCount) {
    auto& lobbies = find<UpDown>(mainWindow(), "BIncLob");
    auto& proposals = find<UpDown>(mainWindow(), "BIncProp");
    type(box(mainWindow(), "NBLobbies"), QStringLiteral("5"));
    QTest::mouseClick(lobbies.upButton(), Qt::LeftButton);
    EXPECT_EQ(box(mainWindow(), "NBLobbies").text(), QStringLiteral("6"));

    type(box(mainWindow(), "NBProp"), QStringLiteral("150"));
    QTest::mouseClick(proposals.upButton(), Qt::LeftButton);
    EXPECT_EQ(box(mainWindow(), "NBProp").text(), QStringLiteral("100"));
    type(box(mainWindow(), "NBProp"), QStringLiteral("-4"));
    QTest::mouseClick(proposals.downButton(), Qt::LeftButton);
    EXPECT_EQ(box(mainWindow(), "NBProp").text(), QStringLiteral("0"));

    // A text that is not a count leaves the arrows where they were.
    type(box(mainWindow(), "NBLobbies"), QStringLiteral("abc"));
    QTest::mouseClick(lobbies.downButton(), Qt::LeftButton);
    EXPECT_EQ(box(mainWindow(), "NBLobbies").text(), QStringLiteral("5"));
}

TEST_F(MainWindowTest, EnterInACountBoxPressesOk) {
    type(box(mainWindow(), "NBLobbies"), QStringLiteral("3"));
    type(box(mainWindow(), "NBProp"), QStringLiteral("2"));
    QTest::keyClick(&box(mainWindow(), "NBProp"), Qt::Key_Return);
    EXPECT_EQ(session.lobbyCount(), 3);
    EXPECT_EQ(session.proposalCount(), 2);
    EXPECT_TRUE(dataChoice().isVisible());

    type(box(mainWindow(), "NBLobbies"), QStringLiteral("9"));
    QTest::keyClick(&box(mainWindow(), "NBLobbies"), Qt::Key_Enter);
    EXPECT_EQ(session.lobbyCount(), 8);
    EXPECT_EQ(messages.informed,
              QStringList{QStringLiteral("No more than 8 Lobbies ! I rectify !")});
}

// Bringing a window back from the task bar is not the program showing it:
// what the user typed stays.
TEST_F(MainWindowTest, RestoringAMinimisedWindowKeepsWhatWasTyped) {
    type(box(mainWindow(), "NBLobbies"), QStringLiteral("5"));
    click(mainWindow(), "ButtOK");
    mainWindow().showMinimized();
    mainWindow().showNormal();
    EXPECT_EQ(box(mainWindow(), "NBLobbies").text(), QStringLiteral("5"));
    EXPECT_EQ(dataChoice().isVisible(), true);

    openTyped(3, 2);
    typeExample();
    click(typed(), "BBCompute");
    typed().showMinimized();
    typed().showNormal();
    EXPECT_TRUE(find<QPushButton>(typed(), "BBCompute").isEnabled());
    EXPECT_TRUE(find<QPushButton>(typed(), "ButtResults").isEnabled());
    EXPECT_EQ(grid(typed(), "InGrid1").cell(1, 1), QStringLiteral("8"));
}

// A window of another program taking the focus, and giving it back, is not
// the user coming back from one of the program's windows.
TEST_F(MainWindowTest, ChoiceStaysOfferedAfterAnotherProgramHadTheFocus) {
    activate(mainWindow());
    confirmCounts(QStringLiteral("3"), QStringLiteral("2"));
    QWidget otherProgram;
    otherProgram.show();
    activate(otherProgram);
    activate(mainWindow());
    EXPECT_TRUE(dataChoice().isVisible());

    chooseItem(dataChoice(), 0);
    activate(typed());
    activate(mainWindow());
    EXPECT_FALSE(dataChoice().isVisible());
}

// The main window's controls in the order Tab reaches them, each with the
// name a screen reader says.
TEST_F(MainWindowTest, TabReachesEveryControlInOrderAndEachHasAName) {
    confirmCounts(QStringLiteral("3"), QStringLiteral("2"));
    const QStringList expected{QStringLiteral("Number of LOBBIES"),
                               QStringLiteral("Increase number of lobbies"),
                               QStringLiteral("Decrease number of lobbies"),
                               QStringLiteral("Number of PROPOSALS"),
                               QStringLiteral("Increase number of proposals"),
                               QStringLiteral("Decrease number of proposals"),
                               QStringLiteral("OK"),
                               QStringLiteral("TYPED "),
                               QStringLiteral("Reset"),
                               QStringLiteral("Close")};
    EXPECT_EQ(TabStops(box(mainWindow(), "NBLobbies")), expected);
    // Within the radio group the arrows move, as in every desktop program.
    QWidget* typedItem = dataChoice().itemButton(0);
    typedItem->setFocus(Qt::TabFocusReason);
    QTest::keyClick(typedItem, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), dataChoice().itemButton(1));
}

// Closing one of the program's own boxes is not coming back from another
// window, whichever window raised it.
TEST_F(ModalBoxTest, SeeResultsAndItsNoticesThenTheMainWindowHidesTheChoice) {
    openTyped(2, 2);
    // Weights 1 and 1, opinions (5, -1) and (-1, 5): no exchange, a notice each round.
    const char* opinions[2][2] = {{"5", "-1"}, {"-1", "5"}};
    for (int i = 1; i <= 2; ++i) {
        for (int j = 1; j <= 2; ++j) typeOpinion(j, i, QString::fromLatin1(opinions[i - 1][j - 1]));
        typeWeight(i, QStringLiteral("1"));
    }
    click(typed(), "BBCompute");
    click(typed(), "ButtResults");
    EXPECT_EQ(messages.activated, 5);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&results()));
    activate(mainWindow());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dataChoice().isVisible(); }, 5000));
}

struct FrameCase : NamedCase {
    QSize client;
    QPoint frameTopLeft;
    bool centre;
    QRect expected;
};

class FittedFrameTest : public ::testing::TestWithParam<FrameCase> {};

// A 1280 x 800 screen whose bottom 40 pixels hold a panel, and a frame of 1,
// 20, 1 and 5 pixels around the window.
TEST_P(FittedFrameTest, PutsTheWholeFrameInsideTheArea) {
    const FrameCase& row = GetParam();
    EXPECT_EQ(FittedFrame(QRect(0, 0, 1280, 760), QMargins(1, 20, 1, 5), row.client,
                          row.frameTopLeft, row.centre),
              row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FittedFrameTest,
    ::testing::Values(
        // 600 x 400 framed is 602 x 425; centred: (1280 - 602) / 2 = 339, (760 - 425) / 2 = 167.
        FrameCase{{"FitsCentred"}, {600, 400}, {0, 0}, true, {339, 167, 602, 425}},
        // The main window: 847 high does not fit, the frame takes 760 of which 25 frame.
        FrameCase{{"TooTallCentred"}, {1064, 847}, {0, 0}, true, {107, 0, 1066, 760}},
        FrameCase{{"PastTheRightEdge"}, {600, 400}, {900, 100}, false, {678, 100, 602, 425}},
        FrameCase{{"AboveTheTop"}, {600, 400}, {10, -24}, false, {10, 0, 602, 425}},
        FrameCase{{"LargerThanTheScreen"}, {2000, 900}, {50, 50}, false, {0, 0, 1280, 760}}),
    CaseName<FrameCase>);

// Each window as the program opens it lies entirely inside the screen's
// available area, frame included, at its given size or the largest that
// fits; every control can be brought into sight. Also run on 1280 x 800 and
// 1366 x 768 screens (CONCORDIX_TEST_SCREEN).
struct FitCase : NamedCase {
    QWidget& (*pick)(ConcordixWindows&);
    QSize given;
    bool centred;
};

class WindowFitTest : public WindowTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(WindowFitTest, OpensInsideTheScreenWithEveryControlReachable) {
    const FitCase& fit = GetParam();
    runAndShowResults(8, 10, TownCouncilFile);
    activate(mainWindow());
    openTyped(8, 10);
    QWidget& window = fit.pick(windows);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect area = window.screen()->availableGeometry();
    // The window is placed once the desktop has told its frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(window.frameGeometry()); }, 5000));
    const QMargins frame = window.windowHandle()->frameMargins();
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << "frame at " << window.frameGeometry().x() << ", " << window.frameGeometry().y()
        << " size " << window.frameGeometry().width() << " x " << window.frameGeometry().height();
    if (fit.given.isValid()) {
        EXPECT_EQ(window.size(), fit.given.boundedTo(area.size().shrunkBy(frame)));
    }
    if (fit.centred) {
        const QPoint offCentre = window.frameGeometry().center() - area.center();
        EXPECT_LE(offCentre.manhattanLength(), 2);
    }

    QList<QWidget*> controls;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (control->isVisible() &&
            (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
             qobject_cast<QAbstractItemView*>(control) || qobject_cast<QChartView*>(control)))
            controls << control;
    }
    ASSERT_FALSE(controls.isEmpty());
    for (QWidget* control : controls) {
        QScrollArea* scroll = nullptr;
        for (QWidget* up = control->parentWidget(); up != nullptr && scroll == nullptr;
             up = up->parentWidget())
            scroll = qobject_cast<QScrollArea*>(up);
        if (scroll != nullptr && scroll->widget()->isAncestorOf(control))
            scroll->ensureWidgetVisible(control, 0, 0);
        const QRect shown(control->mapTo(&window, QPoint(0, 0)), control->size());
        const bool large = qobject_cast<QAbstractButton*>(control) == nullptr &&
                           qobject_cast<QLineEdit*>(control) == nullptr;
        EXPECT_TRUE(large ? window.rect().intersects(shown) : window.rect().contains(shown))
            << control->objectName().toStdString() << " " << control->metaObject()->className()
            << " cannot be brought into sight";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowFitTest,
    ::testing::Values(FitCase{{"Main"},
                              [](ConcordixWindows& w) -> QWidget& { return w.mainWindow; },
                              QSize(1064, 847),
                              true},
                      FitCase{{"ReadEdit"},
                              [](ConcordixWindows& w) -> QWidget& { return w.readEditWindow(); },
                              QSize(),
                              false},
                      FitCase{{"Typed"},
                              [](ConcordixWindows& w) -> QWidget& { return w.typedDataWindow(); },
                              QSize(953, 643),
                              false},
                      FitCase{{"Results"},
                              [](ConcordixWindows& w) -> QWidget& { return w.resultsWindow(); },
                              QSize(1245, 881),
                              true},
                      FitCase{{"Analysis"},
                              [](ConcordixWindows& w) -> QWidget& { return w.openAnalysis(); },
                              QSize(1120, 790),
                              false},
                      FitCase{{"Help"},
                              [](ConcordixWindows& w) -> QWidget& {
                                  w.openHelp(QStringLiteral("contents"));
                                  return w.helpWindow();
                              },
                              QSize(960, 720),
                              false}),
    CaseName<FitCase>);

} // namespace
} // namespace concordix::testing
