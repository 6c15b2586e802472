#include "tests/support/window_fixture.h"

#include "tests/windows/shown_page.h"

#include "windows/common/fitting.h"

#include <QApplication>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace concordix::testing {
namespace {

// What the windows show of the town council on the screen in force (also run
// on 1280 x 800, 1366 x 768 and 1920 x 1080 screens: CONCORDIX_TEST_SCREEN).
class WindowRoomTest : public WindowTest {
  protected:
    // Every pixel of control lies inside each of its parents, up to its window,
    // and so on the screen without any scrolling.
    static ::testing::AssertionResult inSight(const QWidget& control) {
        if (!control.isVisible())
            return ::testing::AssertionFailure() << control.objectName().toStdString() << " hidden";
        for (const QWidget* parent = control.parentWidget(); parent != nullptr;
             parent = parent->parentWidget()) {
            const QRect place(control.mapTo(parent, QPoint(0, 0)), control.size());
            if (!parent->rect().contains(place)) {
                return ::testing::AssertionFailure()
                       << control.objectName().toStdString() << " cut by "
                       << parent->objectName().toStdString() << " of "
                       << parent->metaObject()->className();
            }
            if (parent->isWindow()) break;
        }
        return ::testing::AssertionSuccess();
    }

    // The last cell of grid (its bottom right) in its viewport, with no scroll bar.
    static ::testing::AssertionResult wholeGrid(const StringGrid& grid) {
        const QRect last = grid.cellRect(grid.columnCount() - 1, grid.rowCount() - 1);
        if (grid.verticalScrollBar()->isVisible() || grid.horizontalScrollBar()->isVisible() ||
            !grid.viewport()->rect().contains(last))
            return ::testing::AssertionFailure() << grid.objectName().toStdString() << " is cut";
        return inSight(grid);
    }

