#include "text_output.h"

#include "names.h"
#include "rules_findings.h"
#include "share_text.h"
#include "words.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace concordix {

namespace {

// The columns a text takes on a terminal, taken as one per code point: names
// are UTF-8, and a byte count would pull every column after "Café" out of line.
std::size_t DisplayWidth(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

// Column 0 holds the row labels and is aligned left; the values are aligned right.
void WriteGrid(std::ostream& out, const TextGrid& grid) {
    std::array<std::size_t, TextGrid::Capacity> widths{};
    for (int column = 0; column < grid.columnCount(); ++column) {
        for (int row = 0; row < grid.rowCount(); ++row) {
            widths[column] = std::max(widths[column], DisplayWidth(grid.cell(column, row)));
        }
    }
    for (int row = 0; row < grid.rowCount(); ++row) {
        std::string line;
        for (int column = 0; column < grid.columnCount(); ++column) {
            const std::string& text = grid.cell(column, row);
            const std::string padding(widths[column] - DisplayWidth(text), ' ');
            if (column > 0) line += "  ";
            line += column == 0 ? text + padding : padding + text;
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
}

std::string Formatted(const char* format, double value) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), format, value);
    return text.data();
}

// Per lobby: its power, when defined, and its true satisfaction Before and After.
void WriteLobbyTable(std::ostream& out, const NegotiationState& state,
                     const RunAnalysis& analysis) {
    const std::optional<PowerIndices>& power = analysis.power.indices;
    std::vector<std::string> headers;
    if (power) headers = {"Weight share", "Banzhaf", "Shapley-Shubik"};
    headers.insert(headers.end(), {"True Before", "True After"});
    TextGrid grid;
    grid.setColumnCount(static_cast<int>(headers.size()) + 1);
    grid.setRowCount(state.LobbyCount + 1);
    for (std::size_t k = 0; k < headers.size(); ++k) {
        grid.setCell(static_cast<int>(k) + 1, 0, headers[k]);
    }
    for (int i = 1; i <= state.LobbyCount; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        std::vector<std::string> cells;
        if (power) {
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

void WritePowerInWords(std::ostream& out, const NegotiationState& state,
                       const PowerAnalysis& power) {
    out << "Power: ";
    if (!power.indices) {
        const bool one = power.negativeWeights.size() == 1;
        out << "not defined, since the weight" << (one ? " of " : "s of ")
            << LobbiesInWords(state, power.negativeWeights) << (one ? " is" : " are")
            << " negative.\n";
    } else if (power.indices->banzhafSwings.empty()) {
        out << "there is no lobby to hold any.\n";
    } else if (power.indices->decidesAlone) {
        out << LobbyName(state, *power.indices->decidesAlone) << " decides every vote alone.\n";
    } else if (!power.indices->powerless.empty()) {
        out << LobbiesInWords(state, power.indices->powerless)
            << (power.indices->powerless.size() == 1 ? " never swings" : " never swing")
            << " a vote: no power at all.\n";
    } else {
        out << "every lobby can swing a vote.\n";
    }
}

void WriteWelfareInWords(std::ostream& out, const NegotiationState& state,
                         const WelfareAnalysis& welfare) {
    out << "Judged by the first opinions, the true total goes from " << welfare.totalBefore
        << " to " << welfare.totalAfter << " (" << welfare.efficientTotal << " at best).\n";
    const std::size_t worse = welfare.worseOff.size();
    if (worse == 0) {
        out << "Trading left no lobby worse off.\n";
    } else {
        out << "Trading left " << worse << (worse == 1 ? " lobby" : " lobbies")
            << " worse off: " << LobbiesInWords(state, welfare.worseOff) << ".\n";
    }
}

void WriteSensitivityInWords(std::ostream& out, const NegotiationState& state,
                             const SensitivityMap& map) {
    if (map.mostDecisive.empty()) {
        out << "No opinion or weight changed alone changes the outcome.\n";
        return;
    }
    out << "The inputs that decide the outcome, nearest change first:\n";
    for (const DecisiveInput& input : map.mostDecisive) {
        const InputSensitivity& values = input.sensitivity;
        out << "  "
            << (input.kind == DecisiveInput::Kind::Weight
                    ? "Weight of " + LobbyName(state, input.lobby)
                    : "Opinion of " + LobbyName(state, input.lobby) + " on " +
                          ProposalName(state, input.proposal))
            << ": " << values.current << " -> " << *values.nearest << " changes the outcome ("
            << values.flips << " of " << values.tried << " values tried do)\n";
    }
}

void WriteRobustnessInWords(std::ostream& out, const NegotiationState& state,
                            const RobustnessSummary& robustness) {
    out << "With noise " << robustness.noise << " on every opinion (" << robustness.samples
        << (robustness.samples == 1 ? " sample" : " samples") << ", seed " << robustness.seed
        << "):\n";
    for (int j = 1; j <= state.ProposalCount; ++j) {
        out << "  " << ProposalName(state, j) << " passes in "
            << PercentText(robustness.acceptedShare[static_cast<std::size_t>(j - 1)])
            << " of the samples\n";
    }
    out << "  After total: mean " << Formatted("%.1f", robustness.total.mean)
        << ", standard deviation " << Formatted("%.1f", robustness.total.sd) << ", from "
        << robustness.total.min << " to " << robustness.total.max << '\n'
        << "  Trading lowered the true total in " << PercentText(robustness.tradingHurtShare)
        << " of the samples\n";
}

void WriteAnalysisText(std::ostream& out, const NegotiationState& state,
                       const RunAnalysis& analysis) {
    out << "\nAnalysis\n";
    WriteLobbyTable(out, state, analysis);
    WritePowerInWords(out, state, analysis.power);
    WriteWelfareInWords(out, state, analysis.welfare);
    WriteSensitivityInWords(out, state, analysis.sensitivity);
    WriteRobustnessInWords(out, state, analysis.robustness);
}

void WriteRows(std::ostream& out, const TextRows& rows) {
    TextGrid grid;
    grid.setRowCount(static_cast<int>(rows.size()));
    grid.setColumnCount(rows.empty() ? 0 : static_cast<int>(rows.front().size()));
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            grid.setCell(static_cast<int>(column), static_cast<int>(row), rows[row][column]);
        }
    }
    WriteGrid(out, grid);
}

void WriteRulesText(std::ostream& out, const NegotiationState& state, const RulesAnalysis& rules) {
    out << "\nRules laboratory, deciding " << DecisionRuleInWords(rules.decision) << '\n';
    if (!rules.laboratory) {
        out << "The laboratory is " << RulesNotDefinedSentence(state, rules.negativeWeights)
            << '\n';
        return;
    }
    const RulesLaboratory& lab = *rules.laboratory;
    WriteRows(out, OutcomeRows(state, lab));
    out << "True satisfaction per lobby, and power " << DecisionRuleInWords(rules.decision)
        << ":\n";
    WriteRows(out, LobbyRows(state, lab));
    if (!lab.pairwise.trades.empty()) out << "Pairwise trades, in order:\n";
    int number = 0;
    for (const std::string& trade : TradesInWords(state, lab.pairwise.trades)) {
        out << "  " << ++number << ". " << trade << '\n';
    }
    out << ParadoxSentence(state, lab) << '\n';
    if (lab.orders) {
        out << PathDependenceSentence(*lab.orders) << '\n';
        WriteRows(out, OrdersRows(state, *lab.orders));
    }
}

} // namespace

void WriteText(std::ostream& out, const RunResult& result) {
    out << "Before\n";
    WriteGrid(out, result.before);
    out << "\nAfter\n";
    WriteGrid(out, result.after);
    out << "\nExchanges: " << result.state.ExchangeCount << '\n'
        << "Failures: " << result.state.FailureCount << '\n';
    for (const std::string& notice : result.reporter.notices) out << notice << '\n';
    if (result.analysis) WriteAnalysisText(out, result.state, *result.analysis);
    if (result.rules) WriteRulesText(out, result.state, *result.rules);
}

} // namespace concordix
