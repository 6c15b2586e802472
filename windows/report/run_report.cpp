#include "run_report.h"

#include "analysis_json.h"
#include "analysis_views.h"
#include "csv_export.h"
#include "fixed_width.h"
#include "handler_guard.h"
#include "print_module.h"
#include "result_table.h"
#include "run_views.h"
#include "text_grid.h"
#include "window_parts.h"

#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <langinfo.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <sstream>

namespace concordix {

namespace {

// The sizes a chart is laid out at, in pixels: its picture, and its place on a
// page, which is smaller so that its texts are not drawn too small to read.
const QSizeF PictureChartSize(640, 400);
const QSizeF PageChartSize(380, 300);
const QMarginsF PageMargins(15, 15, 15, 15); // millimetres
const QString ReportTitle = QStringLiteral("Negociations Results");

const QColor HeaderFill(225, 225, 225);
const QColor AcceptedPaper(200, 235, 200);
const QColor RejectedPaper(245, 205, 205);
const QColor CellLine(150, 150, 150);

QFont FontOf(double points, bool bold = false) {
    QFont font;
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A chart of the run in a scene of its own, laid out at size, so that it can
// be drawn on any painter without a window.
std::unique_ptr<QGraphicsScene> ChartScene(bool satisfaction, const NegotiationState& run,
                                           const QSizeF& size) {
    auto scene = std::make_unique<QGraphicsScene>();
    QChart* chart = MakeRunChart(satisfaction ? SatisfactionChartTitle : ProgressChartTitle);
    scene->addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    if (satisfaction) {
        ShowSatisfaction(*chart, run, SummarizeResult(run, run.InitialOpinion),
                         SummarizeResult(run, run.BestOpinion));
    } else {
        ShowProgress(*chart, run.Log);
        if (run.Log.count() == 0) {
            auto* words = scene->addSimpleText(NoExchangeText, FontOf(14, true));
            words->setBrush(Colour::Navy);
            const QRectF shape = words->boundingRect();
            words->setPos((size.width() - shape.width()) / 2, (size.height() - shape.height()) / 2);
        }
    }
    // The chart lays itself out when the event loop next turns; a picture is drawn now.
    QCoreApplication::sendPostedEvents(chart, QEvent::LayoutRequest);
    scene->setSceneRect(QRectF(QPointF(0, 0), size));
    return scene;
}

// Draws the scene into target, keeping its proportions, centred.
void DrawScene(QPainter& painter, QGraphicsScene& scene, const QRectF& target) {
    QSizeF size = scene.sceneRect().size();
    size.scale(target.size(), Qt::KeepAspectRatio);
    QRectF placed(QPointF(0, 0), size);
    placed.moveCenter(target.center());
    scene.render(&painter, placed, scene.sceneRect());
}

// Column widths and row heights of a table whose texts wrap inside their cells.
struct TableLayout {
    QList<double> widths;
    QList<double> heights;
    double width() const { return std::accumulate(widths.begin(), widths.end(), 0.0); }
    double height() const { return std::accumulate(heights.begin(), heights.end(), 0.0); }
};

bool IsHeaderCell(int column, int row) { return column == 0 || row == 0; }

// Words wrap at blanks; a word wider than the cell, at any character.
int WrapFlag(const QFontMetricsF& metrics, const QString& text, double room) {
    return WidestWord(metrics, text) > room ? Qt::TextWrapAnywhere : Qt::TextWordWrap;
}

// Each column as wide as its longest text where the page has room. Otherwise
// each is at least as wide as its values, which never wrap, and as its
// longest word of a name, up to longestUnbroken (a longer word breaks
// anywhere); the room left is shared out in proportion to what each column
// lacks, as browsers lay out tables.
TableLayout LayOutTable(const TextGrid& grid, const QFontMetricsF& plain, const QFontMetricsF& bold,
                        double maxWidth, double padding, double longestUnbroken) {
    const auto metricsOf = [&](int column, int row) -> const QFontMetricsF& {
        return IsHeaderCell(column, row) ? bold : plain;
    };
    const auto text = [&grid](int column, int row) { return FromUtf8(grid.cell(column, row)); };
    QList<double> shortest;
    QList<double> longest;
    for (int column = 0; column < grid.columnCount(); ++column) {
        double least = 0;
        double most = 0;
        for (int row = 0; row < grid.rowCount(); ++row) {
            const QFontMetricsF& metrics = metricsOf(column, row);
            const double whole = metrics.horizontalAdvance(text(column, row));
            most = std::max(most, whole);
            least = std::max(least,
                             IsHeaderCell(column, row)
                                 ? std::min(WidestWord(metrics, text(column, row)), longestUnbroken)
                                 : whole);
        }
        // A hair of room beyond the text, so that rounding never breaks a word that fits.
        const double room = 2 * padding + 0.01 * plain.height();
        shortest << least + room;
        longest << most + room;
    }
    const double least = std::accumulate(shortest.begin(), shortest.end(), 0.0);
    const double most = std::accumulate(longest.begin(), longest.end(), 0.0);
    TableLayout layout;
    for (int column = 0; column < grid.columnCount(); ++column) {
        if (most <= maxWidth) {
            layout.widths << longest[column];
        } else if (least <= maxWidth) {
            const double share = (maxWidth - least) / (most - least);
            layout.widths << shortest[column] + share * (longest[column] - shortest[column]);
        } else {
            layout.widths << shortest[column] * maxWidth / least;
        }
    }
    for (int row = 0; row < grid.rowCount(); ++row) {
        double height = plain.height();
        for (int column = 0; column < grid.columnCount(); ++column) {
            const QFontMetricsF& metrics = metricsOf(column, row);
            const double room = layout.widths[column] - 2 * padding;
            const QString cell = text(column, row);
            height = std::max(
                height,
                metrics.boundingRect(QRectF(0, 0, room, 1e9), WrapFlag(metrics, cell, room), cell)
                    .height());
        }
        layout.heights << height + 2 * padding;
    }
    return layout;
}

// Lays blocks down a page from its top, in device units.
class PageFlow {
  public:
    PageFlow(QPainter& painter, const QRectF& area)
        : m_painter(painter), m_area(area), m_top(area.top()),
          m_unit(painter.device()->logicalDpiY() / 72.0) {}

    // Device units for a length in points.
    double points(double length) const { return length * m_unit; }
    double remaining() const { return m_area.bottom() - m_top; }
    void skip(double length) { m_top += points(length); }

    // The height text takes, wrapped to the page's width.
    double heightOf(const QString& text, const QFont& font) const {
        return QFontMetricsF(font, m_painter.device())
            .boundingRect(QRectF(0, 0, m_area.width(), 1e9), Qt::TextWordWrap, text)
            .height();
    }

    void paragraph(const QString& text, const QFont& font, const QColor& colour = Qt::black) {
        const double height = heightOf(text, font);
        m_painter.setFont(font);
        m_painter.setPen(colour);
        m_painter.drawText(QRectF(m_area.left(), m_top, m_area.width(), height), Qt::TextWordWrap,
                           text);
        m_top += height;
    }

    // grid as a table of cells with lines around them; fill gives a cell's background.
    void table(const TextGrid& grid, const std::function<QColor(int column, int row)>& fill) {
        const double padding = points(2);
        const QFont plain = FontOf(7);
        const QFont bold = FontOf(7, true);
        const QFontMetricsF plainMetrics(plain, m_painter.device());
        const QFontMetricsF boldMetrics(bold, m_painter.device());
        const TableLayout layout =
            LayOutTable(grid, plainMetrics, boldMetrics, m_area.width(), padding, points(60));
        m_painter.save();
        m_painter.setPen(QPen(CellLine, points(0.5)));
        double y = m_top;
        for (int row = 0; row < grid.rowCount(); ++row) {
            double x = m_area.left();
            for (int column = 0; column < grid.columnCount(); ++column) {
                const QRectF cell(x, y, layout.widths[column], layout.heights[row]);
                const bool header = IsHeaderCell(column, row);
                m_painter.fillRect(cell, header ? HeaderFill : fill(column, row));
                m_painter.setPen(QPen(CellLine, points(0.5)));
                m_painter.drawRect(cell);
                m_painter.setPen(Qt::black);
                m_painter.setFont(header ? bold : plain);
                const QString text = FromUtf8(grid.cell(column, row));
                const QRectF room = cell.adjusted(padding, padding, -padding, -padding);
                const int wrap = WrapFlag(header ? boldMetrics : plainMetrics, text, room.width());
                const int alignment = header ? Qt::AlignLeft : Qt::AlignRight;
                m_painter.drawText(room, alignment | Qt::AlignVCenter | wrap, text);
                x += layout.widths[column];
            }
            y += layout.heights[row];
        }
        m_painter.restore();
        m_top += layout.height();
    }

    // The scenes side by side across the page, each as tall as its width allows.
    void scenes(const QList<QGraphicsScene*>& scenes, double gap) {
        const double width = (m_area.width() - gap * (scenes.size() - 1)) / scenes.size();
        double height = 0;
        for (qsizetype k = 0; k < scenes.size(); ++k) {
            QSizeF size = scenes[k]->sceneRect().size();
            size.scale(width, m_area.height(), Qt::KeepAspectRatio);
            const QRectF target(m_area.left() + k * (width + gap), m_top, width, size.height());
            DrawScene(m_painter, *scenes[k], target);
            height = std::max(height, size.height());
        }
        m_top += height;
    }

  private:
    QPainter& m_painter;
    QRectF m_area;
    double m_top;
    double m_unit;
};

// One exchange of the log in a sentence.
QString ExchangeSentence(const NegotiationState& run, int index) {
    const ExchangeRecord& exchange = run.Log[index];
    const bool kept = index + 1 == run.Log.bestExchange;
    return QStringLiteral("%1. Round %2: %3, and %4. Total satisfaction after it: %5%6.")
        .arg(index + 1)
        .arg(exchange.round)
        .arg(GivesWay(run.LobbyName, run.ProposalName, exchange.a, exchange.q),
             GivesWay(run.LobbyName, run.ProposalName, exchange.b, exchange.p))
        .arg(exchange.score)
        .arg(kept ? QStringLiteral(" (kept as After)") : QString());
}

void DrawResultsPage(QPainter& painter, const QRectF& area, const NegotiationState& run) {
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
        // The table is built on a copy: building one leaves its vote in the state.
        NegotiationState scratch = run;
        TextGrid grid;
        const ResultSummary summary =
            before ? BuildResultTable(scratch, grid, run.InitialOpinion, BeforeLastColumnWidth,
                                      BeforeAcceptedLabel)
                   : BuildResultTable(scratch, grid, run.BestOpinion, AfterLastColumnWidth,
                                      AfterAcceptedLabel);
        const int acceptedRow = run.LobbyCount + 1;
        page.table(grid, [&](int column, int row) {
            if (row != acceptedRow || column > run.ProposalCount) return QColor(Qt::white);
            return summary.accepted(column) ? AcceptedPaper : RejectedPaper;
        });
    }
    page.skip(10);
    const std::unique_ptr<QGraphicsScene> satisfaction = ChartScene(true, run, PageChartSize);
    const std::unique_ptr<QGraphicsScene> progress = ChartScene(false, run, PageChartSize);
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
    for (int k = 0; k < count; ++k) {
        const QString sentence = ExchangeSentence(run, k);
        const int more = count - k - 1;
        const double needed =
            page.heightOf(sentence, words) + (more > 0 ? page.heightOf(moreText(more), words) : 0);
        if (needed > page.remaining()) {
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
        for (int column = 0; column < cells.size() && column < grid.columnCount(); ++column)
            grid.setCell(column, row, cells[column].toStdString());
    }
    return grid;
}

void DrawAnalysisPage(QPainter& painter, const QRectF& area, const NegotiationState& run,
                      const RunAnalysis& analysis) {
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
    const std::optional<PowerIndices>& power = analysis.power.indices;
    QStringList titles;
    if (power) {
        titles << QStringLiteral("Weight") << QStringLiteral("Share of weight")
               << QStringLiteral("Banzhaf") << QStringLiteral("Shapley-Shubik");
    }
    titles << QStringLiteral("True satisfaction Before") << QStringLiteral("After");
    QList<QStringList> rows;
    for (int lobby = 1; lobby <= run.LobbyCount; ++lobby) {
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
    if (power) totals << QString() << QString() << QString() << QString();
    totals << QString::number(welfare.totalBefore) << QString::number(welfare.totalAfter);
    rows << totals;
    page.table(TitledTable(titles, rows), plain);
    findings(FromUtf8(PowerFindings(names, analysis.power)) +
             FromUtf8(WelfareFindings(names, welfare)));

    heading(QStringLiteral("The inputs that decide the outcome"));
    const SensitivityMap& map = analysis.sensitivity;
    page.paragraph(FromUtf8(SensitivityFinding(map)), words);
    if (!map.mostDecisive.empty()) {
        page.skip(3);
        QList<QStringList> decisive;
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
    const ResultSummary after = SummarizeResult(run, run.BestOpinion);
    QList<QStringList> proposals;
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

void PaintPages(QPagedPaintDevice& device, const QList<ReportPage>& pages) {
    QPainter painter(&device);
    // A printer that cannot start (gone, or printing into a file that cannot be
    // made) takes nothing: say so instead of reporting nothing at all.
    if (!painter.isActive()) {
        throw InputError(QStringLiteral("Nothing was printed: the printer could not be started."));
    }
    const QRectF area(QPointF(0, 0),
                      device.pageLayout().paintRectPixels(device.logicalDpiX()).size());
    for (qsizetype k = 0; k < pages.size(); ++k) {
        if (k > 0) device.newPage();
        pages[k](painter, area);
    }
}

QByteArray PngBytes(QGraphicsScene& scene) {
    // Twice the chart's size, for screens and print that have more pixels.
    QImage image((scene.sceneRect().size() * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawScene(painter, scene, QRectF(image.rect()));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray SvgBytes(QGraphicsScene& scene, const QString& title) {
    return LoadPrintModule().svg(
        scene.sceneRect().size().toSize(), title,
        [&scene](QPainter& painter) { DrawScene(painter, scene, scene.sceneRect()); });
}

std::string Bytes(const QByteArray& bytes) { return bytes.toStdString(); }

} // namespace

ReportPage ResultsPage(const NegotiationState& run) {
    auto shown = std::make_shared<const NegotiationState>(run);
    return
        [shown](QPainter& painter, const QRectF& area) { DrawResultsPage(painter, area, *shown); };
}

ReportPage AnalysisPage(const NegotiationState& run, const RunAnalysis& analysis) {
    auto shown = std::make_shared<const std::pair<NegotiationState, RunAnalysis>>(run, analysis);
    return [shown](QPainter& painter, const QRectF& area) {
        DrawAnalysisPage(painter, area, shown->first, shown->second);
    };
}

QList<ReportPage> ReportPages(const NegotiationState& run, const RunAnalysis& analysis) {
    return {ResultsPage(run), AnalysisPage(run, analysis)};
}

QPageSize LocalePageSize() {
#ifdef _NL_PAPER_WIDTH
    // glibc keeps the paper of LC_PAPER as whole millimetres in place of a text.
    const auto millimetres = [](nl_item item) {
        return static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(item)));
    };
    const int width = millimetres(_NL_PAPER_WIDTH);
    const int height = millimetres(_NL_PAPER_HEIGHT);
    if (width > 0 && height > 0)
        return QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
#endif
    return QPageSize(QPageSize::A4);
}

QByteArray ReportPdf(const QList<ReportPage>& pages) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(LocalePageSize());
        writer.setPageMargins(PageMargins, QPageLayout::Millimeter);
        writer.setTitle(ReportTitle);
        writer.setCreator(QStringLiteral("Concordix"));
        PaintPages(writer, pages);
    }
    return pdf;
}

bool PrintReport(const std::function<bool(QPrinter&)>& choose,
                 const std::function<QList<ReportPage>()>& pages) {
    return LoadPrintModule().print(
        LocalePageSize(), PageMargins, ReportTitle, choose,
        [&pages](QPagedPaintDevice& printer) { PaintPages(printer, pages()); });
}

QList<ChartPicture> ChartPictures(const NegotiationState& run) {
    QList<ChartPicture> pictures;
    for (const bool satisfaction : {true, false}) {
        const std::unique_ptr<QGraphicsScene> scene =
            ChartScene(satisfaction, run, PictureChartSize);
        const QString title = satisfaction ? SatisfactionChartTitle : ProgressChartTitle;
        pictures << ChartPicture{satisfaction ? QStringLiteral("satisfaction")
                                              : QStringLiteral("progress"),
                                 PngBytes(*scene), SvgBytes(*scene, title)};
    }
    return pictures;
}

std::vector<FileToWrite> ExportFiles(const std::filesystem::path& folder,
                                     const NegotiationState& run, const RunAnalysis& analysis) {
    std::vector<FileToWrite> files = CsvExportFiles(folder, run);
    std::ostringstream json;
    WriteAnalysisJson(json, analysis);
    json << '\n';
    files.push_back({folder / AnalysisJsonName, json.str()});
    files.push_back({folder / ReportPdfName, Bytes(ReportPdf(ReportPages(run, analysis)))});
    for (const ChartPicture& picture : ChartPictures(run)) {
        const std::string name = picture.name.toStdString();
        files.push_back({folder / (name + ".png"), Bytes(picture.png)});
        files.push_back({folder / (name + ".svg"), Bytes(picture.svg)});
    }
    return files;
}

} // namespace concordix
