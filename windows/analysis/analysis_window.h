#pragma once

#include "form.h"
#include "grid_input.h"
#include "latest_worker.h"
#include "run_analysis.h"
#include "sensitivity.h"
#include "study_keeper.h"

#include <QList>
#include <QTimer>

#include <cstdint>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace concordix {

class PowerView;
class RobustnessView;
class RulesView;
class SensitivityView;
class TResult_2;
class WelfareView;

// A data window whose grids Live follows.
struct LiveSource {
    QWidget* window = nullptr;
    DataGrids grids;
};

// The Analysis window: who holds the power in the vote, what trading did to
// each lobby judged by what it first wanted, which inputs decide the outcome,
// how sure the outcome is under noise, and what other rules would have done. It analyses the run the results
// window shows, anew whenever that window shows the state's latest run.
//
// With Live on, every change of the grids of a data window runs that data on
// a copy, as Compute would but committing nothing and showing no message, and
// shows the run in the results window and every analysis here. The work runs
// off the interface thread; a newer change supersedes it, and only the newest
// result is shown. Until every cell in use holds an integer, Live waits.
class TAnalysis : public Form {
    Q_OBJECT

  public:
    TAnalysis(const NegotiationState& state, Messages& messages, TResult_2& resultsWindow,
              const QList<LiveSource>& liveSources);
    ~TAnalysis() override;

    void FormShow() override;
    void CBLiveClick();
    // The robustness study as the window's controls set it.
    RobustnessStudy robustnessStudy() const;
    void BCloseClick();

  signals:
    // A run with its power and welfare is shown; its sensitivity map and its
    // robustness follow.
    void analysisShown();

  protected:
    // Closing the window ends Live: the results window follows the state again.
    void closeEvent(QCloseEvent* event) override;

  private:
    bool isLive() const;
    void gridsChanged(int source);
    void analyzeLive();
    void analyzeShownRun();
    void submit(std::shared_ptr<const NegotiationState> run, const DataTable& data);
    void showRunAnalysis(std::uint64_t generation, std::shared_ptr<const AnalyzedRun> analysis);
    void showSensitivity(std::uint64_t generation, std::shared_ptr<const SensitivityMap> map);
    void startRobustness();
    void stopRobustness();
    void showRobustness(std::uint64_t generation, std::shared_ptr<const RobustnessPart> part);
    void showSamplesDone();

    const NegotiationState& m_state;
    TResult_2& m_results;
    QList<LiveSource> m_sources;
    // The data window Live reads: the last one changed or made active.
    int m_followed = -1;
    // Changes of the grids within one event are read once.
    QTimer m_liveRead;
    // While a study runs, its samples done move the bar between its steps.
    QTimer m_studyPoll;

    // Results of an older generation are not shown.
    std::uint64_t m_generation = 0;
    std::uint64_t m_robustnessGeneration = 0;
    std::shared_ptr<const AnalyzedRun> m_shown;
    // The results window's run last analysed; null once Live showed another.
    std::shared_ptr<const NegotiationState> m_analyzedRun;

    QCheckBox* CBLive;
    QLabel* LSource;
    QTabWidget* m_tabs;
    PowerView* m_power;
    WelfareView* m_welfare;
    SensitivityView* m_sensitivity;
    RobustnessView* m_robustness;
    RulesView* m_rules;
    QPushButton* BClose;

    // Last: destroyed first, so that no job outlives what it reports to.
    LatestWorker m_analysisWorker;
    StudyFollower m_study;
};

} // namespace concordix
