/*
 * Gathers the robustness study, the comparison of rules and the analyses of the run, and hands
 * them to a report together. When the keeper already has all three, WithStudy passes them on
 * directly; otherwise a StudyDialog follows the work. Each result is posted to the dialog's event
 * loop, stored in its optional member and followed by finishIfDone, which goes on only once all
 * three are set. Every ending passes through done, which stops the followers and drops the
 * callback.
 */
#include "windows/report/report_study.h"

#include "session/rules_findings.h"
#include "windows/common/fitting.h"
#include "windows/common/handler_guard.h"
#include "windows/common/study_bar.h"
#include "windows/common/window_parts.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <memory>

namespace concordix {

namespace {

// count becomes the bar's maximum, which Qt puts in place of %m in format; %v is the current
// value.
QProgressBar* DoneBar(QWidget* parent, const QString& objectName, const QString& accessibleName,
                      const QString& format, std::int64_t count) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    bar->setAccessibleName(accessibleName);
    bar->setFormat(format);
    // The windows ask for at most millions.
    bar->setRange(0, static_cast<int>(std::min<std::int64_t>(count, INT_MAX)));
    bar->setValue(0);
    return bar;
}

} // namespace

// next may run before this returns or later from the event loop, so whatever it captures must live
// until then.
void WithStudy(QWidget& parent, const QString& title, StudyKeeper& keeper,
               const std::shared_ptr<const RunRecord>& run, const RobustnessStudy& study,
               Messages& messages, StudyDone next) {
    const std::optional<RobustnessPart> kept = keeper.finished(run->data, study);
    const std::optional<RulesAnalysis> keptRules =
        keeper.rules().finished(run->data, keeper.rules().reportSettings());
    const std::optional<RunAnalyses> keptRun = keeper.finishedRun(run);
    if (kept && keptRules && keptRun) {
        next(ReportAnalysis(*keptRun, *kept, *keptRules));
        return;
    }
    // Nothing here deletes the dialog: it is shown without waiting and deletes itself on closing.
    auto* dialog = new StudyDialog(parent, title, keeper, run, study, messages, std::move(next));
    dialog->show();
}

