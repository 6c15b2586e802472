/*
 * Draws a council's result from top to bottom through a PageFlow: heading, summary, tables of
 * members, then the outcome of trading where there is one. Parts of the result may be missing, and
 * each gap is either said in words, left as blank cells or skipped. CouncilPage() wraps the
 * drawing in a function that can be called later, with its own copy of the result.
 */
#include "windows/council/council_page.h"

#include "session/rules_findings.h"
#include "windows/common/window_parts.h"
#include "windows/council/members_model.h"
#include "windows/report/page_flow.h"

#include <QPainter>

#include <algorithm>
#include <memory>

namespace concordix {

namespace {

// The members first..first + count - 1 (from 0) under a header row.
TextRows MemberRows(const CouncilResult& result, int first, int count) {
    // The caller keeps first + count within the number of members; nothing is checked here.
    const Council& council = result.council;
    // Worked out from the weights of the whole council, not of the rows asked for, so the shares
    // mean the same in each table. When there are none, the column stays blank.
    const std::optional<std::vector<double>> shares = WeightShares(council.weights);
    const CouncilPower* power = result.power ? &*result.power : nullptr;
    const auto decimal = [](double value) { return MembersModel::Decimal(value).toStdString(); };
    TextRows rows{{"Member", "Weight", "Weight share", "Banzhaf", "Shapley-Shubik"}};
    for (int m = first; m < first + count; ++m) {
        const auto k = static_cast<std::size_t>(m);
        // The two indices are filled in separately: without a power both cells are blank, and with
        // an empty Shapley-Shubik list only the last one is. Each row keeps five cells, to match
        // the header.
        rows.push_back({council.memberName(m), std::to_string(council.weights[k]),
                        shares ? decimal((*shares)[k]) : "",
                        power != nullptr ? decimal(power->banzhaf[k]) : "",
                        power != nullptr && !power->shapleyShubik.empty()
                            ? decimal(power->shapleyShubik[k])
                            : ""});
    }
    return rows;
}

void DrawCouncilPage(QPainter& painter, const QRectF& area, const CouncilResult& result,
                     const QString& source) {
    const Council& council = result.council;
    PageFlow page(painter, area);
    const QFont words = FontOf(8);
    // The same white for each cell: these tables use no colour to mark a value.
    const auto plain = [](int, int) { return QColor(Qt::white); };
    page.paragraph(QStringLiteral("Council: %1").arg(source), FontOf(16, true), Colour::Navy);
    page.skip(4);
    QString about = QStringLiteral("%1 members and %2 proposals, deciding %3.")
                        .arg(council.memberCount())
                        .arg(council.proposalCount())
                        .arg(FromUtf8(DecisionRuleInWords(result.decision)));
    // Three cases: a sampled power names its number of coalitions and its seed, by which the count
    // can be repeated; an exact one says so; without a power the page says that none was counted.
    if (result.power && result.power->method == PowerMethod::Sampled) {
        about += QStringLiteral(" The indices were sampled from %1 coalitions (seed %2).")
                     .arg(result.power->samples)
                     .arg(result.power->seed);
    } else if (result.power) {
        about += QStringLiteral(" The indices were counted exactly.");
    } else {
        about += QStringLiteral(" The power was not counted.");
    }
    page.paragraph(about, words);
    page.skip(6);
    // A table holds TextGrid::Capacity rows, its header one of them.
    const int listed = std::min(council.memberCount(), MostMembersOnPage);
    // Each table takes Capacity - 1 members, as the header takes the remaining row, and the last
    // table takes what is left. If Capacity were 21, 30 members would make one table of 20 and one
    // of 10.
    for (int first = 0; first < listed; first += TextGrid::Capacity - 1) {
        page.table(
            GridOfRows(MemberRows(result, first, std::min(TextGrid::Capacity - 1, listed - first))),
            plain);
    }
    if (council.memberCount() > MostMembersOnPage) {
        page.skip(3);
        page.paragraph(QStringLiteral("And %1 more members: members.csv lists every member.")
                           .arg(council.memberCount() - MostMembersOnPage),
                       words);
    }
    // The rules may be there without a laboratory, so both are tested; without either, the page
    // ends after the members.
    if (result.rules && result.rules->laboratory) {
        const RulesLaboratory& lab = *result.rules->laboratory;
        const LaboratoryNames names(council);
        page.skip(8);
        page.paragraph(QStringLiteral("The outcome of each trading rule"), FontOf(11, true),
                       Colour::Navy);
        page.skip(2);
        // A column per proposal, between the rule's and its totals.
        if (council.proposalCount() + 4 <= TextGrid::Capacity) {
            // The rule's own column and its totals make the four added to the number of proposals
            // in the test above. The group of proposal columns starts at 1, just after the rule's
            // column.
            page.table(GridOfRows(OutcomeRows(names, lab)), plain,
                       {1, council.proposalCount(), QStringLiteral("Proposals")});
        } else {
            page.paragraph(QStringLiteral("The decisions on the %1 proposals under each rule are "
                                          "in council.json.")
                               .arg(council.proposalCount()),
                           words);
        }
        page.skip(3);
        // Written in both cases, so a council with too many proposals for the table still gets its
        // finding in words.
        page.paragraph(FromUtf8(ParadoxSentence(names, lab)), words);
    }
}

} // namespace

// The copy is shared by all copies of the returned function, so passing the page around does not
// copy the council again. A later change to the caller's result does not reach the page.
ReportPage CouncilPage(const CouncilResult& result, const QString& source) {
    auto shown = std::make_shared<const CouncilResult>(result);
    return [shown, source](QPainter& painter, const QRectF& area) {
        DrawCouncilPage(painter, area, *shown, source);
    };
}

} // namespace concordix
