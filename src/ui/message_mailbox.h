#pragma once

#include "app/message.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace vantory::ui {

// Carries task results from worker threads to the UI thread. Results posted after close() are
// dropped, so a worker that outlives the window cannot reach it.
class MessageMailbox {
public:
    using Handler = std::function<void(Message)>;

    // `handler` runs on the thread of `receiver`, one message at a time, in arrival order. An
    // exception it lets out ends there, never in the event loop.
    MessageMailbox(QObject* receiver, Handler handler);

    void post(Message message); // any thread
    void close();               // the receiver's thread, before the receiver is destroyed

private:
    // The messages on their way, shared with the calls queued on the receiver. Each message
    // crosses threads under this lock rather than only under Qt's own event queue, whose locks
    // ThreadSanitizer cannot see in a Qt that was not built for it.
    struct InTransit {
        std::mutex mutex;
        std::deque<Message> messages;
    };

    std::mutex mutex_;
    QObject* receiver_;
    Handler handler_;
    std::shared_ptr<InTransit> in_transit_ = std::make_shared<InTransit>();
};

} // namespace vantory::ui
