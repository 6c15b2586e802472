#pragma once

#include "analysis/robustness.h"
#include "session/findings.h"

#include <QWidget>

#include <cstdint>

class QChartView;
class QLabel;
class QProgressBar;
class QSpinBox;
class QTableWidget;

namespace concordix {

// How sure the outcome is under noise on the opinions: the noise and the
// number of samples as controls, the chance of each proposal passing as bars
// and as a table with its interval,
// the distribution of the After total as a histogram, filling in as samples
// are done.
class RobustnessView : public QWidget {
    Q_OBJECT

  public:
    explicit RobustnessView(QWidget* parent = nullptr);
    RobustnessSettings settings() const;
    std::int64_t samples() const;

    // Newer data are being analysed: nothing is done of their study yet.
    void showPending();
    // A study of samples() samples has started for data named by names.
    void showStarted(const RunNames& names);
    // The samples done so far.
    void showPart(const RobustnessPart& part);
    // How many samples are done, between the parts shown: the bar reaches
    // its end only with the last part.
    void showSamplesDone(std::int64_t done);

  signals:
    // The user changed the noise or the number of samples.
    void settingsChanged();

  private:
    QSpinBox* m_samples;
    QSpinBox* m_noise;
    QProgressBar* m_done;
    QLabel* m_findings;
    QChartView* m_passChart;
    QTableWidget* m_passTable;
    QChartView* m_histogram;
    RunNames m_names;
};

} // namespace concordix
