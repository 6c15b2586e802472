/*
 * Draws a council's power against its weight into a chart view, and puts the same numbers into
 * words. ShowPowerChart picks the picture by the number of members: ShowBars for a small council,
 * ShowScatter for a larger one. Both walk the power vectors in member order and later turn a
 * hovered bar or point back into a member index, from which MemberLine builds the tooltip.
 * PowerPointsInWords uses the same line, so the tooltip and the accessible description agree. The
 * power must have been counted for the council passed with it.
 */
#include "windows/council/power_chart.h"

#include "windows/analysis/analysis_views.h"
#include "windows/common/window_parts.h"
#include "windows/council/members_model.h"
#include "windows/results/run_views.h"

#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QLegend>
#include <QLineSeries>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>

#include <memory>
#include <vector>

namespace concordix {

namespace {

// The shares may be absent as a whole; each member then counts as 0, so scatter points fall on the
// vertical axis.
double ShareOf(const CouncilPower& power, std::size_t k) {
    return power.weightShare ? (*power.weightShare)[k] : 0.0;
}

double ShapleyOf(const CouncilPower& power, std::size_t k) {
    return power.shapleyShubik.empty() ? 0.0 : power.shapleyShubik[k];
}

// All four values go into one arg call, so a member's name that itself holds "%2" is left as it is
// and not filled in.
QString MemberLine(const Council& council, const CouncilPower& power, std::size_t k) {
    return QStringLiteral("%1: weight share %2, Banzhaf %3, Shapley-Shubik %4")
        .arg(FromUtf8(council.memberName(static_cast<int>(k))),
             MembersModel::Decimal(ShareOf(power, k)), MembersModel::Decimal(power.banzhaf[k]),
             MembersModel::Decimal(ShapleyOf(power, k)));
}

void ShowTip(const QString& text) { QToolTip::showText(QCursor::pos(), PlainToolTip(text)); }

void ShowBars(QChart& chart, const std::shared_ptr<const Council>& held,
              const CouncilPower& power) {
    const Council& council = *held;
    QBarSet* share = BarSet(QStringLiteral("Share of weight"), Colour::Teal);
    QBarSet* banzhaf = BarSet(QStringLiteral("Banzhaf"), Colour::Navy);
    QBarSet* shapley = BarSet(QStringLiteral("Shapley-Shubik"), Colour::Olive);
    QStringList members;
    // Bars are in percent: a share of 0.25 goes in as 25, to suit the axis from 0 to 100, while
    // the tooltip still reads 0.2500.
    for (std::size_t k = 0; k < power.banzhaf.size(); ++k) {
        members << FromUtf8(council.memberName(static_cast<int>(k)));
        *share << 100.0 * ShareOf(power, k);
        *banzhaf << 100.0 * power.banzhaf[k];
        *shapley << 100.0 * ShapleyOf(power, k);
    }
    ShowBarsAcross(&chart, members, QStringLiteral("member"), {share, banzhaf, shapley}, 0, 100)
        ->setTitleText(QStringLiteral("% of the weight, % of the power"));
    // The bars go in last first (ShowBarsAcross).
    const auto count = static_cast<int>(members.size());
    for (QBarSet* set : {share, banzhaf, shapley}) {
        // The handler runs long after this function returns, so it keeps its own copy of power and
        // a hold on the council. With the set as context, the connection ends when the set is
        // destroyed.
        QObject::connect(
            set, &QBarSet::hovered, set, [held, power, count](bool entered, int index) {
                if (!entered) return;
                // Undoes the reversed order: with 5 members, bar 0 is member 4 and bar 4 is member
                // 0.
                ShowTip(MemberLine(*held, power, static_cast<std::size_t>(count - 1 - index)));
            });
    }
}

QScatterSeries* Points(const QString& name, const QColor& colour) {
    auto* points = new QScatterSeries;
    points->setName(name);
    points->setColor(colour);
    points->setMarkerSize(7);
    points->setBorderColor(colour);
    return points;
}

void ShowScatter(QChart& chart, const std::shared_ptr<const Council>& held,
                 const CouncilPower& power) {
    ClearChart(&chart);
    QScatterSeries* banzhaf = Points(QStringLiteral("Banzhaf"), Colour::Navy);
    QScatterSeries* shapley = Points(QStringLiteral("Shapley-Shubik"), Colour::Olive);
    double highest = 0.0;
    // Both series get one point per member, in member order, so point k is member k; the hover
    // handler below relies on it. highest ends as the largest coordinate on either axis.
    for (std::size_t k = 0; k < power.banzhaf.size(); ++k) {
        const double share = ShareOf(power, k);
        banzhaf->append(share, power.banzhaf[k]);
        shapley->append(share, ShapleyOf(power, k));
        highest = std::max({highest, share, power.banzhaf[k], ShapleyOf(power, k)});
    }
    auto* diagonal = new QLineSeries;
    diagonal->setName(QStringLiteral("Power equal to weight"));
    diagonal->setColor(Colour::Silver);
    diagonal->append(0, 0);
    diagonal->append(highest, highest);
    auto* xAxis = new QValueAxis;
    xAxis->setTitleText(QStringLiteral("Share of the weight"));
    auto* yAxis = new QValueAxis;
    yAxis->setTitleText(QStringLiteral("Power"));
    for (QValueAxis* axis : {xAxis, yAxis}) {
        // Both axes share one range, so equal power and weight lie on the diagonal, with 5 % to
        // spare: a highest of 0.2 gives 0 to 0.21. When all values are 0 the range is 0 to 1,
        // since 0 to 0 would have no width.
        axis->setRange(0, highest > 0 ? highest * 1.05 : 1.0);
        axis->setLabelFormat(QStringLiteral("%.3f"));
    }
    chart.addAxis(xAxis, Qt::AlignBottom);
    chart.addAxis(yAxis, Qt::AlignLeft);
    for (QXYSeries* series : std::initializer_list<QXYSeries*>{diagonal, banzhaf, shapley}) {
        // Qt attaches an axis only to a series already in the same chart, so the series is added
        // first, and the axes before the loop.
        chart.addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }
    // A point hovered is found by its place in its series; members may share one.
    for (QScatterSeries* series : {banzhaf, shapley}) {
        QObject::connect(series, &QScatterSeries::hovered, series,
                         [held, power, series](const QPointF& point, bool entered) {
                             if (!entered) return;
                             const QList<QPointF> all = series->points();
                             QStringList members;
                             // Stops after five matches to keep the tip short: when 8 members
                             // share a point, the first five in council order are named.
                             for (qsizetype k = 0; k < all.size() && members.size() < 5; ++k) {
                                 if (all[k] == point)
                                     members
                                         << MemberLine(*held, power, static_cast<std::size_t>(k));
                             }
                             ShowTip(members.join(QLatin1Char('\n')));
                         });
    }
}

} // namespace

QString PowerPointsInWords(const Council& council, const CouncilPower& power) {
    QStringList lines;
    for (std::size_t k = 0; k < power.banzhaf.size() && k < MostMembersAsBars; ++k)
        lines << MemberLine(council, power, k);
    return lines.join(QLatin1Char('\n'));
}

void ShowPowerChart(QChartView& view, const std::shared_ptr<const Council>& council,
                    const CouncilPower& power) {
    QChart& chart = *view.chart();
    // A council of exactly 40 still gets bars, and PowerPointsInWords then covers each member.
    // From 41 on its text would stop at the 40th, so the description points to the table instead.
    if (council->memberCount() <= MostMembersAsBars) {
        ShowBars(chart, council, power);
        view.setAccessibleDescription(PowerPointsInWords(*council, power));
    } else {
        ShowScatter(chart, council, power);
        view.setAccessibleDescription(
            QStringLiteral("Each of the %1 members' power against its share of the weight; "
                           "the Members table lists every member's numbers.")
                .arg(council->memberCount()));
    }
    chart.legend()->show();
}

} // namespace concordix
