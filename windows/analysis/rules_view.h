#pragma once

#include "analysis/rules_laboratory.h"
#include "analysis/run_analysis.h"
#include "session/study_keeper.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>

class QLabel;
class QProgressBar;
class QSpinBox;

namespace concordix {

class LaboratoryPages;
class RuleControls;

// The same council under other trading and decision rules, side by side: the
// decision rule and the number of random orders as controls; the outcome of
// each trading rule, what trading did and the path dependence in words; each
// pairwise trade in words; where the random orders end; each lobby's power
// under the rule beside its power by majority; and a chart of the true
// totals. The laboratory is the session's: keeper makes it, the newest
// request superseding any this view followed; one kept is shown at once, and
// the reports compare the rules under the settings shown here.
class RulesView : public QWidget {
    Q_OBJECT

  public:
    explicit RulesView(RulesKeeper& keeper, QWidget* parent = nullptr);
    ~RulesView() override;

    // As the controls set them; while a share is typed badly, the last sound ones.
    const RulesSettings& settings() const { return m_settings; }
    // Compares the rules on the data of run, named as run names them; again
    // whenever the controls change.
    void analyze(std::shared_ptr<const AnalyzedRun> run);
    // Newer data are being analysed, or none will be: what is under way is
    // not shown.
    void stop();

  signals:
    // A laboratory is shown whole.
    void laboratoryShown();

  private:
    void readControls();
    void start();
    void show(std::uint64_t generation, const RulesAnalysis& analysis);
    void showLaboratory(const RulesLaboratory& lab);

    RulesKeeper& m_keeper;
    RulesSettings m_settings;
    std::shared_ptr<const AnalyzedRun> m_run;
    // Results of an older request are not shown.
    std::uint64_t m_generation = 0;
    // While random orders are traded, the orders done move the bar.
    QTimer m_poll;

    // In the order Tab reaches them.
    RuleControls* m_rule;
    QSpinBox* m_orders;
    QProgressBar* m_done;
    QLabel* m_problem;
    QLabel* m_findings;
    LaboratoryPages* m_pages;

    // Last: nothing arrives once the view starts going.
    LaboratoryFollower m_following;
};

} // namespace concordix
