/*
 * Makes the results, Analysis and Council windows on first request, keeps them, and links the
 * first two to each other. A window asks for another by a signal, and the handler here fetches it
 * through its accessor, which makes it if need be. The studies and the council work are held
 * beside the windows that use them, so the order of the members decides what ends first.
 */
#include "windows/run_windows_made.h"

#include "session/council_keeper.h"
#include "session/study_keeper.h"
#include "windows/analysis/analysis_window.h"
#include "windows/common/handler_guard.h"
#include "windows/common/window_parts.h"
#include "windows/council/council_window.h"
#include "windows/data/read_edit_window.h"
#include "windows/data/typed_data_window.h"
#include "windows/results/results_window.h"

namespace concordix {

namespace {

class RunWindowsMade final : public RunWindows {
  public:
    explicit RunWindowsMade(const RunWindowsContext& context) : m_context(context) {}

    TResult_2& resultsWindow() override {
        if (!m_results) {
            m_results =
                std::make_unique<TResult_2>(m_context.session, m_studies, m_context.messages);
            // m_results is set before the window is announced, so a callback that asks for the
            // results window gets this one and does not make a second.
            m_context.madeWindow(*m_results);
            // The window is also the context of its connections, so they end with it.
            QObject::connect(m_results.get(), &TResult_2::analysisRequested, m_results.get(),
                             [this] { BringToFront(analysisWindow()); });
            QObject::connect(m_results.get(), &TResult_2::welfareRequested, m_results.get(),
                             [this] {
                                 // The welfare view is chosen first, so the window comes to the
                                 // front already showing it.
                                 analysisWindow().showWelfare();
                                 BringToFront(analysisWindow());
                             });
            // The lookup happens at each call. Until the Analysis window exists the answer is a
            // default RobustnessStudy, and asking does not make the window.
            m_results->setRobustnessStudy(
                [this] { return m_analysis ? m_analysis->robustnessStudy() : RobustnessStudy{}; });
        }
        return *m_results;
    }

    TAnalysis& analysisWindow() override {
        if (!m_analysis) {
            // Both data windows are made here if need be, because the Analysis window is given
            // their grids as live sources. They must therefore outlive it.
            TTabpoids& readEdit = m_context.readEditWindow();
            TTabType& typed = m_context.typedDataWindow();
            m_analysis = std::make_unique<TAnalysis>(
                m_context.session, m_context.messages, m_studies,
                QList<LiveSource>{{&readEdit, readEdit.dataGrids()}, {&typed, typed.dataGrids()}});
            m_context.madeWindow(*m_analysis);
            // A live run makes the results window if there is none, but the end of Live leaves a
            // missing one unmade.
            QObject::connect(m_analysis.get(), &TAnalysis::liveRunShown, m_analysis.get(),
                             [this](std::shared_ptr<const RunRecord> run) {
                                 resultsWindow().showLiveRun(std::move(run));
                             });
            QObject::connect(m_analysis.get(), &TAnalysis::liveEnded, m_analysis.get(), [this] {
                if (m_results) m_results->followSession();
            });
        }
        return *m_analysis;
    }

    Form& showCouncil(std::shared_ptr<const Council> council, const QString& source,
                      const std::optional<DecisionRule>& rule) override {
        if (!m_council) {
            m_council = std::make_unique<CouncilWindow>(m_councils, m_context.messages);
            m_context.madeWindow(*m_council);
        }
        // Later calls reuse the same window for another council. Bringing it to the front is left
        // to the caller.
        m_council->showCouncil(std::move(council), source, rule);
        return *m_council;
    }

    TResult_2* resultsWindowIfMade() const override { return m_results.get(); }
    TAnalysis* analysisWindowIfMade() const override { return m_analysis.get(); }
    void exportResults() override {
        // This call does not come through the window's own guarded button, so it needs a guard
        // here for what ExportClick throws.
        RunGuarded(m_context.messages, [this] { resultsWindow().ExportClick(); });
    }
    void printResults() override {
        RunGuarded(m_context.messages, [this] { resultsWindow().BPrintClick(); });
    }

  private:
    // The context is copied because the caller may pass a temporary. The session and messages it
    // refers to must outlive this object.
    RunWindowsContext m_context;
    // Shared by Export, Print and the Analysis window; made first, so that its
    // studies end after the windows that follow them are gone.
    StudyKeeper m_studies;
    // The Council window's work, which ends after the window.
    CouncilKeeper m_councils;
    std::unique_ptr<CouncilWindow> m_council;
    std::unique_ptr<TResult_2> m_results;
    // Destroyed first: it shows its live runs in the results window.
    std::unique_ptr<TAnalysis> m_analysis;
};

} // namespace

std::unique_ptr<RunWindows> MakeRunWindowsHere(const RunWindowsContext& context) {
    return std::make_unique<RunWindowsMade>(context);
}

} // namespace concordix
