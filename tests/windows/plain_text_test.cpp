// Text from outside the program (names, cells, file names) is shown as it is,
// in every window, message, tooltip, report page and picture: never taken for
// markup, and nothing it names is ever loaded.

#include "tests/support/window_fixture.h"

#include "tests/windows/shown_page.h"
#include "tests/windows/study_waiting.h"
#include "windows/council/council_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolTip>
#include <QXmlStreamReader>

#include <sys/inotify.h>
#include <unistd.h>

namespace concordix::testing {
namespace {

// Each would be drawn, or loaded, by a widget that took it for rich text:
// /dev/zero would be read until memory runs out, bait.png (in the current
// folder during the test) would be opened.
const QStringList Hostile{
    QStringLiteral("<b>x</b>"),
    QStringLiteral("<img src=file:///dev/zero>"),
    QStringLiteral("<a href=\"file:///etc/passwd\">x</a>"),
    QStringLiteral("&amp;"),
    QStringLiteral("<script>"),
    QStringLiteral("<img src=bait.png>"),
};

// A picture in the current folder, watched: any open of it is seen.
class Bait {
  public:
    explicit Bait(const QString& folder) : m_previous(QDir::currentPath()) {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString path = QDir(folder).filePath(QStringLiteral("bait.png"));
        if (!picture.save(path)) throw std::runtime_error("cannot write the bait");
        QDir::setCurrent(folder);
        m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_watch < 0 || inotify_add_watch(m_watch, QFile::encodeName(path).constData(),
                                             IN_OPEN | IN_ACCESS) < 0)
            throw std::runtime_error("cannot watch the bait");
    }
    ~Bait() {
        close(m_watch);
        QDir::setCurrent(m_previous);
    }
    Bait(const Bait&) = delete;
    Bait& operator=(const Bait&) = delete;

    // True once something opened or read the bait.
    bool taken() {
        char events[4096];
        while (read(m_watch, events, sizeof events) > 0) m_taken = true;
        return m_taken;
    }

  private:
    QString m_previous;
    int m_watch = -1;
    bool m_taken = false;
};

// What a user reads in a tooltip: Qt shows a text that might be markup as markup.
QString ShownTip(const QString& tip) {
    return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

// Every text a window shows: labels, boxes, every cell and header of its
// tables, the categories of its charts and its tooltips (each shown once,
// as a pointer resting on it would, so that what it names would be loaded).
QStringList ShownTexts(QWidget& window) {
    QStringList shown;
    const auto tip = [&shown](const QString& text) {
        if (text.isEmpty()) return;
        QToolTip::showText(QPoint(10, 10), text);
        shown << ShownTip(text);
    };
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        tip(widget->toolTip());
        if (auto* label = qobject_cast<QLabel*>(widget)) shown << label->text();
        if (auto* box = qobject_cast<QLineEdit*>(widget)) shown << box->text();
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            const QAbstractItemModel& model = *view->model();
            for (int row = 0; row < model.rowCount(); ++row) {
                shown << model.headerData(row, Qt::Vertical).toString();
                tip(model.headerData(row, Qt::Vertical, Qt::ToolTipRole).toString());
                for (int column = 0; column < model.columnCount(); ++column) {
                    shown << model.index(row, column).data().toString();
                    tip(model.index(row, column).data(Qt::ToolTipRole).toString());
                }
            }
            for (int column = 0; column < model.columnCount(); ++column) {
                shown << model.headerData(column, Qt::Horizontal).toString();
                tip(model.headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString());
            }
        }
        if (auto* chart = qobject_cast<QChartView*>(widget)) {
            for (QAbstractAxis* axis : chart->chart()->axes()) {
                if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis)) {
                    // An axis draws its categories as markup, lines broken by <br>.
                    for (const QString& category : categories->categories())
                        shown << QTextDocumentFragment::fromHtml(category).toPlainText().replace(
                            QLatin1Char('\n'), QLatin1Char(' '));
                }
            }
        }
    }
    // Drawn whole, so that a label taken for markup would lay its pictures out.
    window.grab();
    QToolTip::hideText();
    return shown;
}

