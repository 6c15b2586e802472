#pragma once

#include "analysis/run_analysis.h"
#include "analysis/sensitivity.h"
#include "session/run_record.h"
#include "session/study_keeper.h"
#include "windows/common/form.h"
#include "windows/grid/grid_input.h"

#include <QList>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace concordix {

class DataSession;
class PowerView;
class RobustnessView;
class RulesView;
class SensitivityView;
class WelfareView;

// A data window whose grids Live follows.
struct LiveSource {
    QWidget* window = nullptr;
    DataGrids grids;
};

// The Analysis window: who holds the power in the vote, what trading did to
// each lobby judged by what it first wanted, which inputs decide the outcome,
// how sure the outcome is under noise, and what other rules would have done.
// It analyses the session's latest run, anew whenever there is a newer one.
//
// With Live on, every change of the grids of a data window asks for the run
// that Compute would make of that data, committing nothing and showing no
// message, and shows every analysis of the run here and the run itself
// through liveRunShown. The session's keeper makes the runs and the analyses
// off the interface thread; a newer change supersedes what this window
// followed, and only the newest result is shown. Until every cell in use
// holds an integer, Live waits.
class TAnalysis : public Form {
    Q_OBJECT

  public:
    // The robustness studies are kept in studies, which Export and Print share.
    TAnalysis(const DataSession& session, Messages& messages, StudyKeeper& studies,
              const QList<LiveSource>& liveSources);
    ~TAnalysis() override;

    void FormShow() override;
    void CBLiveClick();
    // The robustness study as the window's controls set it.
    RobustnessStudy robustnessStudy() const;
    // Turns to the Welfare tab.
    void showWelfare();
    void BCloseClick();

  signals:
    // A run with its power and welfare is shown; its sensitivity map and its
    // robustness follow.
    void analysisShown();
    // Live ran the grids of a data window: the results window shows that run.
    void liveRunShown(std::shared_ptr<const RunRecord> run);
    // Live is off again: the results window shows the session's latest run.
    void liveEnded();

  protected:
    // Closing the window ends Live.
    void closeEvent(QCloseEvent* event) override;

  private:
    bool isLive() const;
    void gridsChanged(int source);
    void analyzeLive();
    void analyzeSessionRun();
    void submit(const RunToAnalyse& run);
    void showAnalyses(std::uint64_t generation, const RunAnalyses& analyses);
    void startRobustness();
    void stopRobustness();
    void showRobustness(std::uint64_t generation, std::shared_ptr<const RobustnessPart> part);
    void showSamplesDone();

    const DataSession& m_session;
    int m_subscription = 0;
    StudyKeeper& m_studies;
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
    // The generation whose run is shown: its sensitivity may follow.
    std::uint64_t m_shownGeneration = 0;
    std::shared_ptr<const RunRecord> m_shownRecord;
    std::shared_ptr<const AnalyzedRun> m_shown;
    // The session's run last analysed (null before the first run); none once
    // Live showed another.
    std::optional<std::shared_ptr<const RunRecord>> m_analyzedRun;

    QCheckBox* CBLive;
    QLabel* LSource;
    QTabWidget* m_tabs;
    PowerView* m_power;
    WelfareView* m_welfare;
    SensitivityView* m_sensitivity;
    RobustnessView* m_robustness;
    RulesView* m_rules;
    QPushButton* BClose;

    // Last: nothing arrives once the window starts going.
    RunAnalysesFollower m_analyses;
    StudyFollower m_study;
};

} // namespace concordix
