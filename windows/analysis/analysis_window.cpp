/*
 * Feeds the tabs of the analysis window from one of two sources: the session's latest run, or the
 * grids of the data window that Live follows. Both paths end in submit, which asks the keeper for
 * the analyses; showAnalyses then fills the power, welfare and rules tabs, later the sensitivity
 * map, and after the map starts the robustness study. Answers come back as queued calls that carry
 * the generation they were asked under, and one whose number is no longer current is dropped. Code
 * that makes running work obsolete must therefore raise the matching counter, since cancelling
 * alone does not take back a call already in the queue.
 */
#include "windows/analysis/analysis_window.h"

#include "session/data_session.h"
#include "windows/analysis/analysis_views.h"
#include "windows/analysis/robustness_view.h"
#include "windows/analysis/rules_view.h"
#include "windows/common/fitting.h"
#include "windows/common/handler_guard.h"
#include "windows/common/program_settings.h"
#include "windows/common/study_bar.h"
#include "windows/common/window_parts.h"
#include "windows/grid/string_grid.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <variant>

namespace concordix {

TAnalysis::TAnalysis(const DataSession& session, Messages& messages, StudyKeeper& studies,
                     const QList<LiveSource>& liveSources)
    : Form(messages), m_session(session), m_studies(studies), m_sources(liveSources) {
    setObjectName(QStringLiteral("Analysis"));
    setWindowTitle(QStringLiteral("Analysis"));
    // Its controls and the Live box are as the user left them in the last run.
    setProperty(RememberedControlsProperty, true);
    QWidget* body = ScrollingBody(this);

    CBLive = new QCheckBox(QStringLiteral("Live"), body);
    CBLive->setObjectName(QStringLiteral("CBLive"));
    CBLive->setAccessibleName(QStringLiteral("Live"));
    CBLive->setToolTip(QStringLiteral("Run and analyse the data windows' grids at every edit, "
                                      "without Compute and without committing anything"));
    LSource = MakeLabel(body, QStringLiteral("LSource"), QString(), Colour::Navy, true);
    WrapLabel(*LSource);
    m_tabs = new QTabWidget(body);
    m_tabs->setObjectName(QStringLiteral("AnalysisTabs"));
    m_tabs->setAccessibleName(QStringLiteral("Analyses"));
    m_tabs->tabBar()->setAccessibleName(m_tabs->accessibleName());
    m_power = new PowerView(m_tabs);
    m_welfare = new WelfareView(m_tabs);
    m_sensitivity = new SensitivityView(m_tabs);
    m_robustness = new RobustnessView(m_tabs);
    m_rules = new RulesView(m_studies.rules(), m_tabs);
    m_tabs->addTab(m_power, QStringLiteral("&Power"));
    m_tabs->addTab(m_welfare, QStringLiteral("&Welfare"));
    m_tabs->addTab(m_sensitivity, QStringLiteral("&Sensitivity"));
    m_tabs->addTab(m_robustness, QStringLiteral("&Robustness"));
    m_tabs->addTab(m_rules, QStringLiteral("R&ules"));
    BClose = MakeButton(body, QStringLiteral("BClose"), QStringLiteral("Close"));

    auto* top = new QHBoxLayout;
    top->addWidget(CBLive);
    top->addSpacing(16);
    top->addWidget(LSource, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BClose);
    auto* layout = new QVBoxLayout(body);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);

