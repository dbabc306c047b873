#include "ui/message_mailbox.h"

#include <QMetaObject>
#include <QObject>
#include <mutex>
#include <optional>

namespace vantory::ui {

namespace {

// Qt hands a queued call from the posting thread to the receiver's through its own event queue,
// whose locking ThreadSanitizer cannot see (Debian's Qt is not instrumented for it). Each call is
// made under this lock and takes it before it reads what it carries, so the hand-over is ordered
// in code that the sanitizer sees too.
std::mutex hand_over;

} // namespace

MessageMailbox::MessageMailbox(QObject* receiver, Handler handler)
    : receiver_(receiver), handler_(std::move(handler)) {}

void MessageMailbox::post(Message message) {
    const std::lock_guard lock(mutex_);
    if (receiver_ == nullptr) {
        return;
    }
    {
        const std::lock_guard queued(in_transit_->mutex);
        in_transit_->messages.push_back(std::move(message));
    }
    // One queued call for each message, taking the oldest, so they are handled in arrival order.
    // A queued call dies with its receiver, so nothing posted here runs after the window is gone.
    try {
        const std::lock_guard made(hand_over);
        QMetaObject::invokeMethod(
            receiver_,
            [handler = handler_, in_transit = in_transit_] {
                { const std::lock_guard taken(hand_over); }
                std::optional<Message> next;
                {
                    const std::lock_guard queued(in_transit->mutex);
                    next.emplace(std::move(in_transit->messages.front()));
                    in_transit->messages.pop_front();
                }
                // Qt's event loop cannot carry an exception; a handler that lets one out loses
                // only its own message, and the next one is handled as usual.
                try {
                    handler(std::move(*next));
                } catch (...) {
                    return;
                }
            },
            Qt::QueuedConnection);
    } catch (...) {
        // No call will take the message; the poster reports the failure instead.
        const std::lock_guard queued(in_transit_->mutex);
        in_transit_->messages.pop_back();
        throw;
    }
}

void MessageMailbox::close() {
    const std::lock_guard lock(mutex_);
    receiver_ = nullptr;
}

} // namespace vantory::ui
