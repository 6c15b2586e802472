/*
 * Lays out the report page that compares decision rules, from top to bottom through one PageFlow.
 * The sentences and table rows come ready from functions of the findings code, and this code
 * decides their order, fonts, gaps and which parts appear. Without a laboratory result the page
 * ends early with a sentence on why there is no comparison.
 */
#include "windows/report/rules_page.h"

#include "session/rules_findings.h"
#include "session/trade_story.h"
#include "windows/common/window_parts.h"
#include "windows/report/page_flow.h"

#include <QPainter>

namespace concordix {

void DrawRulesPage(QPainter& painter, const QRectF& area, const RunRecord& record,
                   const RulesAnalysis& rules, const std::optional<PowerIndices>& majority) {
    const NegotiationState& run = record.run;
    PageFlow page(painter, area);
    const QFont words = FontOf(8);
    // The gap above a heading is wider than the one below it, 8 against 2, so that it reads as
    // part of what follows.
    const auto heading = [&](const QString& text) {
        page.skip(8);
        page.paragraph(text, FontOf(11, true), Colour::Navy);
        page.skip(2);
    };
    // The cell colour PageFlow asks for by column and row; no cell stands out in these tables.
    const auto plain = [](int, int) { return QColor(Qt::white); };
    // The proposals' columns follow the label column.
    const NumberedColumns proposals{1, static_cast<int>(run.ProposalCount),
                                    QStringLiteral("Proposals")};

    page.paragraph(QStringLiteral("Other rules"), FontOf(16, true), Colour::Navy);
    page.skip(4);
    page.paragraph(QStringLiteral("The same council deciding %1: without trading, as the program "
                                  "trades, with pairwise trading, and at the decisions its first "
                                  "opinions favour most. Every outcome is judged by the lobbies' "
                                  "first opinions.")
                       .arg(FromUtf8(DecisionRuleInWords(rules.decision))),
                   words);
    // Everything below reads the laboratory's results, so the page has to end here when there are
    // none.
    if (!rules.laboratory) {
        page.skip(3);
        page.paragraph(QStringLiteral("The comparison is ") +
                           FromUtf8(RulesNotDefinedSentence(run, rules.negativeWeights)),
                       words);
        return;
    }
    const RulesLaboratory& lab = *rules.laboratory;

    heading(QStringLiteral("The outcome of each trading rule"));
    page.table(GridOfRows(OutcomeRows(run, lab)), plain, proposals);
    page.skip(3);
    page.paragraph(FromUtf8(ParadoxSentence(run, lab)), words);
    for (const std::string& trade : TradesInWords(run, lab.pairwise.trades))
        page.paragraph(QStringLiteral("- ") + FromUtf8(trade), words);
    // With no pairwise trades both loops draw nothing, so the line that introduces the second list
    // is left out too.
    if (!lab.pairwise.trades.empty()) {
        page.skip(3);
        page.paragraph(QStringLiteral("Who gained and who paid, by first opinions:"), words);
    }
    for (const std::string& paid :
         WhoPaidForEachTrade(run, CouncilOf(RunData(run)), lab.pairwise.trades))
        page.paragraph(FromUtf8(paid), words);

    // The random orders are optional within the laboratory; without them the page goes straight to
    // the lobbies.
    if (lab.orders) {
        heading(QStringLiteral("Where %1 random orders of the trades end").arg(lab.orders->orders));
        page.paragraph(FromUtf8(PathDependenceSentence(*lab.orders)), words);
        page.skip(3);
        page.table(GridOfRows(OrdersRows(run, *lab.orders)), plain, proposals);
    }

    heading(QStringLiteral("True satisfaction and power of each lobby"));
    // These columns are not proposals, so the table gets no heading over them. The majority
    // columns appear only when there are indices to fill them.
    page.table(
        GridOfRows(majority ? LobbyRowsBesideMajority(run, lab, *majority) : LobbyRows(run, lab)),
        plain);
}

} // namespace concordix
