#pragma once

#include "analysis/run_analysis.h"
#include "datafile/file_replacing.h"
#include "session/run_record.h"
#include "windows/report/print_module.h"

#include <QByteArray>
#include <QList>
#include <QPageSize>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QPainter;
class QPrinter;
class QRectF;

namespace concordix {

// The results of a run to take away: a printed or PDF report, the charts as
// pictures, and every file an export writes. Built only when first asked for,
// so that start-up pays nothing for printing, PDF or SVG.

// Draws one page of the report into area, in the painter's device units;
// fonts are given in points, so that a page looks the same on any device.
// A later page is one more function in the list a report is made of.
using ReportPage = std::function<void(QPainter& painter, const QRectF& area)>;

// The page of a run's results: the title, the counts of exchanges and
// failures, the Before and After tables, both charts, and the exchanges in
// words, as many as fit, then how many more log.csv holds; lobbies and
// proposals by name. The tables are the record's own. Keeps its own copy.
ReportPage ResultsPage(const RunRecord& record);
// The page of its analysis: each lobby's voting power and true satisfaction,
// the inputs that decide the outcome, and how sure the outcome is under
// noise, with the findings in words. Keeps its own copies.
ReportPage AnalysisPage(const RunRecord& record, const RunAnalysis& analysis);
// The report: the results page, then the analysis page, then the comparison
// of rules when the analysis holds it.
QList<ReportPage> ReportPages(const RunRecord& record, const RunAnalysis& analysis);

// The paper size of the system's locale (LC_PAPER); A4 where it gives none.
QPageSize LocalePageSize();

inline constexpr const char* ReportPdfName = "report.pdf";
// The analysis as the runner's --analysis prints it in its JSON.
inline constexpr const char* AnalysisJsonName = "analysis.json";

// The pages as a PDF document on paper of the locale's size; none when the
// PDF writer did not start.
std::optional<QByteArray> ReportPdf(const QList<ReportPage>& pages);
// The same pages on a printer of the locale's paper, once choose (the print
// dialog) has set it up and agreed; false when it did not. The pages are made
// only then: a cancelled dialog costs nothing.
Printed PrintReport(const std::function<bool(QPrinter&)>& choose,
                    const std::function<QList<ReportPage>()>& pages);

// A chart of the run as an export writes it.
struct ChartPicture {
    QString name; // the file name without its ending: "satisfaction"
    QByteArray png;
    QByteArray svg;
};
// The satisfaction chart and the progress chart, as the results window shows them.
QList<ChartPicture> ChartPictures(const RunRecord& record);

// Every file an export writes into folder: the CSV files, analysis.json,
// report.pdf, and each chart as .png and .svg, for WriteExport; or why
// there are none.
std::variant<std::vector<FileToWrite>, QString> ExportFiles(const std::filesystem::path& folder,
                                                            const RunRecord& record,
                                                            const RunAnalysis& analysis);

} // namespace concordix
