#pragma once

#include "windows/common/messages.h"

#include <QObject>

#include <exception>
#include <utility>

namespace concordix {

// Runs one event handler. A failure stops the handler where it happened and
// shows the error box; nothing escapes into Qt's event loop.
template <typename Handler> void RunGuarded(Messages& messages, Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& failure) {
        messages.error(QString::fromStdString(failure.what()));
    } catch (...) {
        messages.error(QStringLiteral("An unexpected error stopped this action."));
    }
}

// Connects signal to a handler that runs guarded.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, QObject* context,
                                       Messages& messages, Handler handler) {
    return QObject::connect(sender, signal, context,
                            [&messages, handler](auto&&...) { RunGuarded(messages, handler); });
}

} // namespace concordix
