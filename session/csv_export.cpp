/*
 * Builds the CSV texts of the results and exports them. The table functions return their whole
 * text as a string and touch no file; CsvExportFiles pairs the negotiation's three texts with
 * their paths, and WriteExport hands them to ReplaceFiles in one call. Names go through NameCell,
 * which keeps the quoting and the formula guard in one place. Lobbies, proposals and exchanges are
 * numbered from 1 here, a council's members from 0.
 */
#include "session/csv_export.h"

#include "analysis/welfare.h"
#include "datafile/text_rules.h"
#include "engine/names.h"
#include "engine/result_table.h"

#include <array>
#include <charconv>

namespace concordix {

namespace {

// A spreadsheet runs a cell starting with one of these as a formula.
std::string NameCell(const std::string& name) {
    // The name -5% tax becomes '-5% tax. Emptiness is tested first because front needs a
    // character.
    const bool formulaLike =
        !name.empty() && std::string_view("=+-@").find(name.front()) != std::string_view::npos;
    // The apostrophe is added before CsvField, which so judges the cell as it will stand in the
    // file.
    return CsvField(formulaLike ? "'" + name : name);
}

// The shortest text that reads back as value.
std::string NumberCell(double value) {
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so the buffer is large enough and the error code needs no test.
    std::array<char, 32> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
    // to_chars writes no terminating null; the text ends at the pointer it returns.
    return std::string(text.data(), written.ptr);
}

} // namespace

// The cells must keep the header's order. A missing value leaves its cell empty, but its comma is
// still written, so that the later columns stay in place.
std::string CouncilMembersCsv(const Council& council, const CouncilPower* power) {
    const bool sampled = power != nullptr && power->method == PowerMethod::Sampled;
    std::string csv = "member,weight,weight_share,banzhaf,shapley_shubik";
    if (sampled) csv += ",banzhaf_low,banzhaf_high,shapley_shubik_low,shapley_shubik_high";
    csv += "\r\n";
    const std::optional<std::vector<double>> shares = WeightShares(council.weights);
    for (int m = 0; m < council.memberCount(); ++m) {
        const auto k = static_cast<std::size_t>(m);
        csv += NameCell(council.memberName(m)) + ',' + std::to_string(council.weights[k]) + ',';
        if (shares) csv += NumberCell((*shares)[k]);
        csv += ',';
        if (power != nullptr) csv += NumberCell(power->banzhaf[k]);
        csv += ',';
        // Has a test of its own because the Shapley-Shubik values can be missing although the
        // Banzhaf values are there.
        if (power != nullptr && !power->shapleyShubik.empty())
            csv += NumberCell(power->shapleyShubik[k]);
        if (sampled) {
            // Adds four cells, low and high for Banzhaf and then for Shapley-Shubik, as the longer
            // header names them.
            for (const Interval& interval :
                 {power->banzhafInterval[k], power->shapleyShubikInterval[k]}) {
                csv += ',' + NumberCell(interval.low) + ',' + NumberCell(interval.high);
            }
        }
        csv += "\r\n";
    }
    return csv;
}

std::string ResultTableCsv(const NegotiationState& state, const OpinionMatrix& opinions) {
    // Satisfactions, verdicts and total all come from the matrix passed in, so one state can give
    // both the Before and the After table.
    const ResultSummary summary = SummarizeResult(state, opinions);
    std::string csv;
    // Each name brings its own leading comma, which leaves the corner cell empty: proposals A and
    // B give ,A,B,Satisfaction.
    for (int j = 1; j <= state.ProposalCount; ++j) csv += ',' + NameCell(ProposalName(state, j));
    csv += ",Satisfaction\r\n";
    for (int i = 1; i <= state.LobbyCount; ++i) {
        csv += NameCell(LobbyName(state, i));
        for (int j = 1; j <= state.ProposalCount; ++j) csv += ',' + std::to_string(opinions[i][j]);
        csv += ',' + std::to_string(summary.satisfaction[i]) + "\r\n";
    }
    csv += "Accepted";
    for (int j = 1; j <= state.ProposalCount; ++j) csv += summary.accepted(j) ? ",YES" : ",NO";
    csv += ',' + std::to_string(summary.total) + "\r\n";
    return csv;
}

std::string ExchangeLogCsv(const NegotiationState& state) {
    std::string csv = "exchange,round,first_lobby,first_gives_way_on,second_lobby,"
                      "second_gives_way_on,total_after,kept_as_after,true_total_after,"
                      "true_total_lowered\r\n";
    const WelfareAnalysis welfare = AnalyzeWelfare(state, state.Log);
    std::vector<bool> lowered(welfare.perExchange.size(), false);
    for (const int exchange : welfare.loweringExchanges) {
        // Exchanges are numbered from 1 and rows from 0, so exchange 3 marks lowered[2].
        lowered[static_cast<std::size_t>(exchange - 1)] = true;
    }
    for (int k = 0; k < state.Log.count(); ++k) {
        const ExchangeRecord& exchange = state.Log[k];
        const auto row = static_cast<std::size_t>(k);
        // Ten cells in the order of the header's ten columns; a new column has to be added in both
        // places. bestExchange counts from 1 and is therefore compared with k + 1.
        const std::array<std::string, 10> cells = {std::to_string(k + 1),
                                                   std::to_string(exchange.round),
                                                   NameCell(LobbyName(state, exchange.a)),
                                                   NameCell(ProposalName(state, exchange.q)),
                                                   NameCell(LobbyName(state, exchange.b)),
                                                   NameCell(ProposalName(state, exchange.p)),
                                                   std::to_string(exchange.score),
                                                   k + 1 == state.Log.bestExchange ? "yes" : "no",
                                                   std::to_string(welfare.perExchange[row]),
                                                   lowered[row] ? "yes" : "no"};
        for (std::size_t c = 0; c < cells.size(); ++c) csv += (c > 0 ? "," : "") + cells[c];
        csv += "\r\n";
    }
    return csv;
}

std::vector<FileToWrite> CsvExportFiles(const std::filesystem::path& folder,
                                        const NegotiationState& state) {
    return {FileToWrite{folder / BeforeCsvName, ResultTableCsv(state, state.InitialOpinion)},
            FileToWrite{folder / AfterCsvName, ResultTableCsv(state, state.BestOpinion)},
            FileToWrite{folder / LogCsvName, ExchangeLogCsv(state)}};
}

SaveResult WriteExport(const std::filesystem::path& folder, std::span<const FileToWrite> files,
                       const std::function<void(const std::string&)>& waiting) {
    // With an empty folder the paths would be bare file names, resolved against the current
    // directory, so the export is refused before ReplaceFiles is called.
    if (folder.empty()) return FailedSave("No folder given; nothing was exported");
    return ReplaceFiles(files, {folder, waiting, {}});
}

SaveResult WriteCsvExport(const std::filesystem::path& folder, const NegotiationState& state,
                          const std::function<void(const std::string&)>& waiting) {
    return WriteExport(folder, CsvExportFiles(folder, state), waiting);
}

} // namespace concordix
