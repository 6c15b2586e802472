/*
 * Runs the window's show and activate handlers under the guard, ahead of QWidget's own handling of
 * the same event.
 */
#include "form.h"

#include "handler_guard.h"

#include <QEvent>

namespace concordix {

Form::Form(Messages& messages) : m_messages(messages) {}

bool Form::event(QEvent* event) {
    if (event->type() == QEvent::Show) RunGuarded(m_messages, [this] { FormShow(); });
    if (event->type() == QEvent::WindowActivate) RunGuarded(m_messages, [this] { FormActivate(); });
    return QWidget::event(event);
}

} // namespace concordix
