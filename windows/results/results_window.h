#pragma once

#include "analysis/run_analysis.h"
#include "session/run_record.h"
#include "session/study_keeper.h"
#include "windows/common/form.h"
#include "windows/report/run_report.h"

#include <QColor>

#include <functional>
#include <memory>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace concordix {

class DataSession;
class ExchangeLogTable;
class FirstOpinionsBar;
class Messages;
class RunCharts;
class StringGrid;

// Fills of the accepted row's decisions; the yellow text stays readable on both.
inline const QColor AcceptedFill(0, 110, 0);
inline const QColor RejectedFill(165, 0, 0);

// The results window: Before and After tables of the latest run, one above
// the other, with charts and the log of its exchanges, all shown from the
// run's record every time the window becomes active. The tables, the counters and
// the buttons show whole on a screen of 1280 x 800; the charts go beside the
// tables where the window has room for them, on a page of their own
// otherwise, and the log has a page of its own. The charts and the log are
// built the first time the window is shown, so that start-up does not pay for them.
class TResult_2 : public Form {
    Q_OBJECT

  public:
    // Export and Print keep their robustness studies in studies, which the
    // Analysis window shares.
    TResult_2(const DataSession& session, StudyKeeper& studies, Messages& messages);

    void FormShow() override;
    void FormActivate() override;
    void Button1Click();
    // Writes the CSV files, the analysis, the report and the charts' pictures
    // into a folder the user picks, all or none.
    void ExportClick();
    // Prints the report through the system's print dialog.
    void BPrintClick();
    void BAnalysisClick();

    // The run the tables, the charts and the log show, and Export writes.
    const RunRecord& shownRecord() const { return *m_shown; }
    // Shows a run made of the data windows' grids in place of the session's
    // latest run, and keeps showing such runs, not the session's, until
    // followSession().
    void showLiveRun(std::shared_ptr<const RunRecord> run);
    // Shows the session's latest run again, now and at every activation.
    void followSession();
    // The robustness study that Export and Print analyse, asked for each time
    // (the Analysis window's, once it is open); the defaults until then.
    void setRobustnessStudy(std::function<RobustnessStudy()> study);

  signals:
    void analysisRequested();
    // An export found another export into its folder under way, and waits
    // for it to end (text says so), on the interface thread.
    void exportWaiting(const QString& text);
    // The line by first opinions asks for the welfare analysis that explains it.
    void welfareRequested();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The charts beside the tables where they have room, on their own page otherwise.
    void arrangeViews();
    void showSessionRun();
    void showRecord(std::shared_ptr<const RunRecord> record);
    void buildRunViews();
    // Every analysis of the run shown now, given to next with its record: at
    // once when its robustness study is kept, otherwise once the study is
    // made (see WithStudy).
    void analyzeShownRun(const QString& title,
                         std::function<void(const RunRecord&, const RunAnalysis&)> next);

    const DataSession& m_session;
    // The run the tables, the charts and the log show, and Export writes: a
    // run made while the window is open waits for the next activation.
    // Before the first run: a run of no data.
    std::shared_ptr<const RunRecord> m_shown = RecordSilentRun(DataTable{}, {});
    bool m_showsLiveRun = false;
    std::function<RobustnessStudy()> m_robustnessStudy = [] { return RobustnessStudy{}; };

    StringGrid* SG_Avant;
    StringGrid* SG_Apres;
    QLineEdit* EdNbNeg;
    QLineEdit* EdEchecs;
    QPushButton* Button1;
    QPushButton* BExport;
    QPushButton* BPrint;
    QPushButton* BAnalysis;
    QLabel* LLive;
    FirstOpinionsBar* m_firstOpinions;
    QTabWidget* m_views;
    QWidget* m_tablesPage;
    QVBoxLayout* m_tableColumn;
    QBoxLayout* m_tablesRow;
    RunCharts* m_charts = nullptr;
    ExchangeLogTable* m_log = nullptr;
    StudyKeeper& m_studies;
};

} // namespace concordix
