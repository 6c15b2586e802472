/*
 * Shows how well a negotiation's outcome holds when noise is added to the opinions, with controls
 * for the noise and the number of samples. The view runs no study: it emits settingsChanged, and
 * whoever runs one reads settings() and samples() and reports back. showStarted must come before
 * showPart, because it stores the names and sets the bar's range that showPart relies on. Each
 * part then redraws the chart, the table, the histogram and the findings from the sums so far.
 */
#include "windows/analysis/robustness_view.h"

#include "session/robustness_rows.h"

#include "windows/analysis/analysis_views.h"
#include "windows/common/fitting.h"
#include "windows/common/keep_typed_spin_box.h"
#include "windows/common/study_bar.h"
#include "windows/common/window_parts.h"
#include "windows/results/run_views.h"

#include <QAreaSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace concordix {

namespace {

// At most this many bars in the histogram of the After totals.
inline constexpr int MaxHistogramBins = 40;
// The largest study the window starts takes some seconds.
inline constexpr int MaxWindowSamples = 10'000'000;
// The lower end of the noise box is 0, which leaves every opinion as it is.
inline constexpr int MaxWindowNoise = 1000;

// Whole-number bins from the lowest total to the highest, each a round width.
void ShowHistogram(QChart& chart, const std::vector<TotalCount>& counts) {
    // Cleared before the test for empty counts, so that no counts leave an empty chart and not the
    // bars of an earlier part.
    ClearChart(&chart);
    if (counts.empty()) return;
    // The counts must be in ascending order of total: the first and last are taken as the range,
    // and a total outside it could index past the bins.
    const auto low = static_cast<int>(counts.front().total);
    const auto high = static_cast<int>(counts.back().total);
    // A bin holds its left edge but not its right one, hence high + 1. With bins from 0 to 50 in
    // steps of 5, a total of 49 falls in bin 9, the last, while 50 would ask for a bin 10 that
    // does not exist.
    const IntegerTicks bins = WholeNumberTicks(low, high + 1, MaxHistogramBins);
    std::vector<std::int64_t> perBin(
        static_cast<std::size_t>((bins.last - bins.first) / bins.step));
    // Subtracting the first edge keeps the quotient from going negative, so that integer division
    // rounds down. With bins from -20 in steps of 5, a total of -7 gives 13 / 5 = 2, the bin from
    // -10 to -6.
    for (const TotalCount& count : counts)
        perBin[static_cast<std::size_t>((count.total - bins.first) / bins.step)] += count.samples;

    // The outline of the bars, as steps; the area, which does not own it, is its parent.
    auto* area = new QAreaSeries;
    auto* outline = new QLineSeries(area);
    // At least 1, so that the sample axis never has zero length.
    std::int64_t tallest = 1;
    outline->append(bins.first, 0);
    // Each bin adds its left and right corner at one height, and the next bin starts at the same
    // x, which draws the upright side between them. Counts 3 and 7 in steps of 5 from 0 give
    // (0,0), (0,3), (5,3), (5,7), (10,7), (10,0), with the first and last points added outside the
    // loop.
    for (std::size_t k = 0; k < perBin.size(); ++k) {
        const double left = bins.first + static_cast<double>(k) * bins.step;
        outline->append(left, static_cast<double>(perBin[k]));
        outline->append(left + bins.step, static_cast<double>(perBin[k]));
        tallest = std::max(tallest, perBin[k]);
    }
    outline->append(bins.last, 0);
    // With no lower series set, the area is filled down to the axis.
    area->setUpperSeries(outline);
    area->setName(QStringLiteral("Samples with that total"));
    area->setColor(Colour::Teal);
    area->setBorderColor(Colour::Navy);
    chart.addSeries(area);
    QValueAxis* totalAxis = IntegerAxis(bins.first, bins.last);
    totalAxis->setTitleText(QStringLiteral("After total"));
    QValueAxis* sampleAxis = IntegerAxis(0, static_cast<int>(tallest));
    sampleAxis->setTitleText(QStringLiteral("Samples"));
    // Series and axes must belong to the chart before they can be attached to each other, so the
    // adding comes first. The chart also takes ownership of them.
    chart.addAxis(totalAxis, Qt::AlignBottom);
    chart.addAxis(sampleAxis, Qt::AlignLeft);
    area->attachAxis(totalAxis);
    area->attachAxis(sampleAxis);
}

} // namespace