// text without its blanks: a long name goes on several lines, broken at
// blanks or, for a word too long for its place, inside the word.
QString Unwrapped(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Whether each hostile text is shown, whole and as it is, somewhere in texts.
::testing::AssertionResult ShowsEachAsItIs(const QStringList& texts, const QString& where) {
    QStringList missing;
    for (const QString& text : Hostile) {
        const bool shown = std::any_of(texts.begin(), texts.end(), [&](const QString& t) {
            return Unwrapped(t).contains(Unwrapped(text));
        });
        if (!shown) missing << text;
    }
    if (missing.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << where.toStdString() << " does not show "
                                         << missing.join(QStringLiteral(", ")).toStdString();
}

// Each label of the program is plain text; Qt's own tooltip label is not ours.
QStringList LabelsTakingMarkup() {
    QStringList found;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* label = qobject_cast<QLabel*>(widget);
        if (label != nullptr && label->textFormat() != Qt::PlainText &&
            label->objectName() != QStringLiteral("qtooltip_label"))
            found << label->objectName() + QStringLiteral(" in ") + label->window()->objectName();
    }
    return found;
}

// The CSV field of text, quoted where it holds a quote.
QString CsvField(const QString& text) {
    if (!text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char(','))) return text;
    return QLatin1Char('"') + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// A named file whose lobbies and proposals are all named with the hostile
// texts; its opinions make the lobbies trade.
// weightScale: weights beyond 127 make it a council for the Council window.
QByteArray HostileNamedFile(int weightScale = 1) {
    QStringList header{QStringLiteral("lobby")};
    for (const QString& name : Hostile) header << CsvField(name);
    header << QStringLiteral("weight");
    QStringList lines{header.join(QLatin1Char(','))};
    const int opinions[6][6] = {{0, -6, 2, 10, -9, -8}, {-7, 1, 8, -9, 6, -4},
                                {-8, 3, 3, -8, -3, -8}, {3, -9, 8, -7, -3, 10},
                                {-9, 8, 8, 2, -9, -3},  {7, -6, -1, 3, -6, 7}};
    const int weights[6] = {5, 1, 5, 5, 1, 1};
    for (int lobby = 0; lobby < 6; ++lobby) {
        QStringList row{CsvField(Hostile[lobby])};
        for (const int opinion : opinions[lobby]) row << QString::number(opinion);
        row << QString::number(weights[lobby] * weightScale);
        lines << row.join(QLatin1Char(','));
    }
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

class PlainTextTest : public WindowTest {
  protected:
    void waitForAnalyses(QWidget& analysis) {
        auto& samples = find<QProgressBar>(analysis, "PBSamples");
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return samples.value() == samples.maximum(); }, Patience));
        auto& orders = find<QProgressBar>(analysis, "PBOrders");
        auto& rules = find<QLabel>(analysis, "RulesFindings");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !rules.text().isEmpty() &&
                       (!orders.isVisible() || orders.value() == orders.maximum());
            },
            Patience));
    }
};

TEST_F(PlainTextTest, NamesFromTheDataShowAsTheyAreInEveryWindowPageAndPicture) {
    Bait bait(folder.path());
    openReadEdit(3, 2);
    readFile(writeFile(QStringLiteral("hostile.csv"), HostileNamedFile()));
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    EXPECT_TRUE(
        ShowsEachAsItIs(ShownTexts(readEdit()), QStringLiteral("the read-and-edit window")));

    click(readEdit(), "Button1");
    click(readEdit(), "ButtRes");
    activate(results());
    ASSERT_GT(run().ExchangeCount, 0);
    EXPECT_TRUE(ShowsEachAsItIs(ShownTexts(results()), QStringLiteral("the results window")));

    click(results(), "BAnalysis");
    QWidget& analysis = *windows.analysisWindow();
    find<QSpinBox>(analysis, "NBSamples").setValue(50);
    auto& tabs = find<QTabWidget>(analysis, "AnalysisTabs");
    waitForAnalyses(analysis);
    for (int tab = 0; tab < tabs.count(); ++tab) {
        tabs.setCurrentIndex(tab);
        Settle();
        EXPECT_TRUE(ShowsEachAsItIs(ShownTexts(*tabs.widget(tab)),
                                    QStringLiteral("the tab ") + tabs.tabText(tab)));
    }
    EXPECT_EQ(LabelsTakingMarkup(), QStringList());

    // The report and the pictures, exported.
    activate(results());
    const QString exported = folder.filePath(QStringLiteral("exported"));
    ASSERT_TRUE(QDir().mkdir(exported));
    messages.fileAnswer = exported;
    click(results(), "BExport");
    ASSERT_TRUE(WaitForReport(results()));
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    for (const char* picture : {"satisfaction.svg", "progress.svg"}) {
        QXmlStreamReader svg(QByteArray::fromStdString(FileBytes(exported + '/' + picture)));
        QStringList texts;
        while (!svg.atEnd()) {
            if (svg.readNext() == QXmlStreamReader::Characters) texts << svg.text().toString();
        }
        EXPECT_FALSE(svg.hasError()) << picture << ": " << svg.errorString().toStdString();
        if (QByteArray(picture) == "satisfaction.svg") {
            EXPECT_TRUE(ShowsEachAsItIs({texts.join(QLatin1Char(' '))}, picture));
        }
    }
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (!tool.isEmpty()) {
        QProcess pdftotext;
        pdftotext.start(tool, {QStringLiteral("-raw"), exported + QStringLiteral("/report.pdf"),
                               QStringLiteral("-")});
        ASSERT_TRUE(pdftotext.waitForFinished(Patience));
        // Its ligatures ("\uFB01") as the letters they join.
        const QString report = QString::fromUtf8(pdftotext.readAllStandardOutput())
                                   .normalized(QString::NormalizationForm_KC);
        EXPECT_TRUE(ShowsEachAsItIs({report}, QStringLiteral("the report")));
    }
    EXPECT_FALSE(bait.taken());
}

