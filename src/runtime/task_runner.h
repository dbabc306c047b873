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

// At the close the newest save still waiting is given this long to be written; a save stuck in
// a system call longer than that does not keep the process from ending.
inline constexpr std::chrono::milliseconds save_patience_at_close{2000};

// How often a running scan's progress is read and reported: a few times a second shows that it
// is alive, and more would only make the window redraw more.
inline constexpr std::chrono::milliseconds scan_progress_interval{250};

// Runs scan, sort, folder-check, save and delete tasks on worker threads and hands each result
// to its outlet, from the worker thread. Saves run one after another in the order they were
// requested. Each deletion runs on a thread of its file's own, so a removal stuck in the kernel
// (a file on a hung mount) holds up only a second removal of that same file. Each scan and each
// folder check has a thread of its own too, so a scan can be stopped and nothing waits for a
// walk stuck in the kernel; a scan's list is sorted on its thread. While a scan runs its
// progress is reported (ScanProgressed) every scan_progress_interval, never after its result.
// Sorts of a long list run one at a time on a thread of their own: a newer one replaces the one
// waiting and stops the one running. A task that fails answers with its failure (answer_of);
// running out of memory ends the program.
class TaskRunner {
public:
    using Deliver = Outlet::Deliver;
    // The folder walk a scan task runs; scan_directory unless a test puts another in its place.
    using Walk = TaskOperations::Walk;

    explicit TaskRunner(Deliver deliver);
    TaskRunner(Deliver deliver, Walk walk);
    TaskRunner(Deliver deliver, TaskOperations operations);
    // Closes, then gives the newest waiting save up to save_patience_at_close to be written.
    // Waits for nothing else: a walk or a removal may be blocked in a system call for minutes.
    ~TaskRunner();
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    // Where results go, for answers that come from outside the runner too (a folder picker).
    const std::shared_ptr<Outlet>& outlet() const { return outlet_; }

    // Each start throws when no thread can be started for the task.
    void start(ScanTask task);
    void stop(StopScanTask task);
    void start(SortTask task);
    void start(SaveConfigTask task);
    void start(DeleteFileTask task);
    // Checks the folder on a thread of its own and waits up to `patience` for the answer: given
    // back here when it comes in time, otherwise delivered like any result once it comes.
    std::optional<Message> check(RootCheckTask task, std::chrono::milliseconds patience);

    // The program is ending: closes the outlet, starts no deletion that is not under way yet
    // and asks every scan to stop. A save still waiting is kept for the destructor.
    void close();

    // Scans whose threads have not finished yet (finished ones are reaped on each start).
    std::size_t scans_in_flight();

private:
    struct RunningJob {
        ScanId id = 0;
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    // Runs `work` on a thread of its own kept in `jobs`, after asking the ones there to stop,
    // and delivers its answer unless it was stopped.
    void start_job(std::list<RunningJob>& jobs, ScanId id, Task task,
                   std::function<Message(std::stop_token)> work);
    static void reap_finished(std::list<RunningJob>& jobs);

    std::shared_ptr<Outlet> outlet_;
    TaskOperations operations_;
    std::mutex scans_mutex_;
    std::list<RunningJob> scans_;
    // A save writes the whole file, so of the saves still waiting at the close only the newest
    // changes what stays on disk.
    KeyedWorkers saves_{KeyedWorkers::OnClose::RunNewest};
    KeyedWorkers deletions_{KeyedWorkers::OnClose::DropWaiting};
    SortWorker sorts_;
};

} // namespace vantory