RobustnessView::RobustnessView(QWidget* parent)
    : QWidget(parent), m_samples(new KeepTypedSpinBox(this, 1, MaxWindowSamples)),
      m_noise(new KeepTypedSpinBox(this, 0, MaxWindowNoise)), m_done(new QProgressBar(this)),
      m_findings(FindingsLabel(this, QStringLiteral("RobustnessFindings"),
                               QStringLiteral("Robustness in words"))),
      m_passChart(MakeChartView(this, QStringLiteral("PassChart"),
                                QStringLiteral("Chance that After accepts each proposal"))),
      m_passTable(NumbersTable(this, QStringLiteral("PassTable"),
                               QStringLiteral("Share of the samples in which each proposal passes"),
                               {})),
      m_histogram(MakeChartView(this, QStringLiteral("TotalHistogram"),
                                QStringLiteral("After total over the samples"))) {
    m_samples->setObjectName(QStringLiteral("NBSamples"));
    m_samples->setSingleStep(1000);
    m_samples->setValue(static_cast<int>(DefaultSamples));
    m_samples->setAccessibleName(QStringLiteral("Samples"));
    m_noise->setObjectName(QStringLiteral("NBNoise"));
    m_noise->setValue(1);
    m_noise->setPrefix(QStringLiteral("\u00b1 "));
    m_noise->setAccessibleName(QStringLiteral("Noise on every opinion"));
    m_done->setObjectName(QStringLiteral("PBSamples"));
    m_done->setAccessibleName(QStringLiteral("Samples done"));
    m_done->setFormat(QStringLiteral("%v of %m samples"));
    // Matches the starting value of the samples box, so that the bar has a sensible total to show
    // before a study starts.
    m_done->setRange(0, static_cast<int>(DefaultSamples));
    m_done->setValue(0);

    QLabel* samplesLabel = MakeLabel(this, QStringLiteral("LSamples"), QStringLiteral("Samples"));
    samplesLabel->setBuddy(m_samples);
    QLabel* noiseLabel =
        MakeLabel(this, QStringLiteral("LNoise"), QStringLiteral("Noise on every opinion"));
    noiseLabel->setBuddy(m_noise);
    QLabel* about = MakeLabel(
        this, QStringLiteral("RobustnessAbout"),
        QStringLiteral("Each sample adds to every opinion a whole number drawn at random from "
                       "-noise to noise and runs the negotiation again. Seed 1, as "
                       "concordix-run --analysis uses by default."));
    WrapLabel(*about);

    auto* controls = new QHBoxLayout;
    controls->addWidget(samplesLabel);
    controls->addWidget(m_samples);
    controls->addSpacing(16);
    controls->addWidget(noiseLabel);
    controls->addWidget(m_noise);
    controls->addSpacing(16);
    controls->addWidget(m_done, 1);
    auto* charts = new QHBoxLayout;
    // The proposals' names need the room more than the histogram's numbers.
    charts->addWidget(m_passChart, 3);
    // The chart's numbers, with how sure each is.
    charts->addLayout(TopOfColumn(*m_passTable));
    charts->addWidget(m_histogram, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addLayout(controls);
    layout->addWidget(m_findings);
    layout->addLayout(charts, 1);

    // Connected last, so that the starting values set above do not emit settingsChanged.
    for (QSpinBox* box : {m_samples, m_noise})
        connect(box, &QSpinBox::valueChanged, this, &RobustnessView::settingsChanged);
}

RobustnessSettings RobustnessView::settings() const {
    // No control sets the seed. It stays at the default of the settings type, so equal noise gives
    // equal settings.
    return {RobustnessSettings{}.seed, m_noise->value()};
}

std::int64_t RobustnessView::samples() const { return m_samples->value(); }

// Only the bar goes back. Its range waits for showStarted, and the charts and findings of the
// earlier study stay until a part replaces them.
void RobustnessView::showPending() { m_done->setValue(0); }

void RobustnessView::showStarted(const RunNames& names) {
    // Kept for the parts that follow, which bring numbers but no names.
    m_names = names;
    // Read from the box and not passed in, so this must be called while the box still holds the
    // study's number of samples.
    m_done->setRange(0, m_samples->value());
    m_done->setValue(0);
}

void RobustnessView::showSamplesDone(std::int64_t done) { ShowSamplesDone(*m_done, done); }

void RobustnessView::showPart(const RobustnessPart& part) {
    // The end of the part's range serves as the number of samples done. The bar moves even when
    // the part gives nothing to show below.
    m_done->setValue(static_cast<int>(part.range.end()));
    const std::optional<RobustnessShown> shown = ShowRobustness(m_names, part, samples());
    // Without a result the earlier charts, table and findings stay as they are.
    if (!shown) return;
    const RobustnessSummary& summary = shown->summary;
    QStringList proposals;
    QBarSet* passes = BarSet(QStringLiteral("Samples in which After accepts it, %"), Colour::Teal);
    for (std::size_t k = 0; k < summary.acceptedShare.size(); ++k) {
        // Shares are indexed from 0 but proposals are numbered from 1, so share 0 belongs to
        // proposal 1. A share of 0.37 becomes a bar of 37 on the axis from 0 to 100.
        proposals << FromUtf8(m_names.proposalName(static_cast<int>(k) + 1));
        *passes << 100.0 * summary.acceptedShare[k];
    }
    ShowBarsAcross(m_passChart->chart(), proposals, ProposalWord, {passes}, 0, 100);
    ShowRows(*m_passTable, shown->passRows, TableFit::Whole);
    ShowHistogram(*m_histogram->chart(), part.sums.totalCounts);
    ShowFindings(*m_findings, FromUtf8(shown->findings));
}

} // namespace concordix
