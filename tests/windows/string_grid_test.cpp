#include "tests/support/recorded_messages.h"
#include "windows/grid/grid_editing.h"
#include "windows/grid/string_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace concordix::testing {
namespace {

using Table = std::vector<std::string>;

// The value cells, row by row, joined by '|'.
Table Values(const StringGrid& grid) {
    Table rows;
    for (int row = 1; row < grid.rowCount(); ++row) {
        QStringList cells;
        for (int column = 1; column < grid.columnCount(); ++column) cells << grid.cell(column, row);
        rows.push_back(cells.join(QLatin1Char('|')).toStdString());
    }
    return rows;
}

// One editable grid of 3 lobbies and 3 proposals with its value box, as a
// data window holds them, and a button after them to take the focus.
class GridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        grid->setRowCount(4);
        grid->setColumnCount(4);
        for (int i = 1; i <= 3; ++i) {
            grid->setCell(0, i, QStringLiteral("Lobby %1").arg(i));
            grid->setCell(i, 0, QStringLiteral("Proj %1").arg(i));
            for (int j = 1; j <= 3; ++j) grid->setCell(j, i, QString::number(10 * i + j));
        }
        grid->setEditing(history, messages);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(grid);
        layout->addWidget(after);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void clickCell(int column, int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->cellRect(column, row).center());
    }
    void key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    QWidget window;
    RecordedMessages messages;
    QUndoStack history;
    QLineEdit* box = new QLineEdit(&window);
    StringGrid* grid = new StringGrid(QStringLiteral("Grid"), {Qt::cyan, Qt::lightGray}, &window);
    QWidget* after = new QLineEdit(&window);
    ValueBox* valueBox = new ValueBox(*box, {grid});
};

