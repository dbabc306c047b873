#pragma once

#include "app/message.h"
#include "app/task.h"
#include "platform/result.h"
#include "runtime/keyed_workers.h"
#include "runtime/outlet.h"
#include "runtime/sort_worker.h"
#include "runtime/task_operations.h"
#include "scan/file_info.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace vantory {

// How long the runner's destructor waits for the saves; a save blocked longer does not keep the
// process from ending.
inline constexpr std::chrono::milliseconds save_patience_at_close{2000};

// How often a running scan's progress is read: often enough to show it is alive, rarely enough
// not to make the window redraw for nothing.
inline constexpr std::chrono::milliseconds scan_progress_interval{250};

// Runs tasks on worker threads and hands each result to the outlet from there: saves in order on
// one thread, deletions on one thread per file (so a hung mount holds up only that file), each
// scan and folder check on a thread of its own, long-list sorts on one thread (a newer sort stops
// the older). A task that throws answers with its failure; running out of memory ends the program.
class TaskRunner {
public:
    using Deliver = Outlet::Deliver;
    // The folder walk a scan task runs; scan_directory unless a test puts another in its place.
    using Walk = TaskOperations::Walk;

    explicit TaskRunner(Deliver deliver);
    TaskRunner(Deliver deliver, Walk walk);
    TaskRunner(Deliver deliver, TaskOperations operations);
    // Closes, then gives the newest waiting save up to save_patience_at_close; waits for no
    // walk or removal, which may be blocked in a system call.
    ~TaskRunner();
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    // Also takes answers from outside the runner (a folder picker).
    const std::shared_ptr<Outlet>& outlet() const { return outlet_; }

    // Each start throws when no thread can be started for the task.
    void start(ScanTask task);
    void stop(StopScanTask task);
    void start(SortTask task);
    void start(SaveConfigTask task);
    void start(DeleteFileTask task);
    // Checks the folder on a thread of its own and waits up to `patience`: an answer in time is
    // returned, a later one delivered like any result.
    std::optional<Message> check(RootCheckTask task, std::chrono::milliseconds patience);

    // Closes the outlet, drops waiting deletions and older waiting saves, stops the sort and
    // asks every scan to stop; the newest waiting save is left for the destructor.
    void close();

    // Scans whose threads have not finished yet (finished ones are reaped on each start).
    std::size_t scans_in_flight();

private:
    struct RunningJob {
        ScanId id = 0;
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    // Runs `work` on a thread of its own in `jobs`, after asking the others to stop, and
    // delivers its answer unless it was stopped.
    void start_job(std::list<RunningJob>& jobs, ScanId id, Task task,
                   std::function<Message(std::stop_token)> work);
    static void reap_finished(std::list<RunningJob>& jobs);

    std::shared_ptr<Outlet> outlet_;
    TaskOperations operations_;
    std::mutex scans_mutex_;
    std::list<RunningJob> scans_;
    // A save writes the whole file, so at the close only the newest waiting save matters.
    KeyedWorkers saves_{KeyedWorkers::OnClose::RunNewest};
    KeyedWorkers deletions_{KeyedWorkers::OnClose::DropWaiting};
    SortWorker sorts_;
};

} // namespace vantory
