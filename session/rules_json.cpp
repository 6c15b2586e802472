/*
 * Builds the JSON form of a rules laboratory from small functions, one per part, which RulesJson
 * puts together. Parts that were not computed are written as null, so their keys stay present. Two
 * keys appear only when they apply: "block" and "program_not_applicable".
 */
#include "session/rules_json.h"

#include "session/analysis_json.h"

namespace concordix {

namespace {

JsonDocument ShareJson(const Share& share) {
    // The numerator comes first, and the fraction is not reduced: 2 over 4 is [2, 4].
    return JsonDocument::array({share.numerator, share.denominator});
}

JsonDocument OutcomeJson(const RuleOutcome& outcome) {
    return {{"accepted", outcome.accepted},
            {"true_satisfaction", outcome.trueSatisfaction},
            {"total", outcome.total},
            {"worse_off", outcome.worseOff}};
}

JsonDocument PairwiseJson(const TradingOutcome& outcome) {
    // Made an array from the start, so an outcome without trades still writes an empty list.
    JsonDocument trades = JsonDocument::array();
    for (const VoteTrade& trade : outcome.trades) {
        trades.push_back({{"a", trade.a}, {"p", trade.p}, {"b", trade.b}, {"q", trade.q}});
    }
    // OutcomeJson writes the fields shared with the other outcomes; only the trades are added to
    // them here.
    JsonDocument pairwise = OutcomeJson(outcome);
    pairwise["trades"] = std::move(trades);
    return pairwise;
}

JsonDocument OrdersJson(const OrdersSummary& orders) {
    JsonDocument outcomes = JsonDocument::array();
    // Writes all the outcomes, where the table of OrdersRows stops at MostFrequentEnds.
    for (const OrdersOutcome& outcome : orders.outcomes) {
        outcomes.push_back({{"accepted", outcome.accepted},
                            {"share", outcome.share},
                            {"total", outcome.total},
                            {"worse_off", outcome.worseOff}});
    }
    return {{"orders", orders.orders},
            {"seed", orders.seed},
            {"outcomes", std::move(outcomes)},
            {"mean_total", orders.meanTotal},
            {"first_order_share", orders.firstOrderShare}};
}

} // namespace

JsonDocument DecisionJson(const DecisionRule& rule) {
    switch (rule.kind) {
    case DecisionKind::Quota:
        return {{"rule", "quota"}, {"share", ShareJson(rule.weight)}};
    case DecisionKind::Double: {
        JsonDocument json = {{"rule", "double"},
                             {"lobbies", ShareJson(rule.lobbies)},
                             {"weight", ShareJson(rule.weight)}};
        if (rule.blockingMinority > 0) json["block"] = rule.blockingMinority;
        return json;
    }
    // Leaves the switch for the return below, which also serves a kind that matches no case.
    case DecisionKind::Majority:
        break;
    }
    return {{"rule", "majority"}};
}

JsonDocument RulesJson(const RulesAnalysis& analysis) {
    if (!analysis.laboratory) return nullptr;
    const RulesLaboratory& lab = *analysis.laboratory;
    // The optional parts wrap nullptr in a JsonDocument because both branches of a conditional
    // expression need a common type.
    JsonDocument json = {
        {"decision", DecisionJson(analysis.decision)},
        {"power", PowerJson(lab.power)},
        {"outcomes",
         {{"sincere", OutcomeJson(lab.sincere)},
          {"program", lab.program ? OutcomeJson(*lab.program) : JsonDocument(nullptr)},
          {"pairwise", PairwiseJson(lab.pairwise)},
          {"efficient", OutcomeJson(lab.efficient)}}},
        {"orders", lab.orders ? OrdersJson(*lab.orders) : JsonDocument(nullptr)},
        {"paradox",
         {{"worse_off", lab.paradox.worseOff}, {"every_lobby", lab.paradox.everyLobby}}}};
    // Tells the two reasons for a null "program" apart: with this key the council is too large,
    // without it the decision rule is the cause.
    if (lab.beyondProgram) {
        json["program_not_applicable"] =
            "the program's own trading takes at most 8 lobbies and 10 proposals";
    }
    return json;
}

void WriteRulesJson(std::ostream& out, const RulesAnalysis& analysis) {
    WriteJsonValue(out, RulesJson(analysis));
}

} // namespace concordix