    m_liveRead.setSingleShot(true);
    // Zero milliseconds fires once control is back in the event loop, after the handler that
    // changed the grids has finished all its changes.
    m_liveRead.setInterval(0);
    connect(&m_liveRead, &QTimer::timeout, this, [this] { analyzeLive(); });
    m_studyPoll.setInterval(StudyPollMilliseconds);
    connect(&m_studyPoll, &QTimer::timeout, this, [this] { showSamplesDone(); });
    // The handlers keep an index into m_sources, so the list must keep its order and length for
    // the life of the window. A model reset counts as a change like an edited cell, because it
    // invalidates whatever was read from the grid before.
    for (int source = 0; source < m_sources.size(); ++source) {
        const DataGrids grids = m_sources[source].grids;
        for (StringGrid* grid : {grids.opinions, grids.weights}) {
            connect(grid, &StringGrid::cellChanged, this, [this, source] { gridsChanged(source); });
            connect(grid->model(), &QAbstractItemModel::modelReset, this,
                    [this, source] { gridsChanged(source); });
        }
        // Activation only notes which window to follow and starts no read; a window that is not a
        // Form is followed from its first grid change on.
        if (auto* form = qobject_cast<Form*>(m_sources[source].window))
            connect(form, &Form::activated, this, [this, source] { m_followed = source; });
    }
    // A hidden window skips the news of a run; FormShow catches up, because analyzeSessionRun
    // compares the session's latest run with the one last analysed.
    m_subscription = m_session.subscribe([this](SessionChange change) {
        if (change == SessionChange::Run && isVisible()) analyzeSessionRun();
    });
    connect(m_robustness, &RobustnessView::settingsChanged, this, [this] { startRobustness(); });
    ConnectGuarded(CBLive, &QCheckBox::toggled, this, m_messages, [this] { CBLiveClick(); });
    ConnectGuarded(BClose, &QPushButton::clicked, this, m_messages, [this] { BCloseClick(); });

    resize(1120, 790);
}

// The subscribed callback holds this, so it must be gone before the window is.
TAnalysis::~TAnalysis() { m_session.unsubscribe(m_subscription); }

bool TAnalysis::isLive() const { return CBLive->isChecked(); }

void TAnalysis::FormShow() {
    if (isLive()) {
        analyzeLive();
    } else {
        analyzeSessionRun();
    }
}

// Raising the generation drops answers asked for in the other mode. Forgetting m_analyzedRun makes
// analyzeSessionRun submit the session's run again even if it is the same one, since Live may have
// replaced it in the tabs.
void TAnalysis::CBLiveClick() {
    ++m_generation;
    m_liveRead.stop();
    m_analyzedRun.reset();
    if (isLive()) {
        analyzeLive();
    } else {
        emit liveEnded();
        analyzeSessionRun();
    }
}

void TAnalysis::BCloseClick() { close(); }

void TAnalysis::closeEvent(QCloseEvent* event) {
    // This comes first: if Live was on, unticking it runs CBLiveClick, which submits the session's
    // run. The steps below then cancel that request too and forget the run, so that reopening does
    // not take it for already analysed.
    CBLive->setChecked(false);
    // Nothing under way now is shown; reopened, the window analyses anew.
    ++m_generation;
    m_analyzedRun.reset();
    m_analyses.cancel();
    stopRobustness();
    m_rules->stop();
    Form::closeEvent(event);
}

void TAnalysis::gridsChanged(int source) {
    if (!isLive()) return;
    m_followed = source;
    // What is under way was asked for data the grids no longer hold.
    ++m_generation;
    // Starting a running timer restarts it, so a change of 12 cells in one event calls this 12
    // times but leads to one analyzeLive.
    m_liveRead.start();
}

void TAnalysis::analyzeLive() {
    if (m_followed < 0) {
        LSource->setText(
            QStringLiteral("Live: edit a cell in a data window to see its data run here."));
        return;
    }
    const LiveSource& source = m_sources[m_followed];
    auto read = TryReadDataGrids(source.grids, m_session.lobbyCount(), m_session.proposalCount());
    // A failed read submits nothing, so no new request would replace the old ones; they have to be
    // ended here by hand.
    if (const QString* problem = std::get_if<QString>(&read)) {
        // What is under way was asked for data the grids no longer hold.
        ++m_generation;
        m_analyses.cancel();
        stopRobustness();
        m_rules->stop();
        LSource->setText(
            QStringLiteral("Live waits for every cell to hold a whole number. %1").arg(*problem));
        return;
    }
    // Names as the headers show them, as Compute would commit them.
    const DataTable data = std::get<DataTable>(std::move(read));
    LSource->setText(QStringLiteral("Live: the grids of %1 as they stand, run without Compute. "
                                    "Nothing is committed.")
                         .arg(source.window->windowTitle()));
    // The null record marks this as data still to be run; analyzeSessionRun instead passes a
    // record and an empty table.
    submit({nullptr, data, source.window->windowTitle().toStdString()});
}

