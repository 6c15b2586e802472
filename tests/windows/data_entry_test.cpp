#include "tests/support/window_fixture.h"

#include "windows/data/typed_data_window.h"

#include <QAccessible>
#include <QClipboard>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>

namespace concordix::testing {
namespace {

using Table = std::vector<std::string>;

// The three-lobby example with lobby 1 weighing 8, so that both grids hold an 8.
const char* const EightsFile = "  8  -1  8\r\n  -1  8  2\r\n  -2  -2  3\r\n";

enum class Window { ReadEdit, Typed };

// A case run in each data window.
struct WindowCase : NamedCase {
    Window window;
};

// Both data windows, open on the example with an 8 in (1, 1) of each grid.
class DataWindowTest : public WindowTest {
  protected:
    void openWithEights(Window which) {
        m_window = which;
        if (which == Window::ReadEdit) {
            openReadEdit(3, 2);
            readFile(writeFile(QStringLiteral("eights.txt"), EightsFile));
        } else {
            openTyped(3, 2);
            typeExample();
            typeWeight(1, QStringLiteral("8"));
        }
        activate(window());
    }
    QWidget& window() { return m_window == Window::ReadEdit ? readEdit() : typed(); }
    StringGrid& opinions() {
        return grid(window(), m_window == Window::ReadEdit ? "SGNeg" : "InGrid1");
    }
    StringGrid& weights() {
        return grid(window(), m_window == Window::ReadEdit ? "SGWeights" : "SSGPoidsType");
    }
    QLineEdit& opinionBox() {
        return box(window(), m_window == Window::ReadEdit ? "Fen1" : "DatEdit");
    }
    QLineEdit& weightBox() { return box(window(), "Fen1"); }
    void compute() { click(window(), m_window == Window::ReadEdit ? "Button1" : "BBCompute"); }
    // Keys go where the keyboard focus is, as a user's do.
    void keys(const QString& text) { QTest::keyClicks(window().focusWidget(), text); }
    void key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(window().focusWidget(), Qt::Key(key), modifiers);
    }

