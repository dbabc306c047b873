#include "app/serial_queue.h"

#include <iterator>

namespace vantory {

SerialQueue::SerialQueue(OnClose on_close) : on_close_(on_close), worker_([this] { run(); }) {}

SerialQueue::~SerialQueue() {
    close();
}

void SerialQueue::close() {
    // A flag under the queue's own mutex rather than the thread's stop token: with mingw-w64's
    // GCC 12 library, removing the stop callback of a condition_variable_any wait can miss its
    // wake-up (its atomic waits have no futex there), and closing then hung in join.
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    ready_.notify_all();
}

void SerialQueue::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
}

void SerialQueue::run() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
            if (jobs_.empty()) {
                return; // closing, and nothing is left to do
            }
            if (closing_ && on_close_ == OnClose::RunNewest) {
                jobs_.erase(jobs_.begin(), std::prev(jobs_.end()));
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            job();
        } catch (...) {
            // Only a failure that could not even be put into words gets here (memory ran out).
            // The next job still runs.
        }
    }
}

} // namespace vantory
