#pragma once

#include "app/message.h"
#include "app/task.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace vantory {

// Runs scan, save and delete tasks on worker threads and hands each result to `deliver`, from the
// worker thread; the window posts it on to the UI thread. Saves run one after another in the
// order they were requested; so do deletions. Each scan has a thread of its own so that it can
// be stopped. Destruction asks every scan to stop and waits only for the quick tasks.
class TaskRunner {
public:
    using Deliver = std::function<void(Message)>;

    explicit TaskRunner(Deliver deliver);
    ~TaskRunner();
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    void start(ScanTask task);
    void stop(StopScanTask task);
    void start(SaveConfigTask task);
    void start(DeleteFileTask task);

    // Scans whose threads have not finished yet (finished ones are reaped on each start).
    std::size_t scans_in_flight();

private:
    // One worker thread that runs jobs in submission order.
    class SerialQueue {
    public:
        SerialQueue();
        ~SerialQueue();
        void post(std::function<void()> job);

    private:
        void run();

        std::mutex mutex_;
        std::condition_variable ready_;
        std::deque<std::function<void()>> jobs_;
        bool closing_ = false;
        std::jthread worker_; // last: starts once the members above exist, joins first
    };

    struct RunningScan {
        ScanId id = 0;
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void reap_finished_scans();

    Deliver deliver_;
    std::mutex scans_mutex_;
    std::list<RunningScan> scans_;
    SerialQueue saves_;
    SerialQueue deletions_;
};

} // namespace vantory
