#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

// Waiting between threads in tests. Every wait gives up after a generous deadline, so that a
// test of broken code fails instead of hanging, and a loaded machine does not fail a sound one.
namespace vantory::testing {

inline constexpr std::chrono::seconds wait_deadline{20};

// A latch that opens once and stays open.
class Gate {
public:
    void open() {
        // Notified under the lock: once a waiter sees the gate open, the opener is done with it,
        // so the waiter may destroy it at once.
        const std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }

    bool is_open() {
        const std::lock_guard lock(mutex_);
        return open_;
    }

    // True once the gate is open; false at the deadline.
    bool wait() {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, wait_deadline, [this] { return open_; });
    }

    // As wait(), but also returns when `stop` is requested. The request is polled rather than
    // waited on through a stop callback: mingw-w64's GCC 12 library can miss that wake-up, and
    // the walk standing in for a long scan then never saw its stop.
    bool wait(std::stop_token stop) {
        const auto give_up = std::chrono::steady_clock::now() + wait_deadline;
        std::unique_lock lock(mutex_);
        while (!open_ && !stop.stop_requested() && std::chrono::steady_clock::now() < give_up) {
            opened_.wait_for(lock, std::chrono::milliseconds(1));
        }
        return open_;
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// Polls `condition` until it holds (true) or the deadline passes (false).
template <class Condition> bool eventually(Condition condition) {
    const auto give_up = std::chrono::steady_clock::now() + wait_deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > give_up) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace vantory::testing
