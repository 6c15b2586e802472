#include "report_study.h"

#include "fitting.h"
#include "handler_guard.h"
#include "study_bar.h"
#include "window_parts.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include <memory>

namespace concordix {

void WithStudy(QWidget& parent, const QString& title, StudyKeeper& keeper, const DataTable& data,
               const RobustnessStudy& study, Messages& messages, StudyDone next) {
    if (const std::optional<RobustnessPart> kept = keeper.finished(data, study)) {
        next(*kept);
        return;
    }
    auto* dialog = new StudyDialog(parent, title, keeper, data, study, messages, std::move(next));
    dialog->show();
}

StudyDialog::StudyDialog(QWidget& parent, const QString& title, StudyKeeper& keeper,
                         const DataTable& data, const RobustnessStudy& study, Messages& messages,
                         StudyDone next)
    : QDialog(&parent), m_messages(messages), m_next(std::move(next)),
      m_samples(new QProgressBar(this)) {
    setObjectName(QStringLiteral("StudyProgress"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    QLabel* about = MakeLabel(
        this, QStringLiteral("LStudy"),
        QStringLiteral("The report needs its robustness study first: %1 samples with noise %2 "
                       "on every opinion. Cancel leaves every file as it is.")
            .arg(study.samples)
            .arg(study.settings.noise));
    WrapLabel(*about);
    m_samples->setObjectName(QStringLiteral("PBStudy"));
    m_samples->setAccessibleName(QStringLiteral("Samples done"));
    m_samples->setFormat(QStringLiteral("%v of %m samples"));
    // The windows ask for at most millions of samples.
    m_samples->setRange(0, static_cast<int>(study.samples));
    m_samples->setValue(0);
    QPushButton* cancel =
        MakeButton(this, QStringLiteral("BCancelStudy"), QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(m_samples);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());

    m_poll.setInterval(StudyPollMilliseconds);
    connect(&m_poll, &QTimer::timeout, this,
            [this] { ShowSamplesDone(*m_samples, m_study.samplesDone()); });
    const std::int64_t samples = study.samples;
    m_study = keeper.follow(data, study, [this, samples](const RobustnessPart& part) {
        if (part.range.count != samples) return;
        auto whole = std::make_shared<const RobustnessPart>(part);
        QMetaObject::invokeMethod(
            this, [this, whole] { finish(*whole); }, Qt::QueuedConnection);
    });
    m_poll.start();
}

void StudyDialog::done(int result) {
    m_poll.stop();
    m_study.cancel();
    QDialog::done(result);
}

void StudyDialog::finish(const RobustnessPart& study) {
    if (!m_study.following()) return; // cancelled since
    m_samples->setValue(m_samples->maximum());
    const StudyDone next = std::move(m_next);
    accept();
    RunGuarded(m_messages, [&] { next(study); });
}

} // namespace concordix
