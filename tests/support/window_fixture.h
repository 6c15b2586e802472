#pragma once

#include "engine/data_table.h"
#include "engine/negotiation_state.h"
#include "session/data_session.h"
#include "tests/support/recorded_messages.h"
#include "windows/common/choice_controls.h"
#include "windows/grid/string_grid.h"
#include "windows/run_windows_made.h"
#include "windows/startup.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

// Failures show texts, not bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace concordix::testing {

// The three-lobby example: weights 2, 2, 3 (HalfWeight 3); lobby 1 is opposed
// on proposal 1, lobby 2 on proposal 2, and every round exchanges twice.
inline const char* const ThreeLobbyFile = "  8  -1  2\r\n  -1  8  2\r\n  -2  -2  3\r\n";
// Two lobbies of weights 1 and 1 with opinions (5, -1) and (-1, 5): nobody is
// opposed, so no round makes an exchange and each raises the notice.
inline const char* const NoExchangeFile = "5 -1 1\n-1 5 1\n";
// The town council: 8 lobbies and 10 proposals, the largest table.
inline const char* const TownCouncilFile = "4 2 9 -3 5 1 -6 0 -4 6 10\n"
                                           "7 4 -5 3 -8 9 6 7 5 -2 10\n"
                                           "8 3 -9 10 -1 6 -5 2 3 4 2\n"
                                           "-8 1 10 -7 2 -1 9 0 -2 -5 2\n"
                                           "1 10 3 2 -2 5 0 4 0 2 2\n"
                                           "7 -3 -8 9 -9 10 -10 2 4 8 3\n"
                                           "5 6 -2 4 1 6 3 10 2 1 6\n"
                                           "-3 2 6 -1 10 -6 8 3 -1 5 4\n";
// The town council with the names of examples/town-council.csv.
inline const char* const NamedTownCouncilFile =
    "lobby,Pedestrian street in the town centre,New sport centre,Underground car park,Cycle "
    "lanes,Housing estate on the old fairground,Extension of the park,Bypass road,Primary school "
    "extension,Weekly market on the main square,Tram line,weight\r\n"
    "Shopkeepers' union,4,2,9,-3,5,1,-6,0,-4,6,10\r\n"
    "Residents' association,7,4,-5,3,-8,9,6,7,5,-2,10\r\n"
    "Cyclists' club,8,3,-9,10,-1,6,-5,2,3,4,2\r\n"
    "Motorists' league,-8,1,10,-7,2,-1,9,0,-2,-5,2\r\n"
    "Sports clubs,1,10,3,2,-2,5,0,4,0,2,2\r\n"
    "Environmental group,7,-3,-8,9,-9,10,-10,2,4,8,3\r\n"
    "Parents' association,5,6,-2,4,1,6,3,10,2,1,6\r\n"
    "Property developers,-3,2,6,-1,10,-6,8,3,-1,5,4\r\n";

// The same data as typed texts, [lobby - 1][proposal - 1].
inline const char* const ExampleOpinions[3][2] = {{"8", "-1"}, {"-1", "8"}, {"-2", "-2"}};
inline const char* const ExampleWeights[3] = {"2", "2", "3"};

// A row of a table of cases, shown by its name in test names and listings.
struct NamedCase {
    const char* name;
};
inline std::ostream& operator<<(std::ostream& out, const NamedCase& row) { return out << row.name; }
template <typename Case> std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// Every row of a grid, its cells joined by '|', so that a failure shows the table.
inline std::vector<std::string> Rows(const StringGrid& grid) {
    std::vector<std::string> rows;
    for (int row = 0; row < grid.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid.columnCount(); ++column) cells << grid.cell(column, row);
        rows.push_back(cells.join(QLatin1Char('|')).toStdString());
    }
    return rows;
}

// What a handler may change in the session: the data and the latest run.
struct SessionMark {
    DataTable data;
    std::shared_ptr<const RunRecord> run;
};

inline SessionMark MarkOf(const DataSession& session) {
    return {session.data(), session.latestRun()};
}