  private:
    Window m_window = Window::ReadEdit;
};

struct ClickedCellCase : NamedCase {
    Window window;
    bool weights; // the weights grid, else the opinion grid
};

class ClickedCellTest : public DataWindowTest,
                        public ::testing::WithParamInterface<ClickedCellCase> {};

// A click on a cell that holds 8, after a click in the other grid, then 9
// typed: the clicked cell holds 9, and nothing else changed.
TEST_P(ClickedCellTest, TypingReplacesTheValueOfExactlyTheClickedCell) {
    const ClickedCellCase& clicked = GetParam();
    openWithEights(clicked.window);
    StringGrid& target = clicked.weights ? weights() : opinions();
    StringGrid& other = clicked.weights ? opinions() : weights();
    QLineEdit& expectedBox = clicked.weights ? weightBox() : opinionBox();
    clickCell(other, 1, 2);
    Table otherBefore = Rows(other);
    Table targetExpected = Rows(target);
    targetExpected[1] = "Lobby 1|9" + targetExpected[1].substr(std::string("Lobby 1|8").size());

    clickCell(target, 1, 1);
    ASSERT_EQ(window().focusWidget(), &expectedBox);
    EXPECT_EQ(expectedBox.selectedText(), QStringLiteral("8"));
    keys(QStringLiteral("9"));

    EXPECT_EQ(Rows(target), targetExpected);
    EXPECT_EQ(Rows(other), otherBefore);
    EXPECT_EQ(expectedBox.text(), QStringLiteral("9"));
}

INSTANTIATE_TEST_SUITE_P(
    DataWindows, ClickedCellTest,
    ::testing::Values(ClickedCellCase{{"ReadEditOpinion"}, Window::ReadEdit, false},
                      ClickedCellCase{{"ReadEditWeight"}, Window::ReadEdit, true},
                      ClickedCellCase{{"TypedOpinion"}, Window::Typed, false},
                      ClickedCellCase{{"TypedWeight"}, Window::Typed, true}),
    CaseName<ClickedCellCase>);

using ReadEditEntryTest = DataWindowTest;

// Enter in the value box keeps what was typed and goes on to the next cell:
// right, then the first cell of the next row, and it stays on the last cell.
TEST_F(ReadEditEntryTest, EnterInTheValueBoxCommitsAndMovesOn) {
    openWithEights(Window::ReadEdit);
    const SessionMark before = mark();
    clickCell(opinions(), 2, 1);
    keys(QStringLiteral("5"));
    key(Qt::Key_Return);
    EXPECT_EQ(opinions().currentCell(), QPoint(1, 2));
    EXPECT_EQ(opinionBox().text(), QStringLiteral("-1"));
    keys(QStringLiteral("6"));
    key(Qt::Key_Return);
    EXPECT_EQ(opinions().currentCell(), QPoint(2, 2));
    clickCell(opinions(), 2, 3);
    key(Qt::Key_Return);
    EXPECT_EQ(opinions().currentCell(), QPoint(2, 3));

    EXPECT_EQ(Rows(opinions()),
              (Table{"|Proj 1|Proj 2", "Lobby 1|8|5", "Lobby 2|6|8", "Lobby 3|-2|-2"}));
    EXPECT_TRUE(messages.asked.isEmpty()) << messages.asked.join('\n').toStdString();
    EXPECT_TRUE(SameSession(before, session)); // nothing read again, nothing run
}

TEST_F(ReadEditEntryTest, ReadingOverUnsavedDataAsksFirst) {
    openWithEights(Window::ReadEdit);
    const QString path = box(readEdit(), "FileName").text();
    editCell("SGNeg", 1, 1, QStringLiteral("5"));

    messages.saveAnswer = SaveAnswer::Cancel;
    click(readEdit(), "Buttread");
    EXPECT_EQ(messages.askedToSave, QStringList{"eights.txt"});
    EXPECT_EQ(opinions().cell(1, 1), QStringLiteral("5"));
    QTest::keyClick(&box(readEdit(), "FileName"), Qt::Key_Return);
    EXPECT_EQ(messages.askedToSave.size(), 2);
    EXPECT_EQ(opinions().cell(1, 1), QStringLiteral("5"));

    // A file chosen to read over the edits that the user keeps is not read, nor shown.
    messages.fileAnswer = writeFile(QStringLiteral("other.txt"), ThreeLobbyFile);
    click(readEdit(), "BBrowse");
    EXPECT_EQ(messages.askedToSave.size(), 3);
    EXPECT_EQ(box(readEdit(), "FileName").text(), path);

    messages.saveAnswer = SaveAnswer::Discard;
    click(readEdit(), "Buttread");
    EXPECT_EQ(messages.askedToSave.size(), 4);
    EXPECT_EQ(opinions().cell(1, 1), QStringLiteral("8"));

    // Edits that were undone are not asked about; data a run used but no file holds are.
    editCell("SGWeights", 1, 1, QStringLiteral("4"));
    key(Qt::Key_Z, Qt::ControlModifier);
    click(readEdit(), "Buttread");
    EXPECT_EQ(messages.askedToSave.size(), 4);
    editCell("SGNeg", 1, 1, QStringLiteral("4"));
    click(readEdit(), "Button1");
    click(readEdit(), "Buttread");
    EXPECT_EQ(messages.askedToSave.size(), 5);
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
}

class NarrowedValuesTest : public DataWindowTest,
                           public ::testing::WithParamInterface<WindowCase> {};

// Values the state keeps as other numbers are marked, not as errors, and
// counted under the grids; the marks follow the values as they are edited.
TEST_P(NarrowedValuesTest, AreMarkedWithWhatTheyCountAsAndCounted) {
    const bool readEditWindow = GetParam().window == Window::ReadEdit;
    if (readEditWindow) {
        openReadEdit(1, 2);
        readFile(writeFile(QStringLiteral("wide.txt"), "  70000  300  200\r\n"));
    } else {
        openTyped(1, 2);
        typeOpinion(1, 1, QStringLiteral("70000"));
        typeOpinion(2, 1, QStringLiteral("300"));
        typeWeight(1, QStringLiteral("200"));
        click(typed(), "BBCompute");
    }
    QWidget& window = readEditWindow ? readEdit() : typed();
    StringGrid& opinionGrid = grid(window, readEditWindow ? "SGNeg" : "InGrid1");
    StringGrid& weightGrid = grid(window, readEditWindow ? "SGWeights" : "SSGPoidsType");
    const QLabel& line = find<QLabel>(window, "LNarrowed");
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    // 70000 - 65536 = 4464 at 16 bits; 300 fits 16 bits; 200 - 256 = -56 at 8 bits.
    EXPECT_EQ(nextRun().Opinion[1][1], 4464);
    EXPECT_EQ(nextRun().Weight[1], -56);
    EXPECT_TRUE(opinionGrid.narrowedNote(1, 1).contains(QStringLiteral("4464")));
    EXPECT_TRUE(opinionGrid.narrowedNote(2, 1).isEmpty());
    EXPECT_TRUE(weightGrid.narrowedNote(1, 1).contains(QStringLiteral("-56")));
    EXPECT_FALSE(opinionGrid.isMarked(1, 1)); // not the error mark
    EXPECT_NE(opinionGrid.cellFill(1, 1), opinionGrid.cellFill(2, 1));
    EXPECT_TRUE(line.text().startsWith(QStringLiteral("2 values are narrowed")))
        << line.text().toStdString();

    if (readEditWindow) {
        editCell("SGWeights", 1, 1, QStringLiteral("5"));
    } else {
        typeWeight(1, QStringLiteral("5"));
    }
    EXPECT_TRUE(weightGrid.narrowedNote(1, 1).isEmpty());
    EXPECT_TRUE(line.text().startsWith(QStringLiteral("1 value is narrowed")))
        << line.text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(DataWindows, NarrowedValuesTest,
                         ::testing::Values(WindowCase{{"ReadEdit"}, Window::ReadEdit},
                                           WindowCase{{"Typed"}, Window::Typed}),
                         CaseName<WindowCase>);

struct SaveAsCase : NamedCase {
    const char* chosen;   // the file chosen in the dialog; "" cancels it
    const char* badValue; // typed into opinion (2, 1) first; nullptr: none
    bool saved;
    QStringList errorParts;
};

class SaveAsTest : public DataWindowTest, public ::testing::WithParamInterface<SaveAsCase> {};

// Save As writes what the grids show, under the rules of the typed window's
// Save; a refused or cancelled save writes nothing and keeps the edits unused.
TEST_P(SaveAsTest, WritesWhatTheGridsShowOrNothing) {
    const SaveAsCase& saveAs = GetParam();
    openWithEights(Window::ReadEdit);
    const QString readPath = box(readEdit(), "FileName").text();
    writeFile(QStringLiteral("old.txt"), "  1  1  1\r\n");
    editCell("SGNeg", 1, 1, QStringLiteral("5"));
    if (saveAs.badValue != nullptr) editCell("SGNeg", 2, 1, QString::fromLatin1(saveAs.badValue));
    const SessionMark before = mark();
    const QString chosen =
        *saveAs.chosen != '\0' ? folder.filePath(QString::fromLatin1(saveAs.chosen)) : QString();
    messages.fileAnswer = chosen;

    click(readEdit(), "BSaveAs");

    EXPECT_EQ(session.latestRun(), before.run) << "a save runs nothing";
    if (!saveAs.saved) {
        EXPECT_TRUE(SameSession(before, session));
    }
    ASSERT_EQ(messages.errors.size(), saveAs.errorParts.isEmpty() ? 0 : 1)
        << messages.errors.join('\n').toStdString();
    for (const QString& part : saveAs.errorParts) {
        EXPECT_TRUE(messages.errors[0].contains(part))
            << messages.errors[0].toStdString() << " lacks " << part.toStdString();
    }
    if (saveAs.saved) {
        // Lobby 1's opinion on Proj 1 as edited, the rest as read.
        EXPECT_EQ(FileBytes(chosen), "  5  -1  8\r\n  -1  8  2\r\n  -2  -2  3\r\n");
        EXPECT_EQ(session.data().opinion[1][1], 5) << "what was saved is the data";
        EXPECT_EQ(box(readEdit(), "FileName").text(), chosen);
        EXPECT_EQ(find<QLabel>(readEdit(), "LSaved").text(), QStringLiteral("Saved in ") + chosen);
    } else {
        EXPECT_EQ(FileBytes(folder.filePath(QStringLiteral("old.txt"))), "  1  1  1\r\n");
        EXPECT_EQ(box(readEdit(), "FileName").text(), readPath);
    }
    if (saveAs.badValue != nullptr) {
        EXPECT_TRUE(messages.fileTitles.isEmpty()); // refused before a file is chosen
        EXPECT_TRUE(grid(readEdit(), "SGNeg").isMarked(2, 1));
    }
    // Reading asks about the edits only when they were not saved.
    click(readEdit(), "Buttread");
    EXPECT_EQ(messages.askedToSave.size(), saveAs.saved ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    ReadEdit, SaveAsTest,
    ::testing::Values(SaveAsCase{{"OverAnOldFile"}, "old.txt", nullptr, true, {}},
                      SaveAsCase{{"Cancelled"}, "", nullptr, false, {}},
                      SaveAsCase{{"ValueOutsideWhatAFileKeeps"},
                                 "old.txt",
                                 "200",
                                 false,
                                 {QStringLiteral("Opinion of Lobby 1 on Proj 2"),
                                  QStringLiteral("200"), QStringLiteral("-128..127")}},
                      SaveAsCase{{"NotAnInteger"},
                                 "old.txt",
                                 "x",
                                 false,
                                 {QStringLiteral("Lobby 1"), QStringLiteral("Proj 2"),
                                  QStringLiteral("\"x\"")}},
                      SaveAsCase{{"MissingFolder"},
                                 "missing/new.txt",
                                 nullptr,
                                 false,
                                 {QStringLiteral("missing/new.txt"),
                                  QStringLiteral("No such file or directory")}}),
    CaseName<SaveAsCase>);

using TypedEntryTest = DataWindowTest;

TEST_F(TypedEntryTest, ATypedNameThatExistsIsReplacedOnlyAfterAsking) {
    openWithEights(Window::Typed);
    click(typed(), "BBCompute");
    chooseItem(find<RadioGroup>(typed(), "RG1"), 0);
    const QString path = writeFile(QStringLiteral("old.txt"), "  1  1  1\r\n");
    type(box(typed(), "FichSave"), path);

    messages.answer = false;
    click(typed(), "BSave");
    EXPECT_EQ(messages.asked, QStringList{path + QStringLiteral(" already exists. Replace it?")});
    EXPECT_EQ(FileBytes(path), "  1  1  1\r\n");
    EXPECT_TRUE(find<QLabel>(typed(), "LSaved").text().isEmpty());

    messages.answer = true;
    click(typed(), "BSave");
    EXPECT_EQ(FileBytes(path), EightsFile);
    // Saving again to the file just written asks nothing more.
    click(typed(), "BSave");
    EXPECT_EQ(messages.asked.size(), 2);
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
}

class CloseTest : public DataWindowTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(CloseTest, ClosingTheProgramOverUnsavedDataAsksToSaveThem) {
    openWithEights(GetParam().window);
    QSignalSpy closed(&windows.mainWindow, &TFPrinceps::closed);
    clickCell(opinions(), 2, 2);
    keys(QStringLiteral("3"));
    messages.saveAnswer = SaveAnswer::Cancel;
    EXPECT_FALSE(mainWindow().close());
    const QString name = GetParam().window == Window::ReadEdit ? "eights.txt" : "typed data";
    EXPECT_EQ(messages.askedToSave, QStringList{name});
    EXPECT_TRUE(mainWindow().isVisible());

    compute(); // a run saves nothing
    EXPECT_FALSE(mainWindow().close());
    EXPECT_EQ(messages.askedToSave.size(), 2);
    EXPECT_EQ(closed.count(), 0);
    messages.saveAnswer = SaveAnswer::Discard;
    EXPECT_TRUE(mainWindow().close());
    EXPECT_EQ(closed.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(DataWindows, CloseTest,
                         ::testing::Values(WindowCase{{"ReadEdit"}, Window::ReadEdit},
                                           WindowCase{{"Typed"}, Window::Typed}),
                         CaseName<WindowCase>);

class HistoryTest : public DataWindowTest, public ::testing::WithParamInterface<WindowCase> {};

// Pasting a block, typing into a cell and undoing and redoing both, with the
// keys pressed where the focus is; the box always shows its cell.
TEST_P(HistoryTest, PasteTypeUndoAndRedo) {
    openWithEights(GetParam().window);
    const Table asOpened = Rows(opinions());
    QApplication::clipboard()->setText(QStringLiteral("4\t5\r\n6\t7\r\n"));
    clickCell(opinions(), 1, 2);
    key(Qt::Key_V, Qt::ControlModifier); // in the box: a block goes to the grid
    const Table pasted{"|Proj 1|Proj 2", "Lobby 1|8|-1", "Lobby 2|4|5", "Lobby 3|6|7"};
    EXPECT_EQ(Rows(opinions()), pasted);
    EXPECT_EQ(opinionBox().text(), QStringLiteral("4"));

    clickCell(opinions(), 2, 1);
    keys(QStringLiteral("-3"));
    const Table typedIn{"|Proj 1|Proj 2", "Lobby 1|8|-3", "Lobby 2|4|5", "Lobby 3|6|7"};
    EXPECT_EQ(Rows(opinions()), typedIn);

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows(opinions()), pasted);
    EXPECT_EQ(opinionBox().text(), QStringLiteral("-1"));
    opinions().setFocus();
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows(opinions()), asOpened);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Rows(opinions()), pasted);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Rows(opinions()), typedIn);

    // A paste that does not fit changes nothing and says why.
    clickCell(opinions(), 2, 3);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Rows(opinions()), typedIn);
    ASSERT_EQ(messages.informed.size(), 1);
    EXPECT_TRUE(messages.informed[0].contains(QStringLiteral("Lobby 3, Proj 2")))
        << messages.informed[0].toStdString();

