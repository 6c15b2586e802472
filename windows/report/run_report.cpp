/*
 * Turns a finished run and its analysis into report pages, chart pictures and the contents of
 * export files. A page is a function that owns copies of what it draws, so it can be painted after
 * the caller's record is gone. PaintPages runs such functions in order on a PDF writer or a
 * printer, which therefore share one drawing path. Charts are built in scenes without a window,
 * then drawn onto a page or saved as PNG and SVG. ExportFiles gathers everything in memory and
 * leaves the writing to its caller.
 */
#include "windows/report/run_report.h"

#include "engine/fixed_width.h"
#include "engine/text_grid.h"
#include "session/analysis_json.h"
#include "session/csv_export.h"
#include "windows/analysis/analysis_views.h"
#include "windows/common/window_parts.h"
#include "windows/report/page_flow.h"
#include "windows/report/print_module.h"
#include "windows/report/rules_page.h"
#include "windows/results/run_views.h"

#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <langinfo.h>

#include <cstdint>
#include <memory>
#include <sstream>

namespace concordix {

namespace {

// The sizes a chart is laid out at, in pixels: its picture, and its place on a
// page, which is smaller so that its texts are not drawn too small to read.
const QSizeF PictureChartSize(640, 400);
const QSizeF PageChartSize(380, 300);
// Shared by the PDF and the printer, so that both leave the same area for a page.
const QMarginsF PageMargins(15, 15, 15, 15); // millimetres
const QString ReportTitle = QStringLiteral("Negociations Results");

// Fills of the decision cells on the results page.
const QColor AcceptedPaper(200, 235, 200);
const QColor RejectedPaper(245, 205, 205);

// A chart of the run in a scene of its own, laid out at size, so that it can
// be drawn on any painter without a window.
std::unique_ptr<QGraphicsScene> ChartScene(bool satisfaction, const RunRecord& record,
                                           const QSizeF& size) {
    const NegotiationState& run = record.run;
    auto scene = std::make_unique<QGraphicsScene>();
    QChart* chart = MakeRunChart(satisfaction ? SatisfactionChartTitle : ProgressChartTitle);
    // The scene takes ownership of the chart, so deleting the scene deletes the chart with it.
    scene->addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    if (satisfaction) {
        ShowSatisfaction(*chart, record);
    } else {
        ShowProgress(*chart, run.Log);
        // With no exchange in the log there is no progress to plot, so a text is centred over the
        // chart. On a chart 380 wide, a text 200 wide starts at (380 - 200) / 2 = 90.
        if (run.Log.count() == 0) {
            auto* words = scene->addSimpleText(NoExchangeText, FontOf(14, true));
            words->setBrush(Colour::Navy);
            const QRectF shape = words->boundingRect();
            words->setPos((size.width() - shape.width()) / 2, (size.height() - shape.height()) / 2);
        }
    }
    // The chart lays itself out when the event loop next turns; a picture is drawn now.
    QCoreApplication::sendPostedEvents(chart, QEvent::LayoutRequest);
    // Fixed to the requested size; otherwise the scene would derive its rectangle from its items.
    // PngBytes and SvgBytes take the size of their picture from it.
    scene->setSceneRect(QRectF(QPointF(0, 0), size));
    return scene;
}

// One exchange of the log in a sentence.
QString ExchangeSentence(const NegotiationState& run, int index) {
    const ExchangeRecord& exchange = run.Log[index];
    // The index counts from 0 and bestExchange from 1: a bestExchange of 3 marks index 2, the
    // sentence numbered 3. A bestExchange of 0 marks none.
    const bool kept = index + 1 == run.Log.bestExchange;
    return QStringLiteral("%1. Round %2: %3, and %4. Total satisfaction after it: %5%6.")
        .arg(index + 1)
        .arg(exchange.round)
        .arg(GivesWay(run.LobbyName, run.ProposalName, exchange.a, exchange.q),
             GivesWay(run.LobbyName, run.ProposalName, exchange.b, exchange.p))
        .arg(exchange.score)
        .arg(kept ? QStringLiteral(" (kept as After)") : QString());
}

// Everything above the list of exchanges is drawn without asking what room is left; the list then
// takes what remains of the page and shortens itself to fit.
void DrawResultsPage(QPainter& painter, const QRectF& area, const RunRecord& record) {
    const NegotiationState& run = record.run;
    PageFlow page(painter, area);
    page.paragraph(ReportTitle, FontOf(16, true), Colour::Navy);
    page.skip(4);
    page.paragraph(QStringLiteral("Negociations Number: %1      Failure Number: %2")
                       .arg(run.ExchangeCount)
                       .arg(run.FailureCount),
                   FontOf(10));
    for (const bool before : {true, false}) {
        page.skip(8);
        page.paragraph(before ? QStringLiteral("Before") : QStringLiteral("After"),
                       FontOf(11, true), before ? Colour::Navy : Colour::Purple);
        page.skip(2);
        const TextGrid& grid = before ? record.beforeTable : record.afterTable;
        const ResultSummary& summary = before ? record.before : record.after;
        // Row 0 holds the titles and the lobbies follow from row 1, so with 8 lobbies the
        // decisions are in row 9.
        const int acceptedRow = record.data.lobbyCount + 1;
        page.table(grid, [&](int column, int row) {
            // Columns past the last proposal hold no decision and stay white, as does every other
            // row.
            if (row != acceptedRow || column > record.data.proposalCount) return QColor(Qt::white);
            return summary.accepted(column) ? AcceptedPaper : RejectedPaper;
        });
    }
    page.skip(10);
    // The page is handed plain pointers to these scenes, so they must stay owned here until it has
    // drawn them.
    const std::unique_ptr<QGraphicsScene> satisfaction = ChartScene(true, record, PageChartSize);
    const std::unique_ptr<QGraphicsScene> progress = ChartScene(false, record, PageChartSize);
    page.scenes({satisfaction.get(), progress.get()}, page.points(10));

    page.skip(8);
    page.paragraph(QStringLiteral("Exchanges"), FontOf(11, true), Colour::Navy);
    page.skip(2);
    const QFont words = FontOf(8);
    const int count = run.Log.count();
    if (count == 0) {
        page.paragraph(NoExchangeText + QLatin1Char('.'), words);
        return;
    }
    const auto moreText = [](int more) {
        return QStringLiteral("and %1 more (see %2)").arg(more).arg(LogCsvName);
    };
    // A sentence is drawn only if the note on the exchanges after it would still fit below it.
    // With 12 exchanges, index 4 needs room for its own sentence and for "and 7 more". If that is
    // too much, "and 8 more" takes its place, in the room the step before had kept for that very
    // note. The last exchange has nothing after it and needs room only for itself.
    for (int k = 0; k < count; ++k) {
        const QString sentence = ExchangeSentence(run, k);
        const int more = count - k - 1;
        const double needed =
            page.heightOf(sentence, words) + (more > 0 ? page.heightOf(moreText(more), words) : 0);
        if (needed > page.remaining()) {
            // Counts the exchange that did not fit as well, hence count - k and not more.
            page.paragraph(moreText(count - k), words);
            return;
        }
        page.paragraph(sentence, words);
    }
}

// A table of texts under a row of column titles, each row led by its own title.
TextGrid TitledTable(const QStringList& columnTitles, const QList<QStringList>& rows) {
    TextGrid grid;
    grid.setColumnCount(static_cast<int>(columnTitles.size()) + 1);
    grid.setRowCount(static_cast<int>(rows.size()) + 1);
    for (int column = 1; column < grid.columnCount(); ++column)
        grid.setCell(column, 0, columnTitles[column - 1].toStdString());
    for (int row = 1; row < grid.rowCount(); ++row) {
        const QStringList& cells = rows[row - 1];
        // A row that is too short leaves its last cells unset, and cells beyond the titled columns
        // are dropped.
        for (int column = 0; column < cells.size() && column < grid.columnCount(); ++column)
            grid.setCell(column, row, cells[column].toStdString());
    }
    return grid;
}

// Draws three parts in turn: power and satisfaction, decisive inputs, and robustness. Each builds
// its rows as lists of texts, which TitledTable turns into a grid, and puts its findings in words
// beside the table.
void DrawAnalysisPage(QPainter& painter, const QRectF& area, const RunRecord& record,
                      const RunAnalysis& analysis) {
    const NegotiationState& run = record.run;
    PageFlow page(painter, area);
    const RunNames names = RunNames::Of(run);
    const QFont words = FontOf(8);
    const auto heading = [&](const QString& text) {
        page.skip(8);
        page.paragraph(text, FontOf(11, true), Colour::Navy);
        page.skip(2);
    };
    const auto findings = [&](const QStringList& sentences) {
        page.skip(3);
        for (const QString& sentence : sentences) page.paragraph(sentence, words);
    };
    const auto plain = [](int, int) { return QColor(Qt::white); };

    page.paragraph(QStringLiteral("Analysis"), FontOf(16, true), Colour::Navy);

    heading(QStringLiteral("Power in the vote and true satisfaction of each lobby"));
    const WelfareAnalysis& welfare = analysis.welfare;
    // The indices may be absent. The titles, the lobby rows and the row of totals must then all
    // leave out the same four columns, or the satisfaction figures would stand under the wrong
    // titles.
    const std::optional<PowerIndices>& power = analysis.power.indices;
    QStringList titles;
    if (power) {
        titles << QStringLiteral("Weight") << QStringLiteral("Share of weight")
               << QStringLiteral("Banzhaf") << QStringLiteral("Shapley-Shubik");
    }
    titles << QStringLiteral("True satisfaction Before") << QStringLiteral("After");
    QList<QStringList> rows;
    for (int lobby = 1; lobby <= run.LobbyCount; ++lobby) {
        // Lobbies are numbered from 1 in the run, but the analysis keeps them from 0: lobby 1
        // reads element 0.
        const auto k = static_cast<std::size_t>(lobby - 1);
        QStringList row{FromUtf8(names.lobbyName(lobby))};
        if (power) {
            row << QString::number(int{run.Weight[lobby]})
                << (power->weightShare ? Percent((*power->weightShare)[k]) : QStringLiteral("none"))
                << Percent(power->banzhaf[k]) << Percent(power->shapleyShubik[k]);
        }
        row << QString::number(welfare.before[k]) << QString::number(welfare.after[k]);
        rows << row;
    }
    QStringList totals{QStringLiteral("Total")};
    // Four blanks under the power columns keep the totals below the satisfaction columns.
    if (power) totals << QString() << QString() << QString() << QString();
    totals << QString::number(welfare.totalBefore) << QString::number(welfare.totalAfter);
    rows << totals;
    page.table(TitledTable(titles, rows), plain);
    findings(FromUtf8(PowerFindings(names, analysis.power)) +
             FromUtf8(WelfareFindings(names, welfare)));

    heading(QStringLiteral("The inputs that decide the outcome"));
    const SensitivityMap& map = analysis.sensitivity;
    page.paragraph(FromUtf8(SensitivityFinding(map)), words);
    // The finding above is drawn in either case; a table with titles and no rows is not.
    if (!map.mostDecisive.empty()) {
        page.skip(3);
        QList<QStringList> decisive;
        // The rank leads each row as its title, so the cells of DecisiveRow begin under "Input".
        for (std::size_t k = 0; k < map.mostDecisive.size(); ++k)
            decisive << QStringList{QString::number(k + 1)} +
                            FromUtf8(DecisiveRow(names, map.mostDecisive[k]));
        page.table(TitledTable({QStringLiteral("Input"), QStringLiteral("Now"),
                                QStringLiteral("Nearest value that changes it"),
                                QStringLiteral("Values that change it")},
                               decisive),
                   plain);
    }

    const RobustnessSummary& robustness = analysis.robustness;
    heading(QStringLiteral("How sure the outcome is: each opinion moved by up to %1, %2 samples")
                .arg(robustness.noise)
                .arg(robustness.samples));
    // The run's own decisions beside how often the samples' After took them.
    const ResultSummary& after = record.after;
    QList<QStringList> proposals;
    // Proposals count from 1 and acceptedShare from 0, hence the - 1 below.
    for (int proposal = 1; proposal <= run.ProposalCount; ++proposal) {
        proposals << QStringList{
            FromUtf8(names.proposalName(proposal)),
            after.accepted(proposal) ? QStringLiteral("accepts") : QStringLiteral("rejects"),
            Percent(robustness.acceptedShare[static_cast<std::size_t>(proposal - 1)])};
    }
    page.table(
        TitledTable({QStringLiteral("After"), QStringLiteral("Samples whose After accepts it")},
                    proposals),
        plain);
    findings(FromUtf8(RobustnessFindings(robustness, true)));
}

// False when the device took nothing: a printer that is gone, or printing
// into a file that cannot be made.
bool PaintPages(QPagedPaintDevice& device, const QList<ReportPage>& pages) {
    // The constructor starts painting on the device; when that fails the painter stays inactive
    // and no page is drawn.
    QPainter painter(&device);
    if (!painter.isActive()) return false;
    // The painter's origin is already the corner inside the margins, so only the size of the
    // printable rectangle is used. Adding its position would count the margins twice.
    const QRectF area(QPointF(0, 0),
                      device.pageLayout().paintRectPixels(device.logicalDpiX()).size());
    for (qsizetype k = 0; k < pages.size(); ++k) {
        // The device starts out on its first page, so three pages need two calls; one before the
        // first page would leave a blank sheet.
        if (k > 0) device.newPage();
        // One painter serves all pages: a page that changes its pen, font or transform and does
        // not restore it passes the change on to the next.
        pages[k](painter, area);
    }
    return true;
}

// A chart of 640 by 400 becomes an image of 1280 by 800 pixels.
QByteArray PngBytes(QGraphicsScene& scene) {
    // Twice the chart's size, for screens and print that have more pixels.
    QImage image((scene.sceneRect().size() * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    {
        // The painter lives in a block of its own so that it has finished with the image before
        // the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The target is the whole image, twice the scene in each direction, so the drawing is
        // scaled up to fill it.
        DrawScene(painter, scene, QRectF(image.rect()));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The size stays that of the scene, not doubled as for the PNG, because vector drawing scales
// without loss.
QByteArray SvgBytes(QGraphicsScene& scene, const QString& title) {
    return LoadPrintModule().svg(
        scene.sceneRect().size().toSize(), title,
        [&scene](QPainter& painter) { DrawScene(painter, scene, scene.sceneRect()); });
}

std::string Bytes(const QByteArray& bytes) { return bytes.toStdString(); }

} // namespace

ReportPage ResultsPage(const RunRecord& record) {
    // A std::function may be copied, and its copies share this one record instead of each
    // duplicating it.
    auto shown = std::make_shared<const RunRecord>(record);
    return
        [shown](QPainter& painter, const QRectF& area) { DrawResultsPage(painter, area, *shown); };
}

ReportPage AnalysisPage(const RunRecord& record, const RunAnalysis& analysis) {
    // The record and the analysis are kept as one pair, so a single pointer keeps both alive for
    // the page.
    auto shown = std::make_shared<const std::pair<RunRecord, RunAnalysis>>(record, analysis);
    return [shown](QPainter& painter, const QRectF& area) {
        DrawAnalysisPage(painter, area, shown->first, shown->second);
    };
}

QList<ReportPage> ReportPages(const RunRecord& record, const RunAnalysis& analysis) {
    QList<ReportPage> pages{ResultsPage(record), AnalysisPage(record, analysis)};
    if (analysis.rules) {
        auto shown = std::make_shared<const RunRecord>(record);
        // The rules and the indices are captured by value, as the caller's analysis may be gone
        // when the page is painted.
        pages << [shown, rules = *analysis.rules,
                  majority = analysis.power.indices](QPainter& painter, const QRectF& area) {
            DrawRulesPage(painter, area, *shown, rules, majority);
        };
    }
    return pages;
}

QPageSize LocalePageSize() {
#ifdef _NL_PAPER_WIDTH
    // glibc keeps the paper of LC_PAPER as whole millimetres in place of a text.
    const auto millimetres = [](nl_item item) {
        // The returned pointer is itself the number and must not be read as text. It goes through
        // intptr_t because a pointer cannot be cast straight to a narrower int.
        return static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(item)));
    };
    const int width = millimetres(_NL_PAPER_WIDTH);
    const int height = millimetres(_NL_PAPER_HEIGHT);
    // A width or height of zero or less counts as no answer and falls through to A4. The fuzzy
    // match lets a size close to a standard one be taken as that standard size.
    if (width > 0 && height > 0)
        return QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
#endif
    return QPageSize(QPageSize::A4);
}

std::optional<QByteArray> ReportPdf(const QList<ReportPage>& pages) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer uses the buffer, so it lives in an inner block: the document is complete and
        // the writer gone before pdf is returned.
        QPdfWriter writer(&buffer);
        // Size and margins have to be set before PaintPages, which reads the page layout once to
        // work out the area for all pages.
        writer.setPageSize(LocalePageSize());
        writer.setPageMargins(PageMargins, QPageLayout::Millimeter);
        writer.setTitle(ReportTitle);
        writer.setCreator(QStringLiteral("Concordix"));
        if (!PaintPages(writer, pages)) return std::nullopt;
    }
    return pdf;
}

Printed PrintReport(const std::function<bool(QPrinter&)>& choose,
                    const std::function<QList<ReportPage>()>& pages) {
    // The pages are made inside the painting callback, not here, so their cost falls only when the
    // print module asks for painting. The callback hands back whether the device started.
    return LoadPrintModule().print(
        LocalePageSize(), PageMargins, ReportTitle, choose,
        [&pages](QPagedPaintDevice& printer) { return PaintPages(printer, pages()); });
}

QList<ChartPicture> ChartPictures(const RunRecord& record) {
    QList<ChartPicture> pictures;
    for (const bool satisfaction : {true, false}) {
        // One scene serves both formats, so the PNG and the SVG show the same layout.
        const std::unique_ptr<QGraphicsScene> scene =
            ChartScene(satisfaction, record, PictureChartSize);
        const QString title = satisfaction ? SatisfactionChartTitle : ProgressChartTitle;
        pictures << ChartPicture{satisfaction ? QStringLiteral("satisfaction")
                                              : QStringLiteral("progress"),
                                 PngBytes(*scene), SvgBytes(*scene, title)};
    }
    return pictures;
}

std::variant<std::vector<FileToWrite>, QString> ExportFiles(const std::filesystem::path& folder,
                                                            const RunRecord& record,
                                                            const RunAnalysis& analysis) {
    // The report comes first because it is the part that can fail here; a failure returns before
    // any other file is prepared.
    const std::optional<QByteArray> report = ReportPdf(ReportPages(record, analysis));
    if (!report) return QStringLiteral("Nothing was exported: the report could not be drawn.");
    std::vector<FileToWrite> files = CsvExportFiles(folder, record.run);
    std::ostringstream json;
    WriteAnalysisJson(json, analysis);
    // Ends the file with a line break.
    json << '\n';
    files.push_back({folder / AnalysisJsonName, json.str()});
    files.push_back({folder / ReportPdfName, Bytes(*report)});
    for (const ChartPicture& picture : ChartPictures(record)) {
        // The picture's name becomes the file name, giving satisfaction.png, satisfaction.svg,
        // progress.png and progress.svg.
        const std::string name = picture.name.toStdString();
        files.push_back({folder / (name + ".png"), Bytes(picture.png)});
        files.push_back({folder / (name + ".svg"), Bytes(picture.svg)});
    }
    return files;
}

} // namespace concordix