// Equal when nothing was stored and no run happened.
inline ::testing::AssertionResult SameSession(const SessionMark& before,
                                              const DataSession& session) {
    QStringList changed;
    if (!(before.data == session.data())) changed << QStringLiteral("the data");
    if (before.run != session.latestRun()) changed << QStringLiteral("the latest run");
    if (changed.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "changed: " << changed.join(QStringLiteral(", ")).toStdString();
}

// What a screen reader says a control is called.
inline QString AccessibleName(QWidget& control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&control);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

// The names of the controls that Tab reaches, from first round to first again.
inline QStringList TabStops(QWidget& first) {
    QWidget* window = first.window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) throw std::runtime_error("window not active");
    first.setFocus(Qt::TabFocusReason);
    QStringList names;
    for (QWidget* focused = &first; names.size() < 100;) {
        const QString name = AccessibleName(*focused);
        names << (name.isEmpty()
                      ? QStringLiteral("<no name: %1>").arg(focused->metaObject()->className())
                      : name);
        QTest::keyClick(focused, Qt::Key_Tab);
        focused = QApplication::focusWidget();
        if (focused == nullptr || focused == &first) break;
    }
    return names;
}

inline std::string FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll().toStdString();
}

inline QString FileText(const QString& path) { return QString::fromStdString(FileBytes(path)); }

