/*
 * Builds what is shown of a robustness study, finished or still running: a table of how often
 * proposals pass, and the summary with its sentences.
 */
#include "session/robustness_rows.h"

#include "analysis/council_power.h"
#include "analysis/share_text.h"

namespace concordix {

TextRows PassRows(const RunNames& names, const RobustnessPart& part) {
    TextRows rows = {{"", "Passes in", "95 % interval"}};
    const RobustnessSums& sums = part.sums;
    for (std::size_t k = 0; k < sums.acceptCounts.size(); ++k) {
        const std::int64_t passes = sums.acceptCounts[k];
        std::vector<std::string> row = {names.proposalName(static_cast<int>(k) + 1)};
        // Before the first sample there is nothing to divide by, so both cells show a dash.
        if (sums.samples == 0) {
            row.insert(row.end(), {"-", "-"});
        } else {
            const Interval interval = WilsonInterval(passes, sums.samples);
            row.push_back(
                PercentText(static_cast<double>(passes) / static_cast<double>(sums.samples)));
            // The interval shows how far the share can be relied on; it narrows as samples are
            // added.
            row.push_back(PercentText(interval.low) + " to " + PercentText(interval.high));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<RobustnessShown> ShowRobustness(const RunNames& names, const RobustnessPart& part,
                                              std::int64_t samplesAsked) {
    std::optional<RobustnessSummary> summary = SummarizeRobustness(part);
    if (!summary) return std::nullopt;
    // Made before the summary is moved from below. The study counts as complete once the part's
    // range ends at samplesAsked.
    std::vector<std::string> findings =
        RobustnessFindings(*summary, part.range.end() == samplesAsked);
    return RobustnessShown{std::move(*summary), PassRows(names, part), std::move(findings)};
}

} // namespace concordix
