#include "json_output.h"

#include "analysis_json.h"
#include "integer_text.h"
#include "json_writing.h"
#include "names.h"
#include "result_table.h"
#include "rules_json.h"

#include <optional>
#include <string_view>

namespace concordix {

namespace {

void WriteJsonTable(std::ostream& out, const NegotiationCore& state,
                    const OpinionMatrix& opinions) {
    const ResultSummary summary = SummarizeResult(state, opinions);
    const int lobbies = state.LobbyCount;
    const int proposals = state.ProposalCount;
    out << "{\"opinions\": ";
    WriteJsonList(out, lobbies, [&](int i) {
        WriteJsonList(out, proposals, [&](int j) { out << opinions[i][j]; });
    });
    out << ", \"accepted\": ";
    WriteJsonList(out, proposals, [&](int j) { out << (summary.accepted(j) ? "true" : "false"); });
    out << ", \"satisfaction\": ";
    WriteJsonList(out, lobbies, [&](int i) { out << summary.satisfaction[i]; });
    out << ", \"total\": " << summary.total << '}';
}

void WriteWarning(std::ostream& out, const Warning& warning) {
    if (const auto* narrowed = std::get_if<NarrowedValue>(&warning)) {
        out << "{\"lobby\": " << narrowed->lobby << ", \"proposal\": ";
        WriteNumberOrNull(out, narrowed->proposal > 0 ? std::optional(narrowed->proposal)
                                                      : std::nullopt);
        out << ", \"value\": " << narrowed->value << ", \"counts_as\": " << narrowed->countsAs
            << '}';
    } else {
        out << "{\"message\": ";
        WriteJsonString(out, std::get<std::string>(warning));
        out << '}';
    }
}

} // namespace

void WriteJson(std::ostream& out, const RunResult& result) {
    const NegotiationState& state = result.state;
    const LastShownReporter& reporter = result.reporter;
    out << "{\"lobbies\": " << state.LobbyCount << ", \"proposals\": " << state.ProposalCount
        << ", \"before\": ";
    WriteJsonTable(out, state, state.InitialOpinion);
    out << ", \"after\": ";
    WriteJsonTable(out, state, state.BestOpinion);
    out << ", \"exchanges\": " << state.ExchangeCount << ", \"failures\": " << state.FailureCount
        << ", \"notices\": " << reporter.notices.size() << ", \"progress\": " << reporter.progress
        << ", \"score\": ";
    // The satisfaction box shows a score only once an exchange has been made.
    WriteNumberOrNull(out, ParseInteger(reporter.scoreText));
    out << ", \"log\": ";
    WriteJsonList(out, state.Log.count(), [&](int k) {
        const ExchangeRecord& exchange = state.Log[k - 1];
        out << "{\"round\": " << exchange.round << ", \"a\": " << int{exchange.a}
            << ", \"p\": " << int{exchange.p} << ", \"b\": " << int{exchange.b}
            << ", \"q\": " << int{exchange.q} << ", \"score\": " << exchange.score << '}';
    });
    out << ", \"best_exchange\": ";
    WriteNumberOrNull(out, state.Log.bestExchange > 0 ? std::optional(state.Log.bestExchange)
                                                      : std::nullopt);
    out << ", \"warnings\": ";
    WriteJsonList(out, static_cast<int>(result.warnings.size()), [&](int k) {
        WriteWarning(out, result.warnings[static_cast<std::size_t>(k - 1)]);
    });
    out << ", \"lobby_names\": ";
    WriteJsonList(out, state.LobbyCount, [&](int i) { WriteJsonString(out, LobbyName(state, i)); });
    out << ", \"proposal_names\": ";
    WriteJsonList(out, state.ProposalCount,
                  [&](int j) { WriteJsonString(out, ProposalName(state, j)); });
    if (result.analysis) {
        out << ", \"analysis\": ";
        WriteAnalysisJson(out, *result.analysis);
    }
    if (result.rules) {
        out << ", \"rules\": ";
        WriteRulesJson(out, *result.rules);
    }
    out << "}\n";
}

} // namespace concordix
