#include "app/task_runner.h"

#include "actions/delete_file.h"
#include "scan/scanner.h"
#include "settings/config_file.h"

#include <exception>

namespace vantory {

namespace {

// Tasks end with exactly one message; an exception becomes the task's error text instead of
// crossing into the event loop.
std::string failure_text(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

} // namespace

TaskRunner::SerialQueue::SerialQueue() : worker_([this] { run(); }) {}

TaskRunner::SerialQueue::~SerialQueue() {
    // Jobs not yet started are dropped; the one running finishes (saves and deletions are short).
    // A flag under the queue's own mutex rather than the thread's stop token: with mingw-w64's
    // GCC 12 library, removing the stop callback of a condition_variable_any wait can miss its
    // wake-up (its atomic waits have no futex there), and closing then hung in join.
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    ready_.notify_all();
}

void TaskRunner::SerialQueue::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
}

void TaskRunner::SerialQueue::run() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
            if (closing_) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

TaskRunner::TaskRunner(Deliver deliver) : deliver_(std::move(deliver)) {}

TaskRunner::~TaskRunner() {
    std::lock_guard lock(scans_mutex_);
    for (RunningScan& scan : scans_) {
        scan.thread.request_stop();
    }
    // The jthreads join as the list is destroyed; a stopped walk returns within milliseconds.
    scans_.clear();
}

void TaskRunner::start(ScanTask task) {
    std::lock_guard lock(scans_mutex_);
    reap_finished_scans();
    // A newer scan makes every older one pointless: its result would be dropped anyway.
    for (RunningScan& scan : scans_) {
        scan.thread.request_stop();
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto walk = [this, task = std::move(task), done](std::stop_token stop) {
        Result<std::vector<FileInfo>> result{std::vector<FileInfo>{}};
        try {
            result = scan_directory(task.root, task.filter, stop);
        } catch (...) {
            result = Error{failure_text(std::current_exception())};
        }
        // A stopped scan's result would only be dropped; not sending it also keeps a closing
        // window from receiving messages.
        if (!stop.stop_requested()) {
            deliver_(ScanCompleted{task.scan, std::move(result)});
        }
        done->store(true);
    };
    const ScanId id = task.scan;
    try {
        scans_.push_back(RunningScan{id, std::jthread(std::move(walk)), done});
    } catch (...) {
        deliver_(ScanCompleted{id, Error{failure_text(std::current_exception())}});
    }
}

void TaskRunner::stop(StopScanTask task) {
    std::lock_guard lock(scans_mutex_);
    for (RunningScan& scan : scans_) {
        if (scan.id == task.scan) {
            scan.thread.request_stop();
        }
    }
}

void TaskRunner::start(SaveConfigTask task) {
    saves_.post([this, config = std::move(task.config)] {
        Result<void> result;
        try {
            result = save_config(config);
        } catch (...) {
            result = Error{failure_text(std::current_exception())};
        }
        deliver_(ConfigSaved{std::move(result)});
    });
}

void TaskRunner::start(DeleteFileTask task) {
    deletions_.post([this, path = std::move(task.path)] {
        Result<std::string> result{std::string{}};
        try {
            result = delete_file(path);
        } catch (...) {
            result = Error{failure_text(std::current_exception())};
        }
        deliver_(FileDeleted{std::move(result)});
    });
}

std::size_t TaskRunner::scans_in_flight() {
    std::lock_guard lock(scans_mutex_);
    reap_finished_scans();
    return scans_.size();
}

void TaskRunner::reap_finished_scans() {
    scans_.remove_if([](const RunningScan& scan) { return scan.done->load(); });
}

} // namespace vantory
