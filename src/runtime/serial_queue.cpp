#include "runtime/serial_queue.h"

#include <iterator>
#include <thread>

namespace vantory {

SerialQueue::SerialQueue(OnClose on_close) : shared_(std::make_shared<Shared>(on_close)) {}

SerialQueue::~SerialQueue() {
    close();
}

void SerialQueue::close() {
    // A flag under the queue's own mutex rather than a stop token: with mingw-w64's GCC 12
    // library, removing the stop callback of a condition_variable_any wait can miss its wake-up
    // (its atomic waits have no futex there).
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->closing = true;
    }
    shared_->ready.notify_all();
}

bool SerialQueue::close_and_wait(std::chrono::milliseconds patience) {
    close();
    std::unique_lock lock(shared_->mutex);
    if (!shared_->worker_running) {
        return true;
    }
    if (shared_->finished.wait_for(lock, patience, [this] { return shared_->done; })) {
        return true;
    }
    shared_->jobs.clear();
    return false;
}

void SerialQueue::post(std::function<void()> job) {
    {
        const std::lock_guard lock(shared_->mutex);
        if (!shared_->worker_running) {
            // Started with the first job, so a queue that is never used costs no thread. The
            // worker waits for this lock, so it finds the job.
            std::thread([shared = shared_] { run(shared); }).detach();
            shared_->worker_running = true;
        }
        shared_->jobs.push_back(std::move(job));
    }
    shared_->ready.notify_one();
}

void SerialQueue::run(const std::shared_ptr<Shared>& shared) {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(shared->mutex);
            shared->ready.wait(lock, [&] { return shared->closing || !shared->jobs.empty(); });
            if (shared->jobs.empty()) {
                shared->done = true; // closing, and nothing is left to do
                shared->finished.notify_all();
                return;
            }
            if (shared->closing && shared->on_close == OnClose::RunNewest) {
                shared->jobs.erase(shared->jobs.begin(), std::prev(shared->jobs.end()));
            }
            job = std::move(shared->jobs.front());
            shared->jobs.pop_front();
        }
        job();
    }
}

} // namespace vantory
