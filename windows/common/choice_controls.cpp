/*
 * Wraps Qt buttons as two controls: radio buttons chosen by index, and a pair of arrows that step
 * a number. RadioGroup leaves the selection to its button group, where each button's id is its
 * item's index. UpDown displays no number; it keeps the position within its range and emits
 * clicked, after which a listener reads position().
 */
#include "windows/common/choice_controls.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace concordix {

RadioGroup::RadioGroup(const QString& objectName, const QString& caption, const QStringList& items,
                       QWidget* parent)
    : QGroupBox(caption, parent), m_buttons(new QButtonGroup(this)) {
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    for (int index = 0; index < items.size(); ++index) {
        auto* button = new QRadioButton(items[index], this);
        button->setObjectName(objectName + QStringLiteral("Item%1").arg(index));
        m_buttons->addButton(button, index);
        layout->addWidget(button);
    }
    // A change of selection toggles two buttons, the old one off and the new one on. Passing on
    // only the checked one gives a single signal, and clearing the selection gives none.
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked) emit selectionChanged(index);
    });
}

int RadioGroup::itemIndex() const { return m_buttons->checkedId(); }

void RadioGroup::setItemIndex(int index) {
    if (index >= 0) {
        // The index must be that of an item, since the group returns null for an unknown id.
        m_buttons->button(index)->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its last button.
    m_buttons->setExclusive(false);
    for (QAbstractButton* button : m_buttons->buttons()) button->setChecked(false);
    m_buttons->setExclusive(true);
}

QWidget* RadioGroup::itemButton(int index) const { return m_buttons->button(index); }

// The minimum must not exceed the maximum, as std::clamp requires. The position starts at the
// minimum.
UpDown::UpDown(const QString& objectName, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), m_minimum(minimum), m_maximum(maximum), m_position(minimum),
      m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    setObjectName(objectName);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setAutoRepeat(true);
    m_down->setAutoRepeat(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { step(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDown::setPosition(int position) { m_position = std::clamp(position, m_minimum, m_maximum); }

void UpDown::setAccessibleNames(const QString& stepped) {
    const QString up = QStringLiteral("Increase %1").arg(stepped);
    const QString down = QStringLiteral("Decrease %1").arg(stepped);
    m_up->setAccessibleName(up);
    m_up->setToolTip(up);
    m_down->setAccessibleName(down);
    m_down->setToolTip(down);
}

void UpDown::step(int delta) {
    // Moved before the signal, so that a listener reads the new position. At an end the click is
    // still reported: at 10 in a range of 0 to 10, stepping up leaves 10.
    setPosition(m_position + delta);
    emit clicked();
}

} // namespace concordix
