#pragma once

#include "app/message.h"
#include "app/serial_queue.h"
#include "app/task.h"
#include "platform/result.h"
#include "scan/file_info.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace vantory {

// Runs scan, sort, save and delete tasks on worker threads and hands each result to `deliver`, from
// the worker thread; the window posts it on to the UI thread. Saves run one after another in the
// order they were requested; so do deletions. Each scan has a thread of its own so that it can
// be stopped, and so that a walk stuck in the kernel (a hung network mount) holds up nothing
// else; a scan's list is sorted on its thread too. Each sort of a long list has a thread of its
// own, and a newer sort stops the older ones. No exception leaves a task: a failure, even one in
// `deliver`, becomes the task's error.
class TaskRunner {
public:
    using Deliver = std::function<void(Message)>;
    // The folder walk a scan task runs; scan_directory unless a test puts another in its place.
    using Walk = std::function<Result<FileList>(const std::string& root, const std::string& filter,
                                                std::stop_token stop)>;

    explicit TaskRunner(Deliver deliver);
    TaskRunner(Deliver deliver, Walk walk);
    // Delivers nothing more, asks every scan to stop and leaves each to end on its own, without
    // waiting: a walk may be blocked in a system call for minutes. Finishes the saves and
    // deletions first, the one under way and those still waiting (of waiting saves only the
    // newest), so that what the user asked for before closing is done and none is cut off.
    ~TaskRunner();
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    void start(ScanTask task);
    void stop(StopScanTask task);
    void start(SortTask task);
    void start(SaveConfigTask task);
    void start(DeleteFileTask task);

    // Scans whose threads have not finished yet (finished ones are reaped on each start).
    std::size_t scans_in_flight();

private:
    // Where results go, shared with every worker, so a scan thread that outlives the runner
    // still has it. Once closed it drops everything; closing waits for a delivery under way.
    class Outlet {
    public:
        explicit Outlet(Deliver deliver) : deliver_(std::move(deliver)) {}
        // Delivers `result`; should that fail, the failure made by `failed` instead. Never throws.
        void deliver(Message result, const std::function<Message(std::string)>& failed) noexcept;
        void close();

    private:
        std::mutex mutex_;
        bool open_ = true;
        Deliver deliver_;
    };

    struct RunningJob {
        ScanId id = 0; // of a scan; 0 for a sort
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    // Runs `work` on a thread of its own kept in `jobs`, after asking the ones there to stop.
    // `work` answers with the message to deliver, unless it was stopped; `failed` makes the
    // message for a failure.
    void start_job(std::list<RunningJob>& jobs, ScanId id,
                   std::function<Message(std::stop_token)> work,
                   std::function<Message(std::string)> failed);
    static void reap_finished(std::list<RunningJob>& jobs);

    std::shared_ptr<Outlet> outlet_;
    Walk walk_;
    std::mutex scans_mutex_;
    std::list<RunningJob> scans_;
    std::list<RunningJob> sorts_;
    // A save writes the whole file, so of the saves still waiting at the close only the newest
    // changes what stays on disk.
    SerialQueue saves_{SerialQueue::OnClose::RunNewest};
    SerialQueue deletions_{SerialQueue::OnClose::RunAll};
};

} // namespace vantory
