#include "windows/common/form.h"

#include "windows/common/handler_guard.h"
#include "windows/common/window_parts.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWindow>

namespace concordix {

namespace {

// The frame the desktop will draw around window: the one it had, or the one
// around another window of the program; none before any window was shown.
QMargins ExpectedFrame(const QWidget& window) {
    if (window.windowHandle() != nullptr && !window.windowHandle()->frameMargins().isNull())
        return window.windowHandle()->frameMargins();
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != &window && other->isVisible() && other->windowHandle() != nullptr &&
            !other->windowHandle()->frameMargins().isNull())
            return other->windowHandle()->frameMargins();
    }
    return {};
}

} // namespace

Form::Form(Messages& messages, Placement placement)
    : m_messages(messages), m_placement(placement) {}

void Form::restorePlace(const QRect& place) {
    if (m_shownBefore || !place.isValid()) return;
    setGeometry(place);
    // Not centred at its first show: it opens where it was.
    m_shownBefore = true;
}

bool Form::event(QEvent* event) {
    // A spontaneous show comes from the window system: a window restored from
    // its minimised state is not shown anew by the program.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        m_centreThisShow = m_placement == Placement::Centred && !m_shownBefore;
        m_shownBefore = true;
        m_assumedFrame = ExpectedFrame(*this);
        // A window that nobody placed yet is left for the desktop to place, unless centred.
        placeOnScreen(m_assumedFrame, m_centreThisShow || testAttribute(Qt::WA_Moved));
        if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
        RunGuarded(m_messages, [this] { FormShow(); });
        // Once what FormShow put in the window (more rows, longer names) is
        // laid out, the window grows to show it whole where the screen has room.
        QMetaObject::invokeMethod(
            this, [this] { growToContents(); }, Qt::QueuedConnection);
    }
    if (event->type() == QEvent::WindowActivate) {
        RunGuarded(m_messages, [this] { FormActivate(); });
        emit activated();
    }
    return QWidget::event(event);
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    QWindow* handle = windowHandle();
    if (watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
        handle->removeEventFilter(this);
        placeOnScreen(handle->frameMargins(), true);
    }
    return QWidget::eventFilter(watched, event);
}

void Form::growToContents() {
    const QSize wanted = size().expandedTo(sizeHint());
    if (wanted == size() || !isVisible() ||
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    resize(wanted);
    placeOnScreen(m_assumedFrame, true);
}

// Works on the client's geometry, which every desktop reports at once, and
// not on the frame's, which Qt learns only some time after the window is mapped.
void Form::placeOnScreen(const QMargins& frame, bool move) {
    const QScreen* shownOn = screen();
    if (shownOn == nullptr ||
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QRect client = geometry();
    const QRect outer =
        FittedFrame(shownOn->availableGeometry(), frame, client.size(),
                    client.topLeft() - QPoint(frame.left(), frame.top()), m_centreThisShow);
    const QRect fitted = outer.marginsRemoved(frame);
    if (!move) {
        resize(fitted.size());
    } else if (fitted != client) {
        setGeometry(fitted);
    }
}

} // namespace concordix
