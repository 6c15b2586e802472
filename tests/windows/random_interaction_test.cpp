/*
 * Drives the program with a seeded stream of random clicks, typing and grid keys, and checks the
 * session and its latest run after each event. An event is now and then a whole scripted job,
 * otherwise one gesture on a window that is visible at that moment. Every choice draws from one
 * generator, so adding, removing or reordering a draw changes everything that follows for a given
 * seed. Saves made by button are read back and compared with the grids. Two tallies kept over the
 * whole run must end above zero, so a run that achieves nothing fails too.
 */
#include "tests/support/window_fixture.h"

#include "datafile/data_file.h"
#include "windows/common/window_parts.h"
#include "windows/grid/grid_input.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>

#include <cstdlib>
#include <iterator>
#include <random>
#include <variant>

namespace concordix::testing {
namespace {

// Thousands of random clicks and keystrokes across all four windows, as an
// impatient user would make them. Nothing may crash or escape a handler, the
// state must stay within its limits whatever was typed, some runs must make
// exchanges, and every file saved must read back to the values saved. Each
// row is a seed; set CONCORDIX_RANDOM_EVENTS for a longer run, and
// CONCORDIX_RANDOM_SEED for another seed in place of the fixed one.
class RandomInteractionTest : public WindowTest, public ::testing::WithParamInterface<int> {
  public:
    // Public and static because the list of seeds at the end calls it before any test object
    // exists. Text that is not a number gives 0: with CONCORDIX_RANDOM_EVENTS=abc the loop makes
    // no event and the closing checks fail.
    static int FromEnvironment(const char* name, int fallback) {
        const char* text = std::getenv(name);
        return text != nullptr ? std::atoi(text) : fallback;
    }

  protected:
    // An empty list gives null without using a draw, since the range 0 to size - 1 would be
    // backwards. Callers must test the result.
    template <typename T> T* pick(const QList<T*>& candidates) {
        if (candidates.isEmpty()) return nullptr;
        return candidates[std::uniform_int_distribution<qsizetype>(0,
                                                                   candidates.size() - 1)(random)];
    }

    // Gives 0 to bound - 1, so bound must be at least 1. Callers with a count that may be zero
    // raise it to 1 first.
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); }

    QList<QWidget*> visibleWindows() {
        QList<QWidget*> shown;
        for (QWidget* window : {&mainWindow(), &readEdit(), &typed(), &results()}) {
            if (window->isVisible()) shown << window;
        }
        return shown;
    }

    // Searches the window at all depths and keeps what a user could reach at this moment. It is
    // asked afresh for each event, because an earlier click may have hidden or disabled a control.
    template <typename Control> QList<Control*> usable(QWidget& window) {
        QList<Control*> controls;
        for (Control* control : window.findChildren<Control*>()) {
            if (control->isVisible() && control->isEnabled()) controls << control;
        }
        return controls;
    }

    QString randomText() {
        // Twelve equal chances, with several labels sharing a branch to make useful texts more
        // common: small numbers from -12 to 12 come up twice in twelve, and so do counts from 1 to
        // 4. The default branch is reached by 8 alone.
        switch (below(12)) {
        case 0:
        case 9:
            return QString::number(below(25) - 12);
        case 1:
            return QString::number(below(13)); // counts, now and then above the limits
        case 10:
        case 11:
            return QString::number(1 + below(4));
        case 2:
            // One more than the largest 32-bit signed integer, so a reader that keeps an int must
            // refuse it.
            return QStringLiteral("2147483648");
        case 3:
            return QString::number(
                std::uniform_int_distribution<int>(INT32_MIN, INT32_MAX)(random));
        case 4:
            return QStringLiteral("   ");
        case 5:
            return QStringLiteral("abc");
        case 6:
            // Between 120 and 319 nines, far beyond what any built-in integer type holds.
            return QString(120 + below(200), QLatin1Char('9'));
        case 7:
            // No key is sent for an empty text, so the field keeps what it had.
            return QString();
        default:
            return folder.filePath(below(3) == 0 ? QStringLiteral("saved.txt")
                                                 : QStringLiteral("data.txt"));
        }
    }

