#pragma once

#include <QSpinBox>
#include <QValidator>

namespace concordix {

// A spin box that keeps every digit typed: a number above its maximum is
// taken as the maximum when the box is left, instead of the keystroke that
// would pass it being dropped without a word. Its range is in its tooltip and
// told to screen readers.
class KeepTypedSpinBox : public QSpinBox {
  public:
    KeepTypedSpinBox(QWidget* parent, int minimum, int maximum);

  protected:
    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;

  private:
    QString cleanText(QString input) const;
};

} // namespace concordix
