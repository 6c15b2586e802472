/*
 * Writes a finished run, or the rules laboratory of a council, as plain text for a terminal.
 * WriteText sets the order: the Before and After grids, the counters, the notices, then the
 * analysis and the laboratory when they are present. Tables of every sort end in WriteAligned,
 * grids by way of WriteGrid, so column widths are decided in one place. Sentences are mostly made
 * elsewhere and only placed here. Nothing checks the stream, which is left to the caller.
 */
#include "cli/text_output.h"

#include "analysis/share_text.h"
#include "engine/names.h"
#include "session/findings.h"
#include "session/rules_findings.h"
#include "session/trade_story.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace concordix {

namespace {

// The columns a text takes on a terminal, taken as one per code point: names
// are UTF-8, and a byte count would pull every column after "Café" out of line.
std::size_t DisplayWidth(std::string_view text) {
    // Bytes of the form 10xxxxxx continue a code point and are skipped. The é of "Café" is C3 A9:
    // C3 counts and A9 does not, so five bytes give a width of 4.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

void WriteGrid(std::ostream& out, const TextGrid& grid) {
    TextRows rows(static_cast<std::size_t>(grid.rowCount()));
    for (int row = 0; row < grid.rowCount(); ++row) {
        for (int column = 0; column < grid.columnCount(); ++column) {
            // The grid is addressed by column and then row, while TextRows keeps whole rows, so
            // the order is turned round here.
            rows[static_cast<std::size_t>(row)].push_back(grid.cell(column, row));
        }
    }
    WriteAligned(out, rows);
}

// Per lobby: its power, when defined, and its true satisfaction Before and After.
void WriteLobbyTable(std::ostream& out, const NegotiationState& state,
                     const RunAnalysis& analysis) {
    const std::optional<PowerIndices>& power = analysis.power.indices;
    std::vector<std::string> headers;
    // The power columns appear only when the indices are defined. The cells below must follow the
    // same condition and order, or figures land under the wrong header.
    if (power) headers = {"Weight share", "Banzhaf", "Shapley-Shubik"};
    headers.insert(headers.end(), {"True Before", "True After"});
    TextGrid grid;
    // One more column than headers, for the lobby names, and one more row than lobbies, for the
    // headers. With power that makes 6 columns, without it 3.
    grid.setColumnCount(static_cast<int>(headers.size()) + 1);
    grid.setRowCount(state.LobbyCount + 1);
    for (std::size_t k = 0; k < headers.size(); ++k) {
        grid.setCell(static_cast<int>(k) + 1, 0, headers[k]);
    }
    for (int i = 1; i <= state.LobbyCount; ++i) {
        // Lobbies count from 1 and the analysis vectors from 0: lobby 3 has its figures at index 2
        // and its place in row 3, below the headers.
        const auto k = static_cast<std::size_t>(i - 1);
        std::vector<std::string> cells;
        if (power) {
            // The weight share can be missing while the two indices exist; a dash then holds its
            // column.
            cells = {power->weightShare ? PercentText((*power->weightShare)[k]) : "-",
                     PercentText(power->banzhaf[k]), PercentText(power->shapleyShubik[k])};
        }
        cells.push_back(std::to_string(analysis.welfare.before[k]));
        cells.push_back(std::to_string(analysis.welfare.after[k]));
        grid.setCell(0, i, LobbyName(state, i));
        for (std::size_t c = 0; c < cells.size(); ++c) {
            grid.setCell(static_cast<int>(c) + 1, i, cells[c]);
        }
    }
    WriteGrid(out, grid);
}

void WriteLines(std::ostream& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) out << line << '\n';
}

void WriteAnalysisText(std::ostream& out, const NegotiationState& state,
                       const RunAnalysis& analysis) {
    out << "\nAnalysis\n";
    WriteLobbyTable(out, state, analysis);
    // Taken once from the state, so that all the lines below name lobbies and proposals alike.
    const RunNames names = RunNames::Of(state);
    WriteLines(out, PowerLines(names, analysis.power));
    WriteLines(out, WelfareLines(names, analysis.welfare));
    WriteLines(out, SensitivityLines(names, analysis.sensitivity));
    WriteLines(out, RobustnessLines(names, analysis.robustness));
}

void WriteRulesText(std::ostream& out, const NegotiationState& state, const RulesAnalysis& rules) {
    // WriteLaboratoryText reads the laboratory without a check, so an undefined one must be dealt
    // with here, under the same heading.
    if (!rules.laboratory) {
        out << "\nRules laboratory, deciding " << DecisionRuleInWords(rules.decision) << '\n';
        out << "The laboratory is " << RulesNotDefinedSentence(state, rules.negativeWeights)
            << '\n';
        return;
    }
    WriteLaboratoryText(out, state, CouncilOf(RunData(state)), rules);
}

} // namespace