void TAnalysis::analyzeSessionRun() {
    if (isLive()) return;
    LSource->setText(QStringLiteral("The latest run, as the results window shows it."));
    // Before the first run: the run of no data, as the results window shows it.
    const std::shared_ptr<const RunRecord>& latest = m_session.latestRun();
    // An empty optional differs from a null pointer, so before the first run the empty run is
    // still submitted once. Pointers are compared, not contents: a new record with equal data is
    // analysed again.
    if (m_analyzedRun == latest) return;
    m_analyzedRun = latest;
    submit({latest, DataTable{}, {}});
}

void TAnalysis::submit(const RunToAnalyse& run) {
    const std::uint64_t generation = ++m_generation;
    stopRobustness();
    m_rules->stop();
    m_sensitivity->showPending();
    m_robustness->showPending();
    // The answer is queued to the window's own thread, whichever thread calls back, and so runs
    // after submit has returned and m_analyses is set.
    m_analyses = m_studies.followRun(run, [this, generation](const RunAnalyses& analyses) {
        QMetaObject::invokeMethod(
            this, [this, generation, analyses] { showAnalyses(generation, analyses); },
            Qt::QueuedConnection);
    });
}

// A kept run gives both steps at once.
void TAnalysis::showAnalyses(std::uint64_t generation, const RunAnalyses& analyses) {
    if (generation != m_generation) return;
    // The keeper may answer twice for one generation. With generation 5, the first answer finds an
    // older number here and fills the tabs; the second finds 5 and goes straight on to the map.
    if (m_shownGeneration != generation) {
        m_shownGeneration = generation;
        m_shownRecord = analyses.record;
        m_shown = analyses.analyzed;
        m_power->showPower(*m_shown);
        m_welfare->showWelfare(*m_shown);
        m_rules->analyze(m_shown);
        if (isLive()) emit liveRunShown(m_shownRecord);
        emit analysisShown();
    }
    // The first of two answers has no map yet, so the robustness study waits for the second.
    if (!analyses.sensitivity) return;
    m_sensitivity->showMap(*analyses.sensitivity, RunNames::Of(m_shown->run));
    startRobustness();
}

void TAnalysis::showWelfare() { m_tabs->setCurrentWidget(m_welfare); }

RobustnessStudy TAnalysis::robustnessStudy() const {
    return {m_robustness->settings(), m_robustness->samples()};
}

// The study is the session's: one that Export made is shown at once, and
// one made here is kept for Export and Print.
void TAnalysis::startRobustness() {
    if (!m_shown) return;
    const std::uint64_t generation = ++m_robustnessGeneration;
    m_robustness->showStarted(RunNames::Of(m_shown->run));
    m_study = m_studies.follow(
        m_shown->data, robustnessStudy(), [this, generation](const RobustnessPart& part) {
            // The part is copied once to the heap, so it outlives this callback and the queued
            // call passes on a pointer rather than the whole part. Queueing also lets m_study be
            // set and the poll start before a part is shown; otherwise a study finished at once
            // would stop the poll too early.
            auto done = std::make_shared<const RobustnessPart>(part);
            QMetaObject::invokeMethod(
                this, [this, generation, done] { showRobustness(generation, done); },
                Qt::QueuedConnection);
        });
    m_studyPoll.start();
}

void TAnalysis::stopRobustness() {
    // Parts already queued would still arrive after the cancel; the new number makes
    // showRobustness drop them.
    ++m_robustnessGeneration;
    m_studyPoll.stop();
    m_study.cancel();
}

void TAnalysis::showRobustness(std::uint64_t generation,
                               std::shared_ptr<const RobustnessPart> part) {
    if (generation != m_robustnessGeneration) return;
    m_robustness->showPart(*part);
    // A part that covers the whole study is the last one: of 1000 samples, a part with 250 leaves
    // the poll running and one with 1000 ends it.
    if (part->range.count == m_study.total()) m_studyPoll.stop();
}

void TAnalysis::showSamplesDone() { m_robustness->showSamplesDone(m_study.done()); }

} // namespace concordix
