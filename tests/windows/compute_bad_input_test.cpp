/*
 * Checks that Compute, in the read-and-edit window and in the typing window, refuses data holding
 * a cell that is not an integer. A parameterized fixture hides which window is under test: it
 * opens it with valid data, edits cells, finds the grids and presses the button, so a single test
 * body serves both. That body spoils one cell, expects one error and an unchanged session, then
 * corrects the cell and computes again. A separate test puts two bad cells in the read-and-edit
 * window to see which one the error names.
 */
#include "tests/support/window_fixture.h"

#include <QProgressBar>

namespace concordix::testing {
namespace {

enum class Window { ReadEdit, Typed };
enum class Cells { Opinions, Weights };

// Column and row are grid coordinates counted from 1 for the data: row 3 is Lobby 3 and, among the
// opinions, column 2 is Proj 2. Weights sit in column 1. Each of errorParts must occur somewhere
// in the error, so the rest of its wording is free.
struct BadCellCase : NamedCase {
    Window window;
    Cells cells;
    int column;
    int row;
    const char* text;
    QStringList errorParts;
};

// "Compute" in either data window with one cell that is not an integer.
class BadCellTest : public WindowTest, public ::testing::WithParamInterface<BadCellCase> {
  protected:
    // The window open with valid data in every cell: read in one, typed in the other.
    void openWithExample() {
        // Both branches open 3 by 2, so the same coordinates fit either window.
        if (GetParam().window == Window::ReadEdit) {
            openReadEdit(3, 2);
            readFile(writeFile(QStringLiteral("three.txt"), ThreeLobbyFile));
        } else {
            openTyped(3, 2);
            typeExample();
        }
    }
    QWidget& window() { return GetParam().window == Window::ReadEdit ? readEdit() : typed(); }
    StringGrid& cellsOf(Cells cells) {
        const bool readEdit = GetParam().window == Window::ReadEdit;
        if (cells == Cells::Opinions) return grid(window(), readEdit ? "SGNeg" : "InGrid1");
        return grid(window(), readEdit ? "SGWeights" : "SSGPoidsType");
    }
    void edit(Cells cells, int column, int row, const QString& text) {
        if (GetParam().window == Window::ReadEdit) {
            editCell(cells == Cells::Opinions ? "SGNeg" : "SGWeights", column, row, text);
        } else if (cells == Cells::Opinions) {
            typeOpinion(column, row, text);
        } else {
            // The column is not passed on here, but the test still looks for the mark at the
            // case's column, so a typed weight case must give 1.
            typeWeight(row, text);
        }
    }
    void compute() {
        click(window(), GetParam().window == Window::ReadEdit ? "Button1" : "BBCompute");
    }
};

TEST_P(BadCellTest, NamesAndMarksTheCellAndStoresNothingUntilItIsCorrected) {
    const BadCellCase& bad = GetParam();
    openWithExample();
    // Taken once the example is in, so that opening and filling the window cannot count as a
    // change.
    const SessionMark before = mark();
    // A good change that is converted before the bad cell: it must not be stored either.
    edit(Cells::Opinions, 1, 1, QStringLiteral("5"));
    // A case must not aim at opinion (1, 1), or it would overwrite the 5 just entered.
    edit(bad.cells, bad.column, bad.row, QString::fromLatin1(bad.text));

    compute();

    ASSERT_EQ(messages.errors.size(), 1);
    for (const QString& part : bad.errorParts) {
        EXPECT_TRUE(messages.errors[0].contains(part))
            << messages.errors[0].toStdString() << " lacks " << part.toStdString();
    }
    EXPECT_TRUE(cellsOf(bad.cells).isMarked(bad.column, bad.row));
    EXPECT_FALSE(cellsOf(Cells::Opinions).isMarked(1, 1));
    EXPECT_TRUE(SameSession(before, session)); // nothing committed, no run (RoundLimit would be 5)
    EXPECT_TRUE(messages.informed.isEmpty());
    // Each window shows a finished run in its own controls, so the signs that none took place
    // differ.
    if (bad.window == Window::ReadEdit) {
        EXPECT_EQ(find<QProgressBar>(readEdit(), "ProgBar1").value(), 0);
        EXPECT_TRUE(box(readEdit(), "EdSat").text().isEmpty());
    } else {
        EXPECT_FALSE(find<QPushButton>(typed(), "ButtResults").isEnabled());
        EXPECT_FALSE(find<RadioGroup>(typed(), "RG1").isVisible());
    }

    // A lone minus sign may begin a number but is not one, so the mark has to stay; the next edit
    // must clear it without another Compute.
    edit(bad.cells, bad.column, bad.row, QStringLiteral("-"));
    EXPECT_TRUE(cellsOf(bad.cells).isMarked(bad.column, bad.row)); // still not an integer
    // 4 is accepted both as an opinion and as a weight, so it corrects every case.
    edit(bad.cells, bad.column, bad.row, QStringLiteral("4"));
    EXPECT_FALSE(cellsOf(bad.cells).isMarked(bad.column, bad.row));
    compute();
    // The errors add up over the test: still 1 means the second Compute raised none.
    EXPECT_EQ(messages.errors.size(), 1);
    // The 5 outlived the refused Compute in its cell and is taken up by the accepted one.
    EXPECT_EQ(nextRun().Opinion[1][1], 5);
}

// The texts fail in different ways: a letter, digits beyond 2147483647, a fraction, nothing at
// all, and a number with a letter after it. A bad weight is named by "Weight" and its lobby, a bad
// opinion by lobby and project.
INSTANTIATE_TEST_SUITE_P(
    Compute, BadCellTest,
    ::testing::Values(
        BadCellCase{{"ReadEditOpinion"},
                    Window::ReadEdit,
                    Cells::Opinions,
                    2,
                    1,
                    "x",
                    {QStringLiteral("Lobby 1"), QStringLiteral("Proj 2"), QStringLiteral("\"x\"")}},
        BadCellCase{{"ReadEditOpinionBeyond32Bits"},
                    Window::ReadEdit,
                    Cells::Opinions,
                    1,
                    2,
                    "99999999999",
                    {QStringLiteral("Lobby 2"), QStringLiteral("Proj 1"),
                     QStringLiteral("\"99999999999\"")}},
        BadCellCase{
            {"ReadEditWeight"},
            Window::ReadEdit,
            Cells::Weights,
            1,
            3,
            "2.5",
            {QStringLiteral("Weight"), QStringLiteral("Lobby 3"), QStringLiteral("\"2.5\"")}},
        BadCellCase{{"TypedOpinionLeftEmpty"},
                    Window::Typed,
                    Cells::Opinions,
                    2,
                    3,
                    "",
                    {QStringLiteral("Lobby 3"), QStringLiteral("Proj 2"), QStringLiteral("\"\"")}},
        BadCellCase{
            {"TypedWeight"},
            Window::Typed,
            Cells::Weights,
            1,
            2,
            "7a",
            {QStringLiteral("Weight"), QStringLiteral("Lobby 2"), QStringLiteral("\"7a\"")}}),
    CaseName<BadCellCase>);

using ComputeTest = WindowTest;

TEST_F(ComputeTest, EveryBadCellIsMarkedAndTheFirstIsNamed) {
    openReadEdit(3, 2);
    readFile(writeFile(QStringLiteral("three.txt"), ThreeLobbyFile));
    // The weight is spoiled before the opinion, so an error that followed the order of editing
    // would name "y" and fail the test.
    editCell("SGWeights", 1, 3, QStringLiteral("y"));
    editCell("SGNeg", 2, 1, QStringLiteral("x"));
    click(readEdit(), "Button1");
    // Lobby 1's opinions come before lobby 3's weight.
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("Lobby 1")))
        << messages.errors[0].toStdString();
    EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("\"x\"")))
        << messages.errors[0].toStdString();
    EXPECT_TRUE(grid(readEdit(), "SGNeg").isMarked(2, 1));
    EXPECT_TRUE(grid(readEdit(), "SGWeights").isMarked(1, 3));
}

} // namespace
} // namespace concordix::testing
