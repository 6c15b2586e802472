/*
 * Writes a council's result as plain text for a reader at a terminal. An opening sentence gives
 * the sizes and the decision rule; the power table and the laboratory's findings follow in that
 * order, each only if it was asked for. A part that was asked for but has no value gets a sentence
 * saying that a negative weight leaves it undefined.
 */
#include "cli/council_text.h"

#include "analysis/share_text.h"
#include "cli/text_output.h"
#include "session/rules_findings.h"

#include <cstdio>

namespace concordix {

namespace {

std::string IntervalText(const Interval& interval) {
    return PercentText(interval.low) + " to " + PercentText(interval.high);
}

void WritePowerText(std::ostream& out, const CouncilResult& result) {
    if (!result.power) {
        out << "Voting power is not defined while a weight is negative.\n";
        return;
    }
    const CouncilPower& power = *result.power;
    const bool sampled = power.method == PowerMethod::Sampled;
    out << (sampled ? "Power, estimated from " + std::to_string(power.samples) + " samples (seed " +
                          std::to_string(power.seed) + "), with 95 % intervals:\n"
                    : std::string("Power, counted exactly:\n"));
    // The header and the rows below choose their columns by the same flag and must change
    // together: a sampled table has eight columns, an exact one seven.
    std::vector<std::string> header = {"", "Weight", "Weight share", "Banzhaf swings", "Banzhaf"};
    if (sampled) header.emplace_back("Banzhaf interval");
    header.emplace_back("Shapley-Shubik");
    header.emplace_back(sampled ? "Shapley-Shubik interval" : "Shapley-Shubik exact");
    TextRows rows = {header};
    for (int m = 0; m < result.council.memberCount(); ++m) {
        const auto k = static_cast<std::size_t>(m);
        // Without weight shares a "-" fills the cell, so that the later cells stay under their
        // headings.
        std::vector<std::string> row = {
            result.council.memberName(m), std::to_string(result.council.weights[k]),
            power.weightShare ? PercentText((*power.weightShare)[k]) : "-", power.banzhafSwings[k],
            PercentText(power.banzhaf[k])};
        if (sampled) row.push_back(IntervalText(power.banzhafInterval[k]));
        row.push_back(PercentText(power.shapleyShubik[k]));
        // The last column differs by method: the interval vectors are indexed only for a sampled
        // result, the exact values only for a counted one.
        row.push_back(sampled ? IntervalText(power.shapleyShubikInterval[k])
                              : power.shapleyShubikExact[k].text());
        rows.push_back(std::move(row));
    }
    WriteAligned(out, rows);
}

} // namespace

void WriteCouncilText(std::ostream& out, const CouncilResult& result) {
    out << "Council of " << result.council.memberCount() << " members and "
        << result.council.proposalCount() << " proposals, deciding "
        << DecisionRuleInWords(result.decision) << '\n';
    if (result.powerAsked) WritePowerText(out, result);
    // The laboratory comes last, so returning early here drops nothing else.
    if (!result.rulesAsked) return;
    if (!result.rules) {
        out << "The laboratory is not defined while a weight is negative.\n";
        return;
    }
    WriteLaboratoryText(out, LaboratoryNames(result.council), result.council, *result.rules);
}

} // namespace concordix
