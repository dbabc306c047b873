#include "ui/message_mailbox.h"

#include <QMetaObject>
#include <QObject>

namespace vantory::ui {

MessageMailbox::MessageMailbox(QObject* receiver, Handler handler)
    : receiver_(receiver), handler_(std::move(handler)) {}

void MessageMailbox::post(Message message) {
    const std::lock_guard lock(mutex_);
    if (receiver_ == nullptr) {
        return;
    }
    // A queued call dies with its receiver, so nothing posted here runs after the window is gone.
    QMetaObject::invokeMethod(
        receiver_,
        [handler = handler_, message = std::move(message)]() mutable {
            // Qt's event loop cannot carry an exception; a handler that lets one out loses only
            // its own message, and the next one is handled as usual.
            try {
                handler(std::move(message));
            } catch (...) {
                return;
            }
        },
        Qt::QueuedConnection);
}

void MessageMailbox::close() {
    const std::lock_guard lock(mutex_);
    receiver_ = nullptr;
}

} // namespace vantory::ui
