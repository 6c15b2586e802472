#include "rules_json.h"

#include "analysis_json.h"
#include "json_writing.h"

namespace concordix {

namespace {

void WriteShare(std::ostream& out, const Share& share) {
    out << '[' << share.numerator << ", " << share.denominator << ']';
}

void WriteDecision(std::ostream& out, const DecisionRule& rule) {
    switch (rule.kind) {
    case DecisionKind::Majority:
        out << "{\"rule\": \"majority\"}";
        return;
    case DecisionKind::Quota:
        out << "{\"rule\": \"quota\", \"share\": ";
        WriteShare(out, rule.weight);
        out << '}';
        return;
    case DecisionKind::Double:
        out << "{\"rule\": \"double\", \"lobbies\": ";
        WriteShare(out, rule.lobbies);
        out << ", \"weight\": ";
        WriteShare(out, rule.weight);
        out << '}';
        return;
    }
}

// The fields of an outcome, without the braces around them.
void WriteOutcomeFields(std::ostream& out, const RuleOutcome& outcome) {
    out << "\"accepted\": ";
    WriteJsonBooleans(out, outcome.accepted);
    out << ", \"true_satisfaction\": ";
    WriteJsonWholes(out, outcome.trueSatisfaction);
    out << ", \"total\": " << outcome.total << ", \"worse_off\": ";
    WriteJsonWholes(out, outcome.worseOff);
}

void WriteOutcome(std::ostream& out, const RuleOutcome& outcome) {
    out << '{';
    WriteOutcomeFields(out, outcome);
    out << '}';
}

void WritePairwise(std::ostream& out, const TradingOutcome& outcome) {
    out << '{';
    WriteOutcomeFields(out, outcome);
    out << ", \"trades\": ";
    WriteJsonArray(out, outcome.trades, [&](const VoteTrade& trade) {
        out << "{\"a\": " << trade.a << ", \"p\": " << trade.p << ", \"b\": " << trade.b
            << ", \"q\": " << trade.q << '}';
    });
    out << '}';
}

void WriteOrders(std::ostream& out, const OrdersSummary& orders) {
    out << "{\"orders\": " << orders.orders << ", \"seed\": " << orders.seed << ", \"outcomes\": ";
    WriteJsonArray(out, orders.outcomes, [&](const OrdersOutcome& outcome) {
        out << "{\"accepted\": ";
        WriteJsonBooleans(out, outcome.accepted);
        out << ", \"share\": ";
        WriteJsonDouble(out, outcome.share);
        out << ", \"total\": " << outcome.total << ", \"worse_off\": ";
        WriteJsonWholes(out, outcome.worseOff);
        out << '}';
    });
    out << ", \"mean_total\": ";
    WriteJsonDouble(out, orders.meanTotal);
    out << ", \"first_order_share\": ";
    WriteJsonDouble(out, orders.firstOrderShare);
    out << '}';
}

} // namespace

void WriteRulesJson(std::ostream& out, const RulesAnalysis& analysis) {
    if (!analysis.laboratory) {
        out << "null";
        return;
    }
    const RulesLaboratory& lab = *analysis.laboratory;
    out << "{\"decision\": ";
    WriteDecision(out, analysis.decision);
    out << ", \"power\": ";
    WritePowerJson(out, lab.power);
    out << ", \"outcomes\": {\"sincere\": ";
    WriteOutcome(out, lab.sincere);
    out << ", \"program\": ";
    if (lab.program) {
        WriteOutcome(out, *lab.program);
    } else {
        out << "null";
    }
    out << ", \"pairwise\": ";
    WritePairwise(out, lab.pairwise);
    out << ", \"efficient\": ";
    WriteOutcome(out, lab.efficient);
    out << "}, \"orders\": ";
    if (lab.orders) {
        WriteOrders(out, *lab.orders);
    } else {
        out << "null";
    }
    out << ", \"paradox\": {\"worse_off\": ";
    WriteJsonWholes(out, lab.paradox.worseOff);
    out << ", \"every_lobby\": " << (lab.paradox.everyLobby ? "true" : "false") << "}}";
}

} // namespace concordix
