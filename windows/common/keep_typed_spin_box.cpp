/*
 * Lets a number above the maximum stand as unfinished input and turns it into the maximum once
 * editing ends: validate keeps such text alive, and Qt then hands it to fixup.
 */
#include "windows/common/keep_typed_spin_box.h"

#include <QLocale>

namespace concordix {

KeepTypedSpinBox::KeepTypedSpinBox(QWidget* parent, int minimum, int maximum) : QSpinBox(parent) {
    setRange(minimum, maximum);
    const QString range =
        QStringLiteral("From %1 to %2").arg(minimum).arg(QLocale().toString(maximum));
    setToolTip(range);
    setAccessibleDescription(range);
}

QValidator::State KeepTypedSpinBox::validate(QString& input, int& position) const {
    const QValidator::State state = QSpinBox::validate(input, position);
    if (state != QValidator::Invalid) return state;
    bool number = false;
    const qlonglong typed = locale().toLongLong(cleanText(input), &number);
    // With a maximum of 99, a typed 150 is Invalid to QSpinBox but Intermediate here, and fixup
    // later writes 99; letters stay Invalid.
    return number && typed > maximum() ? QValidator::Intermediate : state;
}

void KeepTypedSpinBox::fixup(QString& input) const {
    bool number = false;
    const qlonglong typed = locale().toLongLong(cleanText(input), &number);
    // The prefix goes back in because cleanText took it off.
    if (number && typed > maximum()) input = prefix() + textFromValue(maximum());
}

QString KeepTypedSpinBox::cleanText(QString input) const {
    if (input.startsWith(prefix())) input.remove(0, prefix().size());
    return input.trimmed();
}

} // namespace concordix