// The four windows on a fresh state, the main window shown as at start-up.
// Helpers act as the user does: clicks on buttons and cells, keystrokes in boxes.
template <typename RecordingMessages> class BasicWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        windows.mainWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&windows.mainWindow));
    }

    template <typename Control> static Control& find(QWidget& window, const char* name) {
        auto* control = window.findChild<Control*>(QString::fromLatin1(name));
        if (control == nullptr) throw std::runtime_error(std::string("no control named ") + name);
        return *control;
    }
    static QLineEdit& box(QWidget& window, const char* name) {
        return find<QLineEdit>(window, name);
    }
    static StringGrid& grid(QWidget& window, const char* name) {
        return find<StringGrid>(window, name);
    }

    // Events reach hidden widgets too; a user cannot, so neither may a test.
    static void requireVisible(const QWidget& control) {
        if (!control.isVisible())
            throw std::runtime_error(control.objectName().toStdString() + " is hidden");
    }
    static void click(QWidget& window, const char* buttonName) {
        QPushButton& button = find<QPushButton>(window, buttonName);
        requireVisible(button);
        QTest::mouseClick(&button, Qt::LeftButton);
    }
    // Clicks the visible part of a cell, as a user would.
    static void clickCell(StringGrid& grid, int column, int row) {
        requireVisible(grid);
        // A grid that grew is laid out again before a user could click in it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QRect visible = grid.cellRect(column, row).intersected(grid.viewport()->rect());
        if (visible.isEmpty() && grid.cellRect(column, row).isValid()) {
            // A user scrolls a value cell into sight before clicking it.
            grid.scrollTo(grid.model()->index(row - 1, column - 1));
            visible = grid.cellRect(column, row).intersected(grid.viewport()->rect());
        }
        if (visible.isEmpty()) throw std::runtime_error("cell out of sight");
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, visible.center());
    }
    // A radio button takes clicks on its indicator and caption only, not on its whole width.
    static void chooseItem(RadioGroup& group, int index) {
        QWidget* item = group.itemButton(index);
        requireVisible(*item);
        QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(item->height() / 2, item->height() / 2));
        if (group.itemIndex() != index)
            throw std::runtime_error("the click did not select the item");
    }
    // Replaces the box's text keystroke by keystroke, as a user selecting all and typing.
    static void type(QLineEdit& edit, const QString& text) {
        requireVisible(edit);
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClicks(&edit, text);
    }

    // Makes window the active window, so that its FormActivate runs.
    static void activate(QWidget& window) {
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            throw std::runtime_error("window did not become active");
    }

    QWidget& mainWindow() { return windows.mainWindow; }
    QWidget& readEdit() { return windows.readEditWindow(); }
    QWidget& typed() { return windows.typedDataWindow(); }
    QWidget& results() { return windows.resultsWindow(); }
    RadioGroup& dataChoice() { return find<RadioGroup>(mainWindow(), "InGroup1"); }

    // Main window: type both counts and press OK.
    void confirmCounts(const QString& lobbies, const QString& proposals) {
        type(box(mainWindow(), "NBLobbies"), lobbies);
        type(box(mainWindow(), "NBProp"), proposals);
        click(mainWindow(), "ButtOK");
    }
    void openReadEdit(int lobbies, int proposals) {
        confirmCounts(QString::number(lobbies), QString::number(proposals));
        chooseItem(dataChoice(), 1);
        if (!QTest::qWaitForWindowExposed(&readEdit()))
            throw std::runtime_error("read-and-edit window not shown");
    }
    void openTyped(int lobbies, int proposals) {
        confirmCounts(QString::number(lobbies), QString::number(proposals));
        chooseItem(dataChoice(), 0);
        if (!QTest::qWaitForWindowExposed(&typed()))
            throw std::runtime_error("typed-data window not shown");
    }
    void readFile(const QString& path) {
        type(box(readEdit(), "FileName"), path);
        click(readEdit(), "Buttread");
    }
    // Reads data into the read-and-edit window, runs it and opens its results.
    void runAndShowResults(int lobbies, int proposals, const QByteArray& data) {
        activate(mainWindow());
        click(mainWindow(), "ButtReset");
        openReadEdit(lobbies, proposals);
        readFile(writeFile(QStringLiteral("run.txt"), data));
        click(readEdit(), "Button1");
        click(readEdit(), "ButtRes");
        if (!QTest::qWaitForWindowActive(&results()))
            throw std::runtime_error("results window not active");
    }
    // Read-and-edit window: click a cell and type its new value in Fen1.
    void editCell(const char* gridName, int column, int row, const QString& text) {
        clickCell(grid(readEdit(), gridName), column, row);
        type(box(readEdit(), "Fen1"), text);
    }

    // Typed-data window: click a cell and type its value in DatEdit (opinions) or Fen1 (weights).
    void typeOpinion(int proposal, int lobby, const QString& text) {
        clickCell(grid(typed(), "InGrid1"), proposal, lobby);
        type(box(typed(), "DatEdit"), text);
    }
    void typeWeight(int lobby, const QString& text) {
        clickCell(grid(typed(), "SSGPoidsType"), 1, lobby);
        type(box(typed(), "Fen1"), text);
    }
    // Types the three-lobby example, opinions first and then weights.
    void typeExample() {
        typeExampleOpinions();
        for (int i = 1; i <= 3; ++i) typeWeight(i, QString::fromLatin1(ExampleWeights[i - 1]));
    }
    void typeExampleOpinions() {
        for (int i = 1; i <= 3; ++i) {
            for (int j = 1; j <= 2; ++j)
                typeOpinion(j, i, QString::fromLatin1(ExampleOpinions[i - 1][j - 1]));
        }
    }

    // A cancelled dialog leaves the box alone; a chosen file replaces its text.
    void checkBrowse(QWidget& window, const char* buttonName, const char* boxName) {
        QLineEdit& fileBox = box(window, boxName);
        type(fileBox, QStringLiteral("typed.txt"));
        messages.fileAnswer.clear();
        click(window, buttonName);
        EXPECT_EQ(fileBox.text(), QStringLiteral("typed.txt"));
        messages.fileAnswer = folder.filePath(QStringLiteral("chosen.txt"));
        click(window, buttonName);
        EXPECT_EQ(fileBox.text(), messages.fileAnswer);
        EXPECT_EQ(messages.fileTitles.size(), 2);
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            throw std::runtime_error("cannot write " + path.toStdString());
        }
        return path;
    }
    QStringList folderEntries() const {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir folder;
    DataSession session;
    // The state the latest run left.
    const NegotiationState& run() const {
        if (!session.latestRun()) throw std::runtime_error("no run yet");
        return session.latestRun()->run;
    }
    // The state the next run starts from: the session's data as the engine takes them.
    NegotiationState nextRun() const {
        NegotiationState state;
        CommitData(state, session.data());
        return state;
    }
    SessionMark mark() const { return MarkOf(session); }
    RecordingMessages messages;
    // A settings file of the test's own, never the user's, beside the folder
    // the tests look into.
    QTemporaryDir settingsFolder;
    QSettings settings{settingsFolder.filePath(QStringLiteral("concordix.ini")),
                       QSettings::IniFormat};
    // The run windows linked in, not loaded from their module.
    ConcordixWindows windows{session, messages, settings, MakeRunWindowsHere};
};

using WindowTest = BasicWindowTest<RecordedMessages>;

} // namespace concordix::testing
