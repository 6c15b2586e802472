// What the settings file keeps: what can be read of a damaged one, and only
// values that the controls would take from the keyboard.
#include "tests/support/window_fixture.h"

#include "tests/windows/study_waiting.h"
#include "windows/common/program_settings.h"
#include "windows/common/window_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>

#include <fstream>

namespace concordix::testing {
namespace {

// A settings file and what of it the program keeps.
struct RescueCase {
    const char* name;
    QByteArray bytes;     // what the file holds; empty: a folder in its place
    QStringList keptKeys; // the keys of the file the program goes on with
    bool damaged;         // whether it is kept aside as .damaged
};

const QByteArray PlacesAndFiles = "[General]\nrecentFiles=/a.csv, /b.csv\n"
                                  "[windows]\nTabpoids=@Rect(10 20 300 400)\n";

TEST(SettingsRescue, KeepsWhatCanBeReadAndTheDamagedFileBeside) {
    const RescueCase cases[] = {
        {"Sound", PlacesAndFiles, {"recentFiles", "windows/Tabpoids"}, false},
        {"SectionLeftOpen",
         PlacesAndFiles + "[General\n",
         {"recentFiles", "windows/Tabpoids"},
         true},
        {"NoText", QByteArray("\x00\x01\xff\xfe[[[\n", 9), {}, true},
        {"AFolder", QByteArray(), {}, true},
    };
    for (const RescueCase& row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Concordix.ini"));
        const QString damaged = path + QStringLiteral(".damaged");
        if (row.bytes.isEmpty()) {
            ASSERT_TRUE(QDir().mkdir(path));
        } else {
            // Written as another program would: QSettings reads it afresh.
            std::ofstream(LocalPath(path), std::ios::binary)
                .write(row.bytes.constData(), row.bytes.size());
        }
        const QString said = RescueSettingsFile(path);
        EXPECT_EQ(said.contains(damaged), row.damaged) << said.toStdString();
        EXPECT_EQ(QFileInfo::exists(damaged), row.damaged);
        if (row.damaged && !row.bytes.isEmpty()) {
            EXPECT_EQ(QByteArray::fromStdString(FileBytes(damaged)), row.bytes);
        }
        // Said once: the file left behind reads whole.
        EXPECT_EQ(RescueSettingsFile(path), QString());

        // The program runs on it and writes it back with every entry it read.
        {
            QSettings settings(path, QSettings::IniFormat);
            EXPECT_EQ(settings.status(), QSettings::NoError);
            DataSession session;
            RecordedMessages messages;
            ConcordixWindows windows(session, messages, settings, MakeRunWindowsHere);
            windows.mainWindow.show();
        }
        QSettings after(path, QSettings::IniFormat);
        for (const QString& key : row.keptKeys)
            EXPECT_TRUE(after.contains(key)) << key.toStdString();
        if (!row.keptKeys.isEmpty()) {
            EXPECT_EQ(after.value(QStringLiteral("recentFiles")).toStringList(),
                      (QStringList{"/a.csv", "/b.csv"}));
            EXPECT_EQ(after.value(QStringLiteral("windows/Tabpoids")).toRect(),
                      QRect(10, 20, 300, 400));
        }
    }
}

// A value in the file for one of the Analysis window's controls.
struct ControlCase {
    const char* control;
    const char* value;
    bool taken; // false: the control keeps its default and the file loses the value
};

class ControlSettingsTest : public WindowTest {
  protected:
    static QString key(const char* control) {
        return QStringLiteral("controls/Analysis/") + QString::fromLatin1(control);
    }
    // The text each control shows.
    static QString shown(QWidget& analysis, const char* control) {
        QObject* found = analysis.findChild<QObject*>(QString::fromLatin1(control));
        if (auto* box = qobject_cast<QSpinBox*>(found)) return QString::number(box->value());
        if (auto* choice = qobject_cast<QComboBox*>(found))
            return QString::number(choice->currentIndex());
        if (auto* check = qobject_cast<QCheckBox*>(found))
            return check->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
        return find<QLineEdit>(analysis, control).text();
    }
};

TEST_F(ControlSettingsTest, AValueItsControlWouldRefuseGivesTheDefaultAndLeavesTheFile) {
    const ControlCase cases[] = {
        {"CBDecision", "2", true},                                       // a double majority
        {"EdLobbyShare", "3/4", true},  {"EdWeightShare", "7/3", false}, // above 1
        {"NBOrders", "5000000", false}, // above the window's 1,000,000
        {"NBSamples", "-5", false},     // below 1
        {"NBNoise", "2 ", false},       // not a number as a spin box shows one
        {"CBLive", "maybe", false},
    };
    // The defaults, from a window that read nothing.
    runAndShowResults(3, 2, ThreeLobbyFile);
    QWidget& fresh = windows.openAnalysis();
    QMap<QString, QString> defaults;
    for (const ControlCase& row : cases) defaults[row.control] = shown(fresh, row.control);
    fresh.close();

    for (const ControlCase& row : cases)
        settings.setValue(key(row.control), QString::fromLatin1(row.value));
    DataSession otherSession;
    ConcordixWindows again(otherSession, messages, settings, MakeRunWindowsHere);
    QWidget& analysis = again.openAnalysis();
    for (const ControlCase& row : cases) {
        EXPECT_EQ(shown(analysis, row.control),
                  row.taken ? QString::fromLatin1(row.value) : defaults[row.control])
            << row.control;
        EXPECT_EQ(settings.contains(key(row.control)), row.taken) << row.control;
    }
    // The rule shown is the rule used: 3/4 of the lobbies and the default 2/3 of the weight.
    EXPECT_EQ(shown(analysis, "EdWeightShare"), QStringLiteral("2/3"));

    // A share the box refuses from the keyboard is not remembered either.
    auto& tabs = find<QTabWidget>(analysis, "AnalysisTabs");
    tabs.setCurrentIndex(tabs.count() - 1); // the Rules tab
    QLineEdit& weightShare = find<QLineEdit>(analysis, "EdWeightShare");
    type(weightShare, QStringLiteral("9/4"));
    QTest::keyClick(&weightShare, Qt::Key_Return);
    EXPECT_TRUE(find<QLabel>(analysis, "RulesProblem").text().contains(QStringLiteral("9/4")));
    analysis.close();
    EXPECT_NE(settings.value(key("EdWeightShare")).toString(), QStringLiteral("9/4"));
}

TEST_F(ControlSettingsTest, ARestoredShareIsTheOneTheRulesUse) {
    settings.setValue(key("CBDecision"), QStringLiteral("1"));
    settings.setValue(key("EdWeightShare"), QStringLiteral("3/4"));
    runAndShowResults(3, 2, ThreeLobbyFile);
    QWidget& analysis = windows.openAnalysis();
    auto& findings = find<QLabel>(analysis, "RulesFindings");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !findings.text().isEmpty(); }, Patience));
    EXPECT_TRUE(findings.text().startsWith(
        QStringLiteral("Deciding by a qualified majority of 3/4 of the weight.")))
        << findings.text().toStdString();
}

} // namespace
} // namespace concordix::testing