    compute();
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    EXPECT_EQ(nextRun().Opinion[1][2], -3);
    EXPECT_EQ(nextRun().Opinion[3][2], 7);
}

INSTANTIATE_TEST_SUITE_P(DataWindows, HistoryTest,
                         ::testing::Values(WindowCase{{"ReadEdit"}, Window::ReadEdit},
                                           WindowCase{{"Typed"}, Window::Typed}),
                         CaseName<WindowCase>);

// At its given size the typed window shows every cell of 8 x 10 whole, the
// widest values and the bold headers included, without scrolling.
TEST_F(TypedEntryTest, TheFullSizeTableFitsTheWindowAtItsGivenSize) {
    openTyped(8, 10);
    StringGrid& opinionGrid = grid(typed(), "InGrid1");
    StringGrid& weightGrid = grid(typed(), "SSGPoidsType");
    for (int i = 1; i <= 8; ++i) {
        for (int j = 1; j <= 10; ++j) opinionGrid.setCell(j, i, QStringLiteral("-10"));
        weightGrid.setCell(1, i, QStringLiteral("-128"));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_EQ(typed().size(), QSize(953, 643));
    for (StringGrid* shown : {&opinionGrid, &weightGrid}) {
        const QRect viewport = shown->viewport()->rect();
        for (int row = 1; row < shown->rowCount(); ++row) {
            for (int column = 1; column < shown->columnCount(); ++column) {
                EXPECT_TRUE(viewport.contains(shown->cellRect(column, row)))
                    << shown->objectName().toStdString() << " (" << column << ", " << row << ")";
            }
        }
    }
}

struct TabOrderCase : NamedCase {
    Window window;
    QStringList order; // object names
};

class TabOrderTest : public DataWindowTest, public ::testing::WithParamInterface<TabOrderCase> {};

// Tab reaches every control in reading order, and every control a user reads
// or operates has a name for screen readers.
TEST_P(TabOrderTest, ReachesEveryControlAndEachHasAName) {
    const TabOrderCase& tabs = GetParam();
    openWithEights(tabs.window);
    if (tabs.window == Window::Typed) {
        compute();
        chooseItem(find<RadioGroup>(typed(), "RG1"), 0);
    }
    QWidget* first = window().findChild<QWidget*>(tabs.order.front());
    ASSERT_NE(first, nullptr);
    first->setFocus(Qt::TabFocusReason);
    QStringList reached;
    for (int step = 0; step < tabs.order.size(); ++step) {
        QWidget* focused = window().focusWidget();
        ASSERT_NE(focused, nullptr);
        reached << focused->objectName();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(reached.join(' ').toStdString(), tabs.order.join(' ').toStdString());
    EXPECT_EQ(window().focusWidget(), first); // round again

    for (QWidget* control : window().findChildren<QWidget*>()) {
        const bool operated = control->focusPolicy() & Qt::TabFocus;
        const bool read = qobject_cast<QProgressBar*>(control) != nullptr;
        if (!control->isVisible() || !(operated || read)) continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty())
            << control->metaObject()->className() << " " << control->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    DataWindows, TabOrderTest,
    ::testing::Values(TabOrderCase{{"ReadEdit"},
                                   Window::ReadEdit,
                                   {"FileName", "BBrowse", "Buttread", "SGNeg", "SGWeights", "Fen1",
                                    "EdSat", "Button1", "BSaveAs", "ButtRes", "Button2"}},
                      TabOrderCase{{"Typed"},
                                   Window::Typed,
                                   {"DatEdit", "Fen1", "InGrid1", "SSGPoidsType", "BBCompute",
                                    "RG1Item0", "FichSave", "BBrowseSave", "BSave",
                                    "ButtResults"}}),
    CaseName<TabOrderCase>);

} // namespace
} // namespace concordix::testing
