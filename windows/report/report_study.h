#pragma once

#include "study_keeper.h"

#include <QDialog>
#include <QTimer>

#include <functional>

class QProgressBar;

namespace concordix {

class Messages;

// What a report does with its finished robustness study.
using StudyDone = std::function<void(const RobustnessPart& study)>;

// Gives next the robustness study of data that a report of parent needs: at
// once when keeper keeps it finished; otherwise once it is, made off the
// interface thread while a StudyDialog over parent shows its samples done.
// A cancelled study never reaches next.
void WithStudy(QWidget& parent, const QString& title, StudyKeeper& keeper, const DataTable& data,
               const RobustnessStudy& study, Messages& messages, StudyDone next);

// A dialog that follows a study under way, modal to its window only: the
// interface goes on answering. It closes itself (and is deleted) when the
// study is finished, then calls next, guarded; Cancel, Escape or closing it
// stop following, and next is never called.
class StudyDialog : public QDialog {
    Q_OBJECT

  public:
    StudyDialog(QWidget& parent, const QString& title, StudyKeeper& keeper, const DataTable& data,
                const RobustnessStudy& study, Messages& messages, StudyDone next);

    // However the dialog ends.
    void done(int result) override;

  private:
    void finish(const RobustnessPart& study);

    Messages& m_messages;
    StudyDone m_next;
    QProgressBar* m_samples;
    // The samples done move the bar between the study's steps.
    QTimer m_poll;
    // Last: no step arrives once the dialog starts going.
    StudyFollower m_study;
};

} // namespace concordix
