#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace concordix {

// One line beside the After table saying what the run did judged by the
// lobbies' first opinions, which the tables do not show (they count the
// traded opinions), and a button to the welfare analysis that explains it.
class FirstOpinionsBar : public QWidget {
    Q_OBJECT

  public:
    explicit FirstOpinionsBar(QWidget* parent = nullptr);
    void showLine(const QString& line);
    QPushButton* welfareButton() const { return m_welfare; }

  signals:
    void welfareRequested();

  private:
    QLabel* m_line;
    QPushButton* m_welfare;
};

} // namespace concordix
