#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace vantory {

// One worker thread that runs jobs in the order they were posted, one at a time. Closing lets
// the job under way finish and then runs the jobs still waiting, all of them or, where each job
// replaces the whole of what the ones before it did, only the newest. The thread is never
// joined, so a job stuck in a system call keeps no one waiting for longer than they choose (see
// close_and_wait). Jobs do not throw.
class SerialQueue {
public:
    enum class OnClose {
        RunAll,    // every waiting job matters
        RunNewest, // a newer job makes the older ones pointless (saves of one whole file)
    };

    explicit SerialQueue(OnClose on_close);
    // Closes without waiting; the worker finishes on its own what close() leaves it.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // Throws when the worker thread cannot be started (first post only).
    void post(std::function<void()> job);
    // Returns at once; the jobs waiting now are the last that run.
    void close();
    // Closes, then waits up to `patience` for the jobs close() keeps to end. When they have not
    // ended by then (one is stuck in a system call), none of those still waiting will start,
    // the one under way ends on its own, and the answer is false.
    bool close_and_wait(std::chrono::milliseconds patience);

private:
    // Shared with the worker, which may outlive the queue.
    struct Shared {
        explicit Shared(OnClose kept) : on_close(kept) {}
        const OnClose on_close;
        std::mutex mutex;
        std::condition_variable ready;
        std::condition_variable finished;
        std::deque<std::function<void()>> jobs;
        bool closing = false;
        bool worker_running = false;
        bool done = false; // the worker has returned
    };

    static void run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
};

} // namespace vantory