    // The texts a chart draws and does not hide, each on one line.
    static QStringList drawnTexts(const QChartView& view) {
        QStringList texts;
        for (const QGraphicsItem* item : view.scene()->items()) {
            const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
            if (text != nullptr && text->isVisible())
                texts << text->toPlainText().replace(QChar::LineSeparator, ' ').simplified();
        }
        return texts;
    }
};

// Both tables whole, the counters and the buttons in sight without scrolling,
// each lobby named on the chart, and a log of at least eight rows.
TEST_F(WindowRoomTest, TheTownCouncilsResultsFitTheScreen) {
    openReadEdit(8, 10);
    readFile(writeFile(QStringLiteral("town-council.csv"), NamedTownCouncilFile));
    click(readEdit(), "Button1");
    click(readEdit(), "ButtRes");
    activate(results());
    Settle();
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    ASSERT_TRUE(results().screen()->availableGeometry().contains(results().frameGeometry()));

    auto& body = find<QScrollArea>(results(), "Result_2Scroll");
    EXPECT_FALSE(body.verticalScrollBar()->isVisible()) << "the window scrolls down";
    EXPECT_FALSE(body.horizontalScrollBar()->isVisible()) << "the window scrolls sideways";
    for (const char* name : {"SG_Avant", "SG_Apres"}) {
        StringGrid& table = grid(results(), name);
        EXPECT_TRUE(wholeGrid(table));
        EXPECT_TRUE(table.cell(11, 9).startsWith(QStringLiteral("Tot = "))) << name;
    }
    for (const char* name : {"EdNbNeg", "EdEchecs"}) EXPECT_TRUE(inSight(box(results(), name)));
    for (const char* name : {"BAnalysis", "BExport", "BPrint", "Button1"})
        EXPECT_TRUE(inSight(find<QPushButton>(results(), name)));

    auto& chart = find<QChartView>(results(), "SatisfactionChart");
    ShowPageOf(chart);
    EXPECT_TRUE(inSight(chart));
    const QStringList drawn = drawnTexts(chart);
    for (int i = 1; i <= 8; ++i) {
        const QString lobby = QString::fromStdString(run().LobbyName[i]);
        EXPECT_TRUE(drawn.contains(lobby)) << lobby.toStdString() << " not on the chart";
    }

    auto& log = find<QTableView>(results(), "ExchangeLog");
    ShowPageOf(log);
    EXPECT_TRUE(inSight(log));
    ASSERT_GE(log.model()->rowCount(), 8);
    int wholeRows = 0;
    for (int row = 0; row < log.model()->rowCount(); ++row) {
        const QRect drawn = log.visualRect(log.model()->index(row, 0));
        if (log.viewport()->rect().contains(drawn)) ++wholeRows;
    }
    EXPECT_GE(wholeRows, 8);
}

// The data windows' grids take the room the window gives them: each shows
// its last lobby whole when the window is maximised, and when it is too
// narrow for the opinions, their grid scrolls sideways but keeps that row in sight.
struct GridRoomCase : NamedCase {
    QWidget& (*pick)(ConcordixWindows&);
    const char* opinions;
    const char* weights;
    // The typed window holds no file: it shows the default names.
    bool readsTheFile;
};

class GridRoomTest : public WindowRoomTest, public ::testing::WithParamInterface<GridRoomCase> {};

TEST_P(GridRoomTest, LastLobbyShowsWhole) {
    const GridRoomCase& row = GetParam();
    if (row.readsTheFile) {
        openReadEdit(8, 10);
        readFile(writeFile(QStringLiteral("town-council.csv"), NamedTownCouncilFile));
    } else {
        openTyped(8, 10);
    }
    QWidget& window = row.pick(windows);
    const auto lastLobbyWhole = [&](const char* name, int column) {
        const StringGrid& table = grid(window, name);
        const QRect cell = table.cellRect(column, 8);
        return inSight(table) && table.viewport()->rect().contains(cell) &&
               !table.verticalScrollBar()->isVisible();
    };

    window.showMaximized();
    Settle();
    EXPECT_TRUE(lastLobbyWhole(row.opinions, 1)) << "maximised";
    EXPECT_TRUE(lastLobbyWhole(row.weights, 1)) << "maximised";

    window.showNormal();
    window.resize(700, 600);
    Settle();
    const StringGrid& opinions = grid(window, row.opinions);
    ASSERT_TRUE(opinions.horizontalScrollBar()->isVisible()) << "the table is not too wide";
    EXPECT_TRUE(lastLobbyWhole(row.opinions, 1)) << "scrolling sideways";
}

INSTANTIATE_TEST_SUITE_P(Windows, GridRoomTest,
                         ::testing::Values(GridRoomCase{{"ReadEdit"},
                                                        [](ConcordixWindows& w) -> QWidget& {
                                                            return w.readEditWindow();
                                                        },
                                                        "SGNeg",
                                                        "SGWeights",
                                                        true},
                                           GridRoomCase{{"Typed"},
                                                        [](ConcordixWindows& w) -> QWidget& {
                                                            return w.typedDataWindow();
                                                        },
                                                        "InGrid1",
                                                        "SSGPoidsType",
                                                        false}),
                         CaseName<GridRoomCase>);

// Words wrap at blanks; a word wider than the room breaks where it must.
struct WrapCase : NamedCase {
    const char* text;
    // The room: as wide as this text in the application's font.
    const char* roomOf;
    QStringList lines;
};

class WrappedLinesTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrappedLinesTest, KeepEachLineInsideTheRoom) {
    const WrapCase& row = GetParam();
    const QFontMetrics metrics(QApplication::font());
    const int room = metrics.horizontalAdvance(QString::fromUtf8(row.roomOf));
    EXPECT_EQ(WrappedLines(QString::fromUtf8(row.text), metrics, room), row.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WrappedLinesTest,
    ::testing::Values(WrapCase{{"Fits"}, "Sports clubs", "Sports clubs", {"Sports clubs"}},
                      // The blank between the words does not fit: the second word goes down.
                      WrapCase{{"AtTheBlank"},
                               "Residents' association",
                               "Residents' associatio",
                               {"Residents'", "association"}},
                      WrapCase{{"ManyBlanks"}, "  Tram   line ", "Tram line", {"Tram line"}},
                      // Four m to a line.
                      WrapCase{{"TooLongAWord"}, "mmmmmmmmm", "mmmm", {"mmmm", "mmmm", "m"}}),
    CaseName<WrapCase>);

} // namespace
} // namespace concordix::testing