    // Now and then a user who knows what they want: a file read and computed
    // from a clean start, so that runs with exchanges happen among the noise.
    // No random text names that file, so no random save replaces it.
    void readAndCompute() {
        click(mainWindow(), "ButtReset");
        // Half the time the counts are 3 and 2. The other branch draws from 4 by 3 pairs and can
        // hit them as well, so they come up 13 times in 24.
        if (below(2) == 0) {
            confirmCounts(QStringLiteral("3"), QStringLiteral("2")); // the counts that trade
        } else {
            confirmCounts(QString::number(1 + below(4)), QString::number(1 + below(3)));
        }
        chooseItem(dataChoice(), 1);
        readFile(folder.filePath(QStringLiteral("trade.txt")));
        click(readEdit(), "Button1");
    }

    // Or one who types a table, commits it and saves it.
    void typeComputeAndSave() {
        typed().close();
        click(mainWindow(), "ButtReset");
        // Kept in variables because the same counts bound the loops that fill the grids.
        const int lobbies = 1 + below(4);
        const int proposals = 1 + below(3);
        confirmCounts(QString::number(lobbies), QString::number(proposals));
        chooseItem(dataChoice(), 0);
        for (int i = 1; i <= lobbies; ++i) {
            // The proposal comes first and the lobby second, as column and row, while the saved
            // table is indexed the other way round, opinion[i][j].
            for (int j = 1; j <= proposals; ++j) typeOpinion(j, i, QString::number(below(25) - 12));
        }
        for (int i = 1; i <= lobbies; ++i) typeWeight(i, QString::number(below(13)));
        click(typed(), "BBCompute");
        chooseItem(find<RadioGroup>(typed(), "RG1"), 0);
        // A name without a folder. It lands in the test's folder only because the test changes the
        // working folder before the first event.
        type(box(typed(), "FichSave"), QStringLiteral("saved.txt"));
        click(typed(), "BSave");
        checkSavedFile();
    }

    // After a click on Save: a file reported saved holds what the grids show.
    void checkSavedFile() {
        const QString shown = find<QLabel>(typed(), "LSaved").text();
        const QString savedPrefix = QStringLiteral("Saved in ");
        // A save that was refused is no failure here: without the prefix there is no file to
        // compare, and savesReadBack stays as it is.
        if (!shown.startsWith(savedPrefix)) return;
        const int lobbies = session.lobbyCount();
        const int proposals = session.proposalCount();
        const DataTable saved =
            ReadGrids({&grid(typed(), "InGrid1"), &grid(typed(), "SSGPoidsType")}, lobbies,
                      proposals)
                .table;
        // The path is taken from the label, so the file checked is the one the user was told
        // about. It goes through the program's own reader with the counts the grids were read
        // with.
        const ReadOutcome read =
            ReadDataFile(LocalPath(shown.mid(savedPrefix.size())), lobbies, proposals);
        const auto* file = std::get_if<FileTable>(&read);
        // A failed assertion returns from this helper only. The loop in the test body sees it
        // through HasFatalFailure and stops there.
        ASSERT_NE(file, nullptr) << shown.toStdString();
        const DataTable* back = &file->table;
        // Lobbies and proposals are counted from 1 in these tables.
        for (int i = 1; i <= lobbies; ++i) {
            ASSERT_EQ(back->weight[i], saved.weight[i]) << "weight of lobby " << i;
            for (int j = 1; j <= proposals; ++j) {
                ASSERT_EQ(back->opinion[i][j], saved.opinion[i][j])
                    << "opinion of lobby " << i << " on proposal " << j;
            }
        }
        // Reached only when every weight and opinion agreed.
        ++savesReadBack;
    }

