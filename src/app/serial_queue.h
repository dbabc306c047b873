#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vantory {

// One worker thread that runs jobs in the order they were posted, one at a time. Closing lets
// the job under way finish and then runs the jobs still waiting, all of them or, where each job
// replaces the whole of what the ones before it did, only the newest; the destructor closes and
// waits for that. A job that throws ends quietly and the next one still runs.
class SerialQueue {
public:
    enum class OnClose {
        RunAll,    // every waiting job matters (deletions)
        RunNewest, // a newer job makes the older ones pointless (saves of one whole file)
    };

    explicit SerialQueue(OnClose on_close);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void post(std::function<void()> job);
    // Returns at once; the jobs waiting now are the last that run.
    void close();

private:
    void run();

    const OnClose on_close_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    bool closing_ = false;
    std::jthread worker_; // last: starts once the members above exist, joins first
};

} // namespace vantory
