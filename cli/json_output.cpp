/*
 * Turns a finished run into one JSON object and writes it as a single line. The opinions before
 * and after the negotiation go through the same table builder, so both have the same shape, and
 * the exchange log becomes an array of objects. Analysis and rules are added only when the run has
 * them. The engine counts lobbies and proposals from 1, while the arrays written here start at 0.
 */
#include "cli/json_output.h"

#include "datafile/json_writing.h"
#include "engine/integer_text.h"
#include "engine/names.h"
#include "engine/result_table.h"
#include "session/analysis_json.h"
#include "session/rules_json.h"

#include <optional>

namespace concordix {

namespace {

// Builds one table from a set of opinions, with the figures summarized from those same opinions.
// With 2 lobbies and 3 proposals, "opinions" holds two rows of three numbers, "satisfaction" two
// numbers and "accepted" three; lobby 1 stands at index 0.
JsonDocument TableJson(const NegotiationCore& state, const OpinionMatrix& opinions) {
    const ResultSummary summary = SummarizeResult(state, opinions);
    JsonDocument rows = JsonDocument::array();
    JsonDocument satisfaction = JsonDocument::array();
    for (int i = 1; i <= state.LobbyCount; ++i) {
        // The reference stays good while the row is filled, because rows grows again only in the
        // next pass.
        JsonDocument& row = rows.emplace_back(JsonDocument::array());
        for (int j = 1; j <= state.ProposalCount; ++j) row.push_back(opinions[i][j]);
        satisfaction.push_back(summary.satisfaction[i]);
    }
    JsonDocument accepted = JsonDocument::array();
    for (int j = 1; j <= state.ProposalCount; ++j) accepted.push_back(summary.accepted(j));
    return {{"opinions", std::move(rows)},
            {"accepted", std::move(accepted)},
            {"satisfaction", std::move(satisfaction)},
            {"total", summary.total}};
}

JsonDocument LogJson(const ExchangeLog& log) {
    JsonDocument exchanges = JsonDocument::array();
    // Unlike lobbies and proposals, log records are indexed from 0, and they are written in the
    // order of the log.
    for (int k = 0; k < log.count(); ++k) {
        const ExchangeRecord& exchange = log[k];
        exchanges.push_back({{"round", exchange.round},
                             {"a", int{exchange.a}},
                             {"p", int{exchange.p}},
                             {"b", int{exchange.b}},
                             {"q", int{exchange.q}},
                             {"score", exchange.score}});
    }
    return exchanges;
}

} // namespace

void WriteJson(std::ostream& out, const RunResult& result) {
    const NegotiationState& state = result.record->run;
    const LastShownReporter& reporter = result.reporter;
    JsonDocument warnings = JsonDocument::array();
    for (const Warning& warning : result.warnings) warnings.push_back(WarningJson(warning));
    JsonDocument lobbyNames = JsonDocument::array();
    for (int i = 1; i <= state.LobbyCount; ++i) lobbyNames.push_back(LobbyName(state, i));
    JsonDocument proposalNames = JsonDocument::array();
    for (int j = 1; j <= state.ProposalCount; ++j) proposalNames.push_back(ProposalName(state, j));
    // The name and warning arrays are moved in, so they are empty shells afterwards. "score" is
    // read back from the text the reporter last held, and "best_exchange" is null unless its
    // number is above 0.
    JsonDocument run = {
        {"lobbies", state.LobbyCount},
        {"proposals", state.ProposalCount},
        {"before", TableJson(state, state.InitialOpinion)},
        {"after", TableJson(state, state.BestOpinion)},
        {"exchanges", state.ExchangeCount},
        {"failures", state.FailureCount},
        {"notices", reporter.notices.size()},
        {"progress", reporter.progress},
        // The satisfaction box shows a score only once an exchange has been made.
        {"score", ValueOrNull(ParseInteger(reporter.scoreText))},
        {"log", LogJson(state.Log)},
        {"best_exchange",
         state.Log.bestExchange > 0 ? JsonDocument(state.Log.bestExchange) : JsonDocument(nullptr)},
        {"warnings", std::move(warnings)},
        {"lobby_names", std::move(lobbyNames)},
        {"proposal_names", std::move(proposalNames)},
    };
    // A study that was not run leaves its key out altogether instead of writing null, so a reader
    // has to test for the key.
    if (result.analysis) run["analysis"] = AnalysisJson(*result.analysis);
    if (result.rules) run["rules"] = RulesJson(*result.rules);
    WriteJsonValue(out, run);
    out << '\n';
}

} // namespace concordix