    void act() {
        // About 1 event in 60 is this job and 1 in 120 of the rest is the next. Over 2500 events
        // that makes some 42 and 20, enough for the closing checks to count on.
        if (below(60) == 0) {
            readAndCompute();
            return;
        }
        if (below(120) == 0) {
            typeComputeAndSave();
            return;
        }
        QWidget* window = pick(visibleWindows());
        // Every window may have been closed by now. Showing the main one again lets the remaining
        // events do something.
        if (window == nullptr) {
            mainWindow().show();
            return;
        }
        switch (below(7)) {
        case 0: {
            QList<QPushButton*> buttons = usable<QPushButton>(*window);
            buttons.removeIf(
                [](QPushButton* b) { return b->objectName() == QStringLiteral("BFermer"); });
            if (QPushButton* button = pick(buttons)) {
                // Set before the click, which may ask for a file while it is being handled. One
                // time in three the answer is empty; otherwise it is a folder, which cannot be
                // read or written as a file.
                messages.fileAnswer = below(3) == 0 ? QString() : folder.path();
                QTest::mouseClick(button, Qt::LeftButton);
                // The button is used again after its own click, so no handler may delete it at
                // once.
                if (button->objectName() == QStringLiteral("BSave")) checkSavedFile();
            }
            break;
        }
        case 1:
            if (StringGrid* target = pick(usable<StringGrid>(*window))) {
                // A grid may have no columns or rows; raising the bound to 1 keeps the draw valid.
                const int column = below(std::max(target->columnCount(), 1));
                const int row = below(std::max(target->rowCount(), 1));
                // Cut to the part in view, so a cell that is scrolled away comes out empty and
                // gets no click, and a half-hidden one is clicked where it shows.
                const QRect cell =
                    target->cellRect(column, row).intersected(target->viewport()->rect());
                if (!cell.isEmpty()) {
                    QTest::mouseClick(target->viewport(),
                                      below(4) == 0 ? Qt::RightButton : Qt::LeftButton, {},
                                      cell.center());
                }
            }
            break;
        case 2:
            if (QLineEdit* edit = pick(usable<QLineEdit>(*window))) {
                if (!edit->isReadOnly()) {
                    const QString text = randomText();
                    // Selected first, so that the typed text replaces the old one. Three times in
                    // four no Return follows and the text is left as typed.
                    edit->selectAll();
                    QTest::keyClicks(edit, text);
                    if (below(4) == 0) QTest::keyClick(edit, Qt::Key_Return);
                }
            }
            break;
        case 3:
            if (RadioGroup* group = pick(usable<RadioGroup>(*window))) {
                QWidget* item = group->itemButton(below(2));
                // A point half the height in from the left edge, so 10, 10 for an item 20 high.
                // The middle of a wide item may lie past its text, where a click does nothing.
                QTest::mouseClick(item, Qt::LeftButton, {},
                                  QPoint(item->height() / 2, item->height() / 2));
            }
            break;
        case 4:
            if (QToolButton* arrow = pick(usable<QToolButton>(*window)))
                QTest::mouseClick(arrow, Qt::LeftButton);
            break;
        case 5:
            pressEditingKey(*window);
            break;
        default:
            window->activateWindow();
            // activateWindow only asks the window system, which may be slow or refuse; this makes
            // the window active for Qt straight away.
            QApplication::setActiveWindow(window);
            break;
        }
    }

    // A key of the grids' editing, undo or clipboard, pressed where the focus
    // is, or in a grid that takes the focus first; now and then a double-click.
    void pressEditingKey(QWidget& window) {
        // The child that has, or would get, the focus in this window. It may be null or hidden,
        // and then a grid is used instead.
        QWidget* target = window.focusWidget();
        if (below(3) == 0 || target == nullptr || !target->isVisible()) {
            StringGrid* grid = pick(usable<StringGrid>(window));
            if (grid == nullptr) return;
            grid->setFocus();
            target = grid;
            if (below(4) == 0) {
                // Starts from 1 to pass over the heading column and row: with 5 columns the draw
                // gives 1 to 4.
                const QRect cell = grid->cellRect(1 + below(std::max(grid->columnCount() - 1, 1)),
                                                  1 + below(std::max(grid->rowCount() - 1, 1)));
                if (!cell.isEmpty())
                    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                // The double-click is the whole event; no key follows it.
                return;
            }
        }
        static const QKeyCombination keys[] = {Qt::Key_Left,
                                               Qt::Key_Right,
                                               Qt::Key_Up,
                                               Qt::Key_Down,
                                               Qt::Key_Return,
                                               Qt::Key_Escape,
                                               Qt::Key_F2,
                                               Qt::Key_Tab,
                                               Qt::Key_5,
                                               Qt::Key_Minus,
                                               Qt::ControlModifier | Qt::Key_Z,
                                               Qt::ControlModifier | Qt::Key_Y,
                                               Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z,
                                               Qt::ControlModifier | Qt::Key_C,
                                               Qt::ControlModifier | Qt::Key_V};
        const QKeyCombination key = keys[below(std::size(keys))];
        // The clipboard is filled just before each paste, so the result does not depend on an
        // earlier copy or on other programs. The texts vary in shape: a block, one value, commas,
        // quotes with a blank line, and a row of eleven.
        if (key.key() == Qt::Key_V) {
            static const char* const copied[] = {"1\t2\r\n3\t4\r\n", "7", "x,y,z", "\"-3\"\n\n9",
                                                 "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11"};
            QApplication::clipboard()->setText(
                QString::fromLatin1(copied[below(std::size(copied))]));
        }
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }

