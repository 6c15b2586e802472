#pragma once

#include <QGroupBox>
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QToolButton;

namespace concordix {

// Radio buttons in a captioned box, none selected until the user picks one.
// selectionChanged fires only when the selected item changes; picking the
// item already selected does nothing.
class RadioGroup : public QGroupBox {
    Q_OBJECT

  public:
    RadioGroup(const QString& objectName, const QString& caption, const QStringList& items,
               QWidget* parent = nullptr);

    // -1 when no item is selected.
    int itemIndex() const;
    void setItemIndex(int index);
    // For tests and tools: the button of one item.
    QWidget* itemButton(int index) const;

  signals:
    void selectionChanged(int index);

  private:
    QButtonGroup* m_buttons;
};

// A pair of arrows that steps a position within a range and reports each click.
class UpDown : public QWidget {
    Q_OBJECT

  public:
    UpDown(const QString& objectName, int minimum, int maximum, QWidget* parent = nullptr);

    int position() const { return m_position; }
    // Kept within the range.
    void setPosition(int position);
    // Names both arrows after what they step, for screen readers and tool tips.
    void setAccessibleNames(const QString& stepped);
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

  signals:
    void clicked();

  private:
    void step(int delta);

    int m_minimum;
    int m_maximum;
    int m_position;
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace concordix