// Needs rules.laboratory to be set. The random orders are optional and are left out, sentence and
// table both, when they were not traded.
void WriteLaboratoryText(std::ostream& out, const LaboratoryNames& names, const Council& council,
                         const RulesAnalysis& rules) {
    out << "\nRules laboratory, deciding " << DecisionRuleInWords(rules.decision) << '\n';
    const RulesLaboratory& lab = *rules.laboratory;
    WriteAligned(out, OutcomeRows(names, lab));
    out << "True satisfaction per lobby, and power " << DecisionRuleInWords(rules.decision)
        << ":\n";
    WriteAligned(out, LobbyRows(names, lab));
    // Headings depend on there being trades, so a laboratory without any shows no heading over an
    // empty list.
    if (!lab.pairwise.trades.empty()) out << "Pairwise trades, in order:\n";
    int number = 0;
    for (const std::string& trade : TradesInWords(names, lab.pairwise.trades)) {
        // Raised before it is printed, so the list starts at 1.
        out << "  " << ++number << ". " << trade << '\n';
    }
    if (!lab.pairwise.trades.empty()) out << "Who gained and who paid, by first opinions:\n";
    for (const std::string& paid : WhoPaidForEachTrade(names, council, lab.pairwise.trades)) {
        out << "  " << paid << '\n';
    }
    out << ParadoxSentence(names, lab) << '\n';
    if (lab.orders) {
        out << PathDependenceSentence(*lab.orders) << '\n';
        WriteAligned(out, OrdersRows(names, *lab.orders));
    }
}

// Works in two passes, since no row can be padded before the widest cell of each column is known.
// Rows may differ in length. The rows "Ann", "7" and "Bo", "12" give widths 3 and 2, and so the
// lines "Ann   7" and "Bo   12".
void WriteAligned(std::ostream& out, const TextRows& rows) {
    std::vector<std::size_t> widths;
    for (const std::vector<std::string>& row : rows) {
        // Only ever grows, so a short row after a long one keeps the widths already found.
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], DisplayWidth(row[column]));
        }
    }
    for (const std::vector<std::string>& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            const std::string& text = row[column];
            // The subtraction is unsigned and cannot wrap, because the first pass made each width
            // at least that of this cell.
            const std::string padding(widths[column] - DisplayWidth(text), ' ');
            if (column > 0) line += "  ";
            // The first column holds names and is padded on the right; the others are padded on
            // the left so that the digits of figures line up.
            line += column == 0 ? text + padding : padding + text;
        }
        // Drops padding at the end of the line. For a line of spaces alone, find_last_not_of gives
        // npos, and npos + 1 wraps to 0, so the whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
}

void WriteText(std::ostream& out, const RunResult& result) {
    out << "Before\n";
    // The record must have been set by a run; it is read without a check.
    const RunRecord& record = *result.record;
    WriteGrid(out, record.beforeTable);
    out << "\nAfter\n";
    WriteGrid(out, record.afterTable);
    out << "\nExchanges: " << record.run.ExchangeCount << '\n'
        << "Failures: " << record.run.FailureCount << '\n';
    // Messages the window would have shown in a box are part of the result here, in the order they
    // were raised.
    for (const std::string& notice : result.reporter.notices) out << notice << '\n';
    if (result.analysis) WriteAnalysisText(out, record.run, *result.analysis);
    if (result.rules) WriteRulesText(out, record.run, *result.rules);
}

} // namespace concordix
