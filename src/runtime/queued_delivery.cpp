#include "runtime/queued_delivery.h"

#include "runtime/thread_sanitizer.h"

#include <QMetaObject>
#include <QObject>
#include <memory>

namespace vantory {

namespace {

using Handle = std::function<void(Message)>;

// One queued call. Qt is not built with ThreadSanitizer, which therefore cannot see the event
// queue's ordering: the move into Qt's slot object (its last write) releases the call's address,
// and the receiving thread acquires it before it runs or destroys the call.
class QueuedCall {
public:
    QueuedCall(std::shared_ptr<const Handle> handle, Message message)
        : handle_(std::move(handle)), message_(std::move(message)) {}
    QueuedCall(QueuedCall&& other) noexcept
        : handle_(std::move(other.handle_)), message_(std::move(other.message_)) {
        VANTORY_TSAN_RELEASE(this);
    }
    QueuedCall(const QueuedCall&) = delete;
    QueuedCall& operator=(const QueuedCall&) = delete;
    QueuedCall& operator=(QueuedCall&&) = delete;
    ~QueuedCall() { VANTORY_TSAN_ACQUIRE(this); }

    void operator()() {
        VANTORY_TSAN_ACQUIRE(this);
        (*handle_)(std::move(message_));
    }

private:
    std::shared_ptr<const Handle> handle_;
    Message message_;
};

} // namespace

Outlet::Deliver queued_delivery(QObject* receiver, Handle handle) {
    return [receiver, handle = std::make_shared<const Handle>(std::move(handle))](Message message) {
        QMetaObject::invokeMethod(receiver, QueuedCall(handle, std::move(message)),
                                  Qt::QueuedConnection);
    };
}

} // namespace vantory
