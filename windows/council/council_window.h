#pragma once

#include "session/council_keeper.h"
#include "session/council_output.h"
#include "windows/common/form.h"

#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace concordix {

class LaboratoryPages;
class MembersFilter;
class MembersModel;
class RuleControls;

// A council of any size and its voting power: a row per member with its
// weight and its power under the rule set here, counted exactly or by
// sampling; the power against the weight in a picture; and, for a council
// with proposals, what the trading rules do to it. The work is the keeper's:
// the newest request supersedes any this window followed, one kept is shown
// at once, and Cancel stops the one under way.
class CouncilWindow : public Form {
    Q_OBJECT

  public:
    CouncilWindow(CouncilKeeper& keeper, Messages& messages);
    ~CouncilWindow() override;

    // Shows council, read from source (a file's name, or where the data came
    // from), and counts its power as the controls ask, under rule when given.
    void showCouncil(std::shared_ptr<const Council> council, const QString& source,
                     const std::optional<DecisionRule>& rule = std::nullopt);
    // Sets the rule controls to rule and counts under it.
    void setRule(const DecisionRule& rule);

    const std::shared_ptr<const Council>& council() const { return m_council; }
    // The request the controls make; none while a control holds what the
    // rules refuse, or before a council is shown.
    const std::optional<CouncilRequest>& request() const { return m_request; }
    // What is shown of the request: the power, then the laboratory.
    const std::optional<CouncilStudy>& shownStudy() const { return m_shown; }
    // Where the window's work is done.
    CouncilKeeper& keeper() const { return m_keeper; }
    // Work is under way for what the controls ask.
    bool counting() const { return m_following.following(); }

    void CancelClick();
    void ExportClick();
    void PrintClick();

  signals:
    // The power, or why there is none, is shown; then, for a council with
    // proposals, the laboratory (whole set).
    void studyShown(bool whole);
    // Cancel stopped the work under way.
    void countCancelled();

  private:
    void readControls();
    void start();
    void show(std::uint64_t generation, const CouncilStudy& study, bool whole);
    void showPower(const CouncilPower& power);
    void showStatus(const QString& text);
    // What is shown, as the runner writes it: for Export and Print.
    CouncilResult shownResult() const;

    CouncilKeeper& m_keeper;
    std::shared_ptr<const Council> m_council;
    QString m_source;
    std::optional<CouncilRequest> m_request;
    std::optional<CouncilStudy> m_shown;
    // Results of an older request are not shown.
    std::uint64_t m_generation = 0;
    // The units of the request under way (CouncilWork), and how the bar follows them.
    int m_work = 0;
    QTimer m_poll;

    MembersModel* m_members;
    MembersFilter* m_filter;
    // In the order Tab reaches them.
    QLabel* m_about;
    RuleControls* m_rule;
    QLabel* m_ruleProblem;
    QComboBox* m_method;
    QSpinBox* m_samples;
    QSpinBox* m_seed;
    QPushButton* m_cancel;
    QProgressBar* m_done;
    QLabel* m_status;
    QLineEdit* m_nameFilter;
    QTabWidget* m_pages;
    QTableView* m_table;
    QChartView* m_chart;
    LaboratoryPages* m_trading;
    QPushButton* m_export;
    QPushButton* m_print;

    // Last: nothing arrives once the window starts going.
    CouncilFollower m_following;
};

} // namespace concordix