TEST_F(GridTest, KeyboardEditsInPlaceMovesOnAndLeavesWithTab) {
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    key(grid, Qt::Key_Right);
    key(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentCell(), QPoint(2, 2));
    EXPECT_EQ(box->text(), QStringLiteral("22"));

    // Typing replaces the value; the box shows what is typed before it is committed.
    key(grid, Qt::Key_Minus);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    EXPECT_EQ(box->text(), QStringLiteral("-7"));
    EXPECT_EQ(grid->cell(2, 2), QStringLiteral("22"));
    key(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(grid->cell(2, 2), QStringLiteral("-7"));
    EXPECT_EQ(grid->currentCell(), QPoint(3, 2));
    EXPECT_EQ(box->text(), QStringLiteral("23"));

    // Escape drops the edit; F2 edits the text already there.
    QTest::keyClicks(grid, QStringLiteral("5"));
    key(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(grid->cell(3, 2), QStringLiteral("23"));
    EXPECT_EQ(box->text(), QStringLiteral("23"));
    key(grid, Qt::Key_F2);
    key(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    key(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(grid->cell(3, 2), QStringLiteral("231"));
    // Enter on the last cell of a row goes to the first cell of the next row.
    EXPECT_EQ(grid->currentCell(), QPoint(1, 3));

    // Tab leaves the grid, also from an edit in place, which it commits.
    QTest::keyClicks(grid, QStringLiteral("8"));
    key(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(grid->cell(1, 3), QStringLiteral("8"));
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(Values(*grid), (Table{"11|12|13", "21|-7|231", "8|32|33"}));
    EXPECT_EQ(history.count(), 3);
}

TEST_F(GridTest, EnterStaysOnTheLastCell) {
    grid->setFocus();
    grid->setCurrentCell(3, 3);
    key(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentCell(), QPoint(3, 3));
    box->setFocus();
    key(box, Qt::Key_Return);
    EXPECT_EQ(grid->currentCell(), QPoint(3, 3));
}

TEST_F(GridTest, DoubleClickEditsInPlace) {
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(2, 3).center());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("32"));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("4"));
    key(editor, Qt::Key_Enter);
    EXPECT_EQ(grid->cell(2, 3), QStringLiteral("4"));
}

// What is typed into one cell before moving on is one step, however many
// keystrokes it took; undo and redo show the cell they change.
TEST_F(GridTest, UndoTakesBackOneCellAtATime) {
    QSignalSpy edited(grid, &StringGrid::cellsEdited);
    clickCell(1, 1);
    ASSERT_EQ(QApplication::focusWidget(), box);
    QTest::keyClicks(box, QStringLiteral("-45"));
    key(box, Qt::Key_Backspace);
    key(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("9"));
    EXPECT_EQ(Values(*grid), (Table{"-4|9|13", "21|22|23", "31|32|33"}));
    EXPECT_EQ(history.count(), 2);
    EXPECT_EQ(edited.count(), 5); // each keystroke is a committed change

    key(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Values(*grid), (Table{"-4|12|13", "21|22|23", "31|32|33"}));
    key(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Values(*grid), (Table{"11|12|13", "21|22|23", "31|32|33"}));
    EXPECT_EQ(grid->currentCell(), QPoint(1, 1));
    EXPECT_EQ(box->text(), QStringLiteral("11"));
    EXPECT_EQ(edited.count(), 7);

    key(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(box->text(), QStringLiteral("-4"));
    key(box, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Values(*grid), (Table{"-4|9|13", "21|22|23", "31|32|33"}));
    EXPECT_EQ(grid->currentCell(), QPoint(2, 1));
    EXPECT_EQ(box->text(), QStringLiteral("9"));
}

TEST_F(GridTest, EscapeInTheBoxTakesBackWhatWasTypedIntoTheCell) {
    clickCell(3, 2);
    QTest::keyClicks(box, QStringLiteral("77"));
    EXPECT_EQ(grid->cell(3, 2), QStringLiteral("77"));
    key(box, Qt::Key_Escape);
    EXPECT_EQ(grid->cell(3, 2), QStringLiteral("23"));
    EXPECT_EQ(box->text(), QStringLiteral("23"));
    EXPECT_EQ(history.count(), 0); // nothing left to undo
}

TEST_F(GridTest, CopiesTheSelectedBlockAsTabSeparatedRows) {
    clickCell(2, 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      grid->cellRect(3, 2).center());
    grid->setFocus();
    key(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12\t13\n22\t23"));
}

struct PasteCase {
    const char* name;
    QPoint at;
    const char* text;
    Table expected; // empty: refused
};

class PasteTest : public GridTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteTest, PastesABlockThatFitsAndRefusesOneThatDoesNot) {
    const PasteCase& paste = GetParam();
    const Table before = Values(*grid);
    grid->setCurrentCell(paste.at.x(), paste.at.y());
    QApplication::clipboard()->setText(QString::fromUtf8(paste.text));
    grid->setFocus();
    key(grid, Qt::Key_V, Qt::ControlModifier);
    if (paste.expected.empty()) {
        EXPECT_EQ(Values(*grid), before);
        EXPECT_EQ(history.count(), 0);
        ASSERT_EQ(messages.informed.size(), 1);
        EXPECT_TRUE(messages.informed[0].contains(QStringLiteral("Nothing was pasted")))
            << messages.informed[0].toStdString();
        return;
    }
    EXPECT_TRUE(messages.informed.isEmpty()) << messages.informed.join('\n').toStdString();
    EXPECT_EQ(Values(*grid), paste.expected);
    EXPECT_EQ(history.count(), 1);
    history.undo(); // a paste is one step
    EXPECT_EQ(Values(*grid), before);
}

INSTANTIATE_TEST_SUITE_P(
    Grid, PasteTest,
    ::testing::Values(
        PasteCase{"TabSeparatedFromASpreadsheet",
                  {2, 2},
                  "1\t2\r\n3\t4\r\n",
                  {"11|12|13", "21|1|2", "31|3|4"}},
        PasteCase{"CommaSeparatedWithBlanksAndQuotes",
                  {1, 1},
                  " -5 , \"6\",7\n",
                  {"-5|6|7", "21|22|23", "31|32|33"}},
        PasteCase{"OneValue", {3, 3}, "99", {"11|12|13", "21|22|23", "31|32|99"}},
        // A ragged block takes its longest row's width and leaves the missing cells alone.
        PasteCase{"RaggedRows", {1, 2}, "1\t2\n3", {"11|12|13", "1|2|23", "3|32|33"}},
        PasteCase{"OneColumnTooWide", {2, 1}, "1\t2\t3", {}},
        PasteCase{"OneRowTooMany", {1, 2}, "1\n2\n3", {}}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

// A column is as wide as the larger of its given width and its widest text,
// bold headers included, whatever the font.
TEST_F(GridTest, EveryTextFitsItsColumnAtAnyFont) {
    grid->setCell(0, 2, QStringLiteral("Accepted "));
    grid->setCell(3, 0, QStringLiteral("Satisfaction"));
    grid->setCell(2, 3, QStringLiteral("-2147483648"));
    grid->setColumnWidth(1, 120);
    for (const int pointSize : {6, 9, 14, 24}) {
        QFont font = grid->font();
        font.setPointSize(pointSize);
        grid->setFont(font);
        QFont bold = font;
        bold.setBold(true);
        const QFontMetrics normal(font);
        const QFontMetrics header(bold);
        for (int column = 0; column < grid->columnCount(); ++column) {
            for (int row = 0; row < grid->rowCount(); ++row) {
                const bool isHeader = column == 0 || row == 0;
                const int textWidth =
                    (isHeader ? header : normal).horizontalAdvance(grid->cell(column, row));
                EXPECT_GT(grid->columnPixels(column), textWidth)
                    << "cell (" << column << ", " << row << ") at " << pointSize << " points";
            }
        }
        EXPECT_GE(grid->columnPixels(1), 120) << "the given width at " << pointSize << " points";
    }
}

// A grid narrower than its columns: a press on the half-shown last column
// selects it where it is, and the header column stays put while cells scroll.
TEST_F(GridTest, APressNeverScrollsAndTheHeadersStayInPlace) {
    grid->setColumnCount(11);
    for (int j = 1; j <= 10; ++j) grid->setCell(j, 0, QStringLiteral("Proj %1").arg(j));
    window.resize(grid->columnPixels(0) + 3 * grid->columnPixels(1) + 40, 300);
    QScrollBar* across = grid->horizontalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return across->maximum() > 0; }, 5000));
    int lastShown = 1;
    while (grid->cellRect(lastShown + 1, 1).left() < grid->viewport()->width()) ++lastShown;
    const QRect halfShown = grid->cellRect(lastShown, 1).intersected(grid->viewport()->rect());
    ASSERT_LT(halfShown.width(), grid->cellRect(lastShown, 1).width());

    QSignalSpy scrolled(across, &QScrollBar::valueChanged);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, halfShown.center());
    QCoreApplication::processEvents();
    // Without auto-scroll the view schedules no delayed scroll after a press.
    EXPECT_FALSE(grid->hasAutoScroll());
    EXPECT_EQ(scrolled.count(), 0);
    EXPECT_EQ(across->value(), 0);
    EXPECT_EQ(grid->currentCell(), QPoint(lastShown, 1));

    across->setValue(across->maximum());
    const QPoint lobbyOne(grid->verticalHeader()->x() + 2,
                          grid->verticalHeader()->sectionViewportPosition(0) +
                              grid->horizontalHeader()->height() + 4);
    EXPECT_EQ(grid->childAt(lobbyOne), grid->verticalHeader()->viewport());
    EXPECT_EQ(grid->model()->headerData(grid->verticalHeader()->logicalIndexAt(2), Qt::Vertical),
              QStringLiteral("Lobby 1"));
}

// A column wider than the room the grid has (a weight under a long lobby
// name) scrolls into view, pixel by pixel, instead of staying cut.
TEST_F(GridTest, AColumnWiderThanTheGridScrollsIntoView) {
    grid->setColumnCount(2);
    grid->setCell(1, 0, QStringLiteral("WEIGHTS of the lobbies in the vote"));
    window.resize(grid->columnPixels(0) + grid->columnPixels(1) / 2, 300);
    QScrollBar* across = grid->horizontalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return across->maximum() > 0 && grid->columnPixels(1) > grid->viewport()->width(); },
        5000));
    across->setValue(across->maximum());
    EXPECT_LE(grid->cellRect(1, 1).right(), grid->viewport()->width());
}

