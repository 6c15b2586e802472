#pragma once

#include "session/study_keeper.h"

#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QProgressBar;

namespace concordix {

class Messages;

// What a report does with every analysis of its run (see ReportAnalysis).
using StudyDone = std::function<void(const RunAnalysis& report)>;

// Gives next what a report of parent needs of the recorded run: its analyses,
// its robustness study, and the rules laboratory under the settings
// keeper.rules() holds for reports. At once when keeper keeps them all
// finished; otherwise once keeper has made them, while a StudyDialog over
// parent shows how far they are. A cancelled report never reaches next.
void WithStudy(QWidget& parent, const QString& title, StudyKeeper& keeper,
               const std::shared_ptr<const RunRecord>& run, const RobustnessStudy& study,
               Messages& messages, StudyDone next);

// A dialog that follows what a report waits for, modal to its window only:
// the interface goes on answering. It closes itself (and is deleted) when
// both are finished, then calls next, guarded; Cancel, Escape or closing it
// stop the work, and next is never called.
class StudyDialog : public QDialog {
    Q_OBJECT

  public:
    StudyDialog(QWidget& parent, const QString& title, StudyKeeper& keeper,
                const std::shared_ptr<const RunRecord>& run, const RobustnessStudy& study,
                Messages& messages, StudyDone next);

    // However the dialog ends.
    void done(int result) override;

  private:
    void followStudy(StudyKeeper& keeper, const DataTable& data, const RobustnessStudy& study);
    void makeLaboratory(RulesKeeper& keeper, const DataTable& data, const RulesSettings& settings);
    void analyzeRun(StudyKeeper& keeper, const std::shared_ptr<const RunRecord>& run);
    void showProgress();
    // Once all three are there.
    void finishIfDone();

    Messages& m_messages;
    StudyDone m_next;
    QProgressBar* m_samples;
    QProgressBar* m_orders;
    std::optional<RobustnessPart> m_study;
    std::optional<RulesAnalysis> m_rules;
    std::optional<RunAnalyses> m_run;
    // Moves the bars between the steps of the work.
    QTimer m_poll;
    // Last: nothing arrives once the dialog starts going.
    StudyFollower m_following;
    LaboratoryFollower m_laboratory;
    RunAnalysesFollower m_analyses;
};

} // namespace concordix