StudyDialog::StudyDialog(QWidget& parent, const QString& title, StudyKeeper& keeper,
                         const std::shared_ptr<const RunRecord>& run, const RobustnessStudy& study,
                         Messages& messages, StudyDone next)
    : QDialog(&parent), m_messages(messages), m_next(std::move(next)) {
    const DataTable& data = run->data;
    setObjectName(QStringLiteral("StudyProgress"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    // Fetched once, so that the lookup, the text, the bar and the work followed all use the same
    // settings.
    const RulesSettings rules = keeper.rules().reportSettings();
    // Parts the keeper already has are taken over here; they get no visible bar and no follower.
    // With the study kept and the rules not, only the random orders are shown.
    m_study = keeper.finished(data, study);
    m_rules = keeper.rules().finished(data, rules);

    QStringList needs;
    if (!m_study) {
        needs << QStringLiteral("its robustness study (%1 samples with noise %2 on every opinion)")
                     .arg(study.samples)
                     .arg(study.settings.noise);
    }
    if (!m_rules) {
        needs << QStringLiteral("its comparison of rules (deciding %1, %2 random orders)")
                     .arg(FromUtf8(DecisionRuleInWords(rules.decision)))
                     .arg(rules.orders);
    }
    QLabel* about = MakeLabel(this, QStringLiteral("LStudy"),
                              QStringLiteral("The report needs %1 first. Cancel leaves every "
                                             "file as it is.")
                                  .arg(needs.join(QStringLiteral(" and "))));
    WrapLabel(*about);
    m_samples = DoneBar(this, QStringLiteral("PBStudy"), QStringLiteral("Samples done"),
                        QStringLiteral("%v of %m samples"), study.samples);
    m_samples->setVisible(!m_study);
    m_orders = DoneBar(this, QStringLiteral("PBOrders"), QStringLiteral("Random orders done"),
                       QStringLiteral("%v of %m random orders"), rules.orders);
    // With 0 orders the range would be 0 to 0, which Qt shows as a busy bar, so it stays hidden.
    m_orders->setVisible(!m_rules && rules.orders > 0);
    QPushButton* cancel =
        MakeButton(this, QStringLiteral("BCancelStudy"), QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(m_samples);
    layout->addWidget(m_orders);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());

    m_poll.setInterval(StudyPollMilliseconds);
    connect(&m_poll, &QTimer::timeout, this, [this] { showProgress(); });
    if (!m_study) followStudy(keeper, data, study);
    if (!m_rules) makeLaboratory(keeper.rules(), data, rules);
    // Followed in every case, as m_run is not looked up beforehand.
    analyzeRun(keeper, run);
    m_poll.start();
}

void StudyDialog::followStudy(StudyKeeper& keeper, const DataTable& data,
                              const RobustnessStudy& study) {
    const std::int64_t samples = study.samples;
    m_following = keeper.follow(data, study, [this, samples](const RobustnessPart& part) {
        // Parts still growing are passed over: of 1000 samples, a part with 400 is ignored and the
        // one with 1000 is taken.
        if (part.range.count != samples) return;
        // part is only a reference, so the result is copied for the queued call, which then shares
        // the copy through the pointer.
        auto whole = std::make_shared<const RobustnessPart>(part);
        QMetaObject::invokeMethod(
            this,
            [this, whole] {
                // Filled by hand, because showProgress leaves the bar alone once m_study is set.
                m_samples->setValue(m_samples->maximum());
                m_study = *whole;
                finishIfDone();
            },
            Qt::QueuedConnection);
    });
}

void StudyDialog::makeLaboratory(RulesKeeper& keeper, const DataTable& data,
                                 const RulesSettings& settings) {
    m_laboratory = keeper.follow(data, settings, [this](const RulesAnalysis& analysis) {
        auto whole = std::make_shared<const RulesAnalysis>(analysis);
        // Queued with the dialog as context: the call runs in the dialog's thread, not inside the
        // callback, and is discarded if the dialog is deleted first.
        QMetaObject::invokeMethod(
            this,
            [this, whole] {
                m_orders->setValue(m_orders->maximum());
                m_rules = *whole;
                finishIfDone();
            },
            Qt::QueuedConnection);
    });
}

void StudyDialog::analyzeRun(StudyKeeper& keeper, const std::shared_ptr<const RunRecord>& run) {
    // Within a frame or two: no bar of its own.
    m_analyses = keeper.followRun({run, {}, {}}, [this](const RunAnalyses& analyses) {
        // m_run is set only from a call that carries the sensitivity analysis; earlier ones are
        // ignored.
        if (!analyses.sensitivity) return;
        QMetaObject::invokeMethod(
            this,
            [this, analyses] {
                m_run = analyses;
                finishIfDone();
            },
            Qt::QueuedConnection);
    });
}

void StudyDialog::showProgress() {
    if (!m_study) ShowSamplesDone(*m_samples, m_following.done());
    if (!m_rules) ShowSamplesDone(*m_orders, m_laboratory.done());
}

// accept and reject both end here, so one place stops the timer and the followers whether the work
// finished or was cancelled.
void StudyDialog::done(int result) {
    // What arrives before the dialog is deleted is dropped.
    m_next = nullptr;
    m_poll.stop();
    m_following.cancel();
    m_laboratory.cancel();
    m_analyses.cancel();
    QDialog::done(result);
}

void StudyDialog::finishIfDone() {
    // Called after each result, so it returns early until the last one is in. An empty m_next
    // means the dialog has already ended.
    if (!m_study || !m_rules || !m_run || !m_next) return;
    // Taken out before accept, whose call to done clears m_next.
    const StudyDone next = std::move(m_next);
    accept();
    // The dialog is closed by now, but its deletion waits for the event loop, so its members can
    // still be read here.
    RunGuarded(m_messages, [&] { next(ReportAnalysis(*m_run, *m_study, *m_rules)); });
}

} // namespace concordix