// Header cells are edited only once that is switched on, and then as value
// cells are: committed by Enter, dropped by Escape, each edit one undo step.
TEST_F(GridTest, HeaderCellsAreEditedOnlyWhenSwitchedOn) {
    QHeaderView& columns = *grid->horizontalHeader();
    const auto doubleClickProposal = [&](int proposal) {
        const int x = columns.sectionViewportPosition(proposal - 1) + 4;
        QTest::mouseDClick(columns.viewport(), Qt::LeftButton, {}, QPoint(x, columns.height() / 2));
    };
    doubleClickProposal(2);
    EXPECT_EQ(grid->findChild<QLineEdit*>(QStringLiteral("GridHeaderEditor")), nullptr);

    grid->setHeaderEditing(Qt::Horizontal | Qt::Vertical);
    QSignalSpy edited(grid, &StringGrid::cellsEdited);
    doubleClickProposal(2);
    auto* editor = grid->findChild<QLineEdit*>(QStringLiteral("GridHeaderEditor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("Proj 2"));
    QTest::keyClicks(editor, QStringLiteral("Car park"));
    key(editor, Qt::Key_Return);
    EXPECT_EQ(grid->cell(2, 0), QStringLiteral("Car park"));
    EXPECT_EQ(edited.count(), 1);

    grid->editHeader(0, 3);
    editor = grid->findChild<QLineEdit*>(QStringLiteral("GridHeaderEditor"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Shopkeepers"));
    key(editor, Qt::Key_Escape);
    EXPECT_EQ(grid->cell(0, 3), QStringLiteral("Lobby 3"));

    history.undo();
    EXPECT_EQ(grid->cell(2, 0), QStringLiteral("Proj 2"));
    EXPECT_EQ(edited.count(), 2);
}

TEST(PastedCells, SplitsRowsAndFieldsAsSpreadsheetsWriteThem) {
    using Rows = QList<QStringList>;
    EXPECT_EQ(SplitPastedCells(QStringLiteral("1\t2\r\n3\t4\r\n")), (Rows{{"1", "2"}, {"3", "4"}}));
    EXPECT_EQ(SplitPastedCells(QStringLiteral("\"a, b\",\"say \"\"hi\"\"\"")),
              (Rows{{"a, b", "say \"hi\""}}));
    // A tab anywhere makes the tab the separator: commas are then part of values.
    EXPECT_EQ(SplitPastedCells(QStringLiteral("1,5\t2")), (Rows{{"1,5", "2"}}));
    EXPECT_EQ(SplitPastedCells(QStringLiteral("\t\n")), (Rows{{"", ""}}));
    EXPECT_TRUE(SplitPastedCells(QString()).isEmpty());
    EXPECT_EQ(SplitPastedCells(JoinCopiedCells(Rows{{"x\ty", "-3"}})), (Rows{{"x\ty", "-3"}}));
}

} // namespace
} // namespace concordix::testing
