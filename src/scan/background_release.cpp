#include "scan/background_release.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace vantory {

namespace {

class ReleaseThread {
public:
    void post(std::function<void()>& release) {
        const std::lock_guard lock(mutex_);
        if (!started_) {
            // Never joined: the process may end while it waits, and what it has not freed yet
            // the system takes back.
            std::thread([this] { run(); }).detach();
            started_ = true;
        }
        waiting_.push_back(std::move(release));
        ready_.notify_one();
    }

private:
    [[noreturn]] void run() {
        for (;;) {
            std::function<void()> release;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return !waiting_.empty(); });
                release = std::move(waiting_.front());
                waiting_.pop_front();
            }
            release();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> waiting_;
    bool started_ = false;
};

} // namespace

void release_in_background(std::function<void()> release) noexcept {
    try {
        // Never destroyed, so that it outlives every static that may still let go of a list.
        static auto* const thread = new ReleaseThread;
        thread->post(release);
        return;
    } catch (...) {
        // No thread or no room in the queue: `release` is still here and runs at once.
    }
    release();
}

} // namespace vantory