    void checkInvariants(int event) {
        ASSERT_GE(session.lobbyCount(), 0) << "after event " << event;
        ASSERT_LE(session.lobbyCount(), MaxLobbies) << "after event " << event;
        ASSERT_GE(session.proposalCount(), 0) << "after event " << event;
        ASSERT_LE(session.proposalCount(), MaxProposals) << "after event " << event;
        for (const QString& error : messages.errors) ASSERT_FALSE(error.trimmed().isEmpty());
        // The checks below need a finished run; before the first one there is nothing to compare.
        if (!session.latestRun()) return;
        ASSERT_EQ(run().Log.count(), run().ExchangeCount) << "after event " << event;
        ASSERT_LE(run().Log.bestExchange, run().Log.count()) << "after event " << event;
        // The braces turn the count into an int for std::max, which needs two equal types, and
        // refuse to compile if that could lose digits.
        mostExchanges = std::max(mostExchanges, int{run().ExchangeCount});
    }

    int mostExchanges = 0;
    int savesReadBack = 0;

    // The seed is already set when the test object is built, so GetParam can be used here. Each
    // seed gets a new object and so a new generator. The cast is needed because braces do not
    // allow an int to become unsigned silently.
    std::mt19937 random{static_cast<std::mt19937::result_type>(GetParam())};
};

TEST_P(RandomInteractionTest, NoSequenceOfClicksAndKeystrokesBreaksTheProgram) {
    // Random texts become file names; relative ones must land in the test's own folder.
    const QString workingFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    // Runs on the early returns in the loop as well, so a failed seed does not leave the next test
    // in a folder that is about to go.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(workingFolder); });
    // Read with 3 lobbies and 2 proposals this trades; other counts read it differently.
    const QByteArray data = QByteArray(ThreeLobbyFile) + "  5  -6  1  2\r\n";
    writeFile(QStringLiteral("data.txt"), data);
    // The same data twice: random typing may name data.txt and save over it, while this copy stays
    // whole for readAndCompute.
    writeFile(QStringLiteral("trade.txt"), data);
    const int events = FromEnvironment("CONCORDIX_RANDOM_EVENTS", 2500);
    for (int event = 1; event <= events; ++event) {
        act();
        // Checked after both calls, because an assertion inside a helper does not end the test by
        // itself. Going on would bury the first failure under later ones.
        if (HasFatalFailure()) return;
        checkInvariants(event);
        if (HasFatalFailure()) return;
    }
    // The run must have reached the handlers that store, run and report, not just bounced off.
    EXPECT_FALSE(messages.errors.isEmpty());
    EXPECT_FALSE(messages.informed.isEmpty());
    EXPECT_GT(mostExchanges, 0) << "no run made an exchange";
    EXPECT_GT(savesReadBack, 0) << "no file was saved";
    // Goes into the test report, where a tally sinking towards zero can be seen before the checks
    // above fail.
    RecordProperty("most_exchanges_in_a_run", mostExchanges);
    RecordProperty("saves_read_back", savesReadBack);
}

// Four runs, of which the environment can replace only the first; seeds 1, 2 and 3 are always
// tried. The seed is read while the tests are being registered, so the variable must be set before
// the program starts.
INSTANTIATE_TEST_SUITE_P(
    Seeds, RandomInteractionTest,
    ::testing::Values(RandomInteractionTest::FromEnvironment("CONCORDIX_RANDOM_SEED", 20261215), 1,
                      2, 3));

} // namespace
} // namespace concordix::testing