// The same names in a council whose weights go beyond 127: the Council
// window's table, tooltips, chart, findings and trading pages, and its page.
TEST_F(PlainTextTest, NamesShowAsTheyAreInTheCouncilWindowAndItsPage) {
    Bait bait(folder.path());
    windows.menus.openFile(
        writeFile(QStringLiteral("hostile-council.csv"), HostileNamedFile(1000)));
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    CouncilWindow* window = nullptr;
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<CouncilWindow*>(shown)) window = found;
    }
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !window->counting() && window->shownStudy() && window->shownStudy()->rules; },
        Patience));
    auto& pages = find<QTabWidget>(*window, "CouncilPages");
    for (int page = 0; page < pages.count(); ++page) {
        pages.setCurrentIndex(page);
        Settle();
        EXPECT_TRUE(ShowsEachAsItIs(ShownTexts(*window),
                                    QStringLiteral("the Council page ") + pages.tabText(page)));
    }
    EXPECT_TRUE(ShowsEachAsItIs({find<QChartView>(*window, "CouncilChart").accessibleDescription()},
                                QStringLiteral("the chart told to screen readers")));
    EXPECT_EQ(LabelsTakingMarkup(), QStringList());

    const QString exported = folder.filePath(QStringLiteral("council"));
    ASSERT_TRUE(QDir().mkdir(exported));
    messages.fileAnswer = exported;
    click(*window, "BExport");
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (!tool.isEmpty()) {
        QProcess pdftotext;
        pdftotext.start(tool, {QStringLiteral("-raw"), exported + QStringLiteral("/council.pdf"),
                               QStringLiteral("-")});
        ASSERT_TRUE(pdftotext.waitForFinished(Patience));
        const QString page = QString::fromUtf8(pdftotext.readAllStandardOutput())
                                 .normalized(QString::NormalizationForm_KC);
        EXPECT_TRUE(ShowsEachAsItIs({page}, QStringLiteral("the council's page")));
    }
    EXPECT_FALSE(bait.taken());
}

// File names and cells, quoted in messages, in the saved-file line and in Open Recent.
TEST_F(PlainTextTest, FileNamesAndCellsShowAsTheyAreInMessagesLabelsAndMenus) {
    Bait bait(folder.path());
    openReadEdit(3, 2);
    for (const QString& name : Hostile) {
        // The file is named with the text too, a folder for each '/' in it; the
        // name is given from the test's folder, short enough to be quoted whole.
        const QString path = QStringLiteral("in/") + name + QStringLiteral(".csv");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("lobby,Tram,weight\r\nShops,%1,2\r\n").arg(CsvField(name)).toUtf8());
        file.close();
        messages.clear();
        readFile(path);
        ASSERT_EQ(messages.errors.size(), 1);
        // The file's name and the cell, each as it is.
        EXPECT_TRUE(messages.errors.front().contains(path))
            << messages.errors.front().toStdString();
        EXPECT_TRUE(messages.errors.front().contains(QLatin1Char('"') + name + QLatin1Char('"')))
            << messages.errors.front().toStdString();
    }
    messages.clear();
    readFile(writeFile(QStringLiteral("good.txt"), ThreeLobbyFile));
    const QString saved = folder.filePath(QStringLiteral("&amp;<b>B.txt"));
    messages.fileAnswer = saved;
    click(readEdit(), "BSaveAs");
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    EXPECT_EQ(find<QLabel>(readEdit(), "LSaved").text(), QStringLiteral("Saved in ") + saved);

    auto& recent = find<QMenu>(mainWindow(), "OpenRecent");
    emit recent.aboutToShow();
    const QAction* entry = recent.actions().value(0);
    ASSERT_NE(entry, nullptr);
    // "&1 " is the entry's own shortcut; the name's ampersands are doubled so that they show.
    EXPECT_EQ(entry->text(), QStringLiteral("&1 &&amp;<b>B.txt"));
    EXPECT_EQ(ShownTip(entry->toolTip()), saved);
    EXPECT_EQ(LabelsTakingMarkup(), QStringList());
    EXPECT_FALSE(bait.taken());
}

// The real boxes of the program, each closed as soon as it is shown.
TEST(PlainTextBoxes, EveryBoxShowsItsTextAsItIs) {
    QTemporaryDir folder;
    Bait bait(folder.path());
    MessageBoxes boxes;
    for (const QString& text : Hostile) {
        for (int kind = 0; kind < 4; ++kind) {
            QString shown;
            Qt::TextFormat format = Qt::AutoText;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box == nullptr) return;
                if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                    shown = label->text();
                    format = label->textFormat();
                }
                box->grab();
                box->done(QMessageBox::No);
            });
            switch (kind) {
            case 0:
                boxes.inform(text);
                break;
            case 1:
                boxes.error(text);
                break;
            case 2:
                boxes.ask(text);
                break;
            default:
                boxes.notice(text);
                break;
            }
            EXPECT_EQ(shown, text) << kind;
            EXPECT_EQ(format, Qt::PlainText) << text.toStdString() << ' ' << kind;
        }
    }
    EXPECT_FALSE(bait.taken());
}

} // namespace
} // namespace concordix::testing
