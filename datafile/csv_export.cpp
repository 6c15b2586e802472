/*
 * Turns result grids and the exchange log into CSV text and saves them as three files in one
 * folder. The two builders return whole strings and touch no disk; WriteCsvExport has all three
 * texts ready before it writes the first file. Grid cells go through the quoting helper, while log
 * rows hold only integers and yes or no, so they need no quoting.
 */
#include "csv_export.h"

#include <string_view>

namespace concordix {

namespace {

std::string CsvField(std::string_view text) {
    // The emptiness test guards front() and back(), which need at least one character.
    const bool needsQuotes = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                             (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!needsQuotes) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        // A quote inside the text is doubled: a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

std::string GridCsv(const TextGrid& grid) {
    std::string csv;
    for (int row = 0; row < grid.rowCount(); ++row) {
        for (int column = 0; column < grid.columnCount(); ++column) {
            if (column > 0) csv += ',';
            csv += CsvField(grid.cell(column, row));
        }
        csv += "\r\n";
    }
    return csv;
}

std::string ExchangeLogCsv(const ExchangeLog& log) {
    std::string csv =
        "exchange,round,lobby_a,proposal_p,lobby_b,proposal_q,score,kept_as_after\r\n";
    for (int k = 0; k < log.count(); ++k) {
        const ExchangeRecord& exchange = log[k];
        for (const int value : {k + 1, int{exchange.round}, int{exchange.a}, int{exchange.p},
                                int{exchange.b}, int{exchange.q}, int{exchange.score}}) {
            csv += std::to_string(value);
            csv += ',';
        }
        // bestExchange counts from 1, as the first column does, so at 0 no row says yes.
        csv += k + 1 == log.bestExchange ? "yes" : "no";
        csv += "\r\n";
    }
    return csv;
}

SaveResult WriteCsvExport(const std::filesystem::path& folder, const TextGrid& before,
                          const TextGrid& after, const ExchangeLog& log) {
    if (folder.empty()) return {false, "No folder given; nothing was exported"};
    for (const auto& [name, bytes] :
         {std::pair{BeforeCsvName, GridCsv(before)}, std::pair{AfterCsvName, GridCsv(after)},
          std::pair{LogCsvName, ExchangeLogCsv(log)}}) {
        SaveResult saved = WriteFileReplacing(folder / name, bytes);
        if (!saved.ok) return saved;
    }
    return {true, {}};
}

} // namespace concordix
