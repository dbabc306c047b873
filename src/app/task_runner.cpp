#include "app/task_runner.h"

#include "actions/delete_file.h"
#include "app/failure_text.h"
#include "scan/ordering.h"
#include "scan/scanner.h"
#include "settings/config_file.h"

#include <exception>

namespace vantory {

namespace {

// Tasks end with exactly one message: what `work` answers, or, when it throws, the failure that
// `failed` makes of the exception's text, which so never crosses into the event loop.
template <class Work, class Failed> Message answer(const Work& work, const Failed& failed) {
    try {
        return work();
    } catch (...) {
        return failed(failure_text(std::current_exception()));
    }
}

} // namespace

TaskRunner::TaskRunner(Deliver deliver) : TaskRunner(std::move(deliver), scan_directory) {}

TaskRunner::TaskRunner(Deliver deliver, Walk walk)
    : outlet_(std::make_shared<Outlet>(std::move(deliver))), walk_(std::move(walk)) {}

TaskRunner::~TaskRunner() {
    outlet_->close();
    // Both queues drain at once; their destructors wait for them.
    saves_.close();
    deletions_.close();
    std::lock_guard lock(scans_mutex_);
    for (std::list<RunningJob>* jobs : {&scans_, &sorts_}) {
        for (RunningJob& job : *jobs) {
            job.thread.request_stop();
            // A walk blocked in the kernel cannot be ended early, and joining it would keep the
            // closing window waiting for as long as the call takes. The thread owns everything
            // it touches (task, walk, outlet), so it can safely finish after the runner is gone.
            job.thread.detach();
        }
    }
}

void TaskRunner::Outlet::deliver(Message result,
                                 const std::function<Message(std::string)>& failed) noexcept {
    const std::lock_guard lock(mutex_);
    if (!open_) {
        return;
    }
    std::string reason;
    try {
        deliver_(std::move(result));
        return;
    } catch (...) {
        reason = failure_text(std::current_exception());
    }
    // The result could not be handed over (copying a large list can run out of memory); the
    // short failure can, so the window does not wait for an answer that never comes.
    try {
        deliver_(failed(std::move(reason)));
    } catch (...) {
        return; // nothing can reach the window any more
    }
}

void TaskRunner::Outlet::close() {
    const std::lock_guard lock(mutex_);
    open_ = false;
}

void TaskRunner::start_job(std::list<RunningJob>& jobs, ScanId id,
                           std::function<Message(std::stop_token)> work,
                           std::function<Message(std::string)> failed) {
    std::lock_guard lock(scans_mutex_);
    reap_finished(jobs);
    // A newer job makes every older one of its kind pointless: its result would be dropped.
    for (RunningJob& job : jobs) {
        job.thread.request_stop();
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    // Captures nothing of the runner, which the thread may outlive.
    auto run = [outlet = outlet_, work = std::move(work), done, failed](std::stop_token stop) {
        try {
            Message result = answer([&]() -> Message { return work(stop); }, failed);
            // A stopped job's result would only be dropped; not sending it also keeps a
            // closing window from receiving messages.
            if (!stop.stop_requested()) {
                outlet->deliver(std::move(result), failed);
            }
        } catch (...) {
            // Not even the failure could be put into words: memory ran out. Nothing to send.
        }
        done->store(true);
    };
    try {
        jobs.push_back(RunningJob{id, std::jthread(std::move(run)), done});
    } catch (...) {
        outlet_->deliver(failed(failure_text(std::current_exception())), failed);
    }
}

void TaskRunner::start(ScanTask task) {
    const ScanId id = task.scan;
    auto work = [walk = walk_, task = std::move(task)](std::stop_token stop) -> Message {
        Result<FileList> found = walk(task.root, task.filter, stop);
        // Sorted here, off the window's thread, however long the list.
        if (found.ok() && !stop.stop_requested()) {
            sort_files(found.value(), task.order);
        }
        return ScanCompleted{task.scan, std::move(found), task.order};
    };
    auto failed = [id](std::string reason) -> Message {
        return ScanCompleted{id, Error{std::move(reason)}};
    };
    start_job(scans_, id, std::move(work), std::move(failed));
}

void TaskRunner::stop(StopScanTask task) {
    std::lock_guard lock(scans_mutex_);
    for (RunningJob& scan : scans_) {
        if (scan.id == task.scan) {
            scan.thread.request_stop();
        }
    }
}

void TaskRunner::start(SortTask task) {
    const SortOrder order = task.order;
    auto work = [task = std::move(task)](std::stop_token stop) mutable -> Message {
        task.files.reorder(sorted_records(task.files, task.order, stop));
        return ListSorted{task.order, std::move(task.files)};
    };
    auto failed = [order](std::string reason) -> Message {
        return ListSorted{order, Error{std::move(reason)}};
    };
    start_job(sorts_, 0, std::move(work), std::move(failed));
}

void TaskRunner::start(SaveConfigTask task) {
    saves_.post([outlet = outlet_, config = std::move(task.config)] {
        const auto failed = [](std::string reason) -> Message {
            return ConfigSaved{Error{std::move(reason)}};
        };
        outlet->deliver(
            answer([&]() -> Message { return ConfigSaved{save_config(config)}; }, failed), failed);
    });
}

void TaskRunner::start(DeleteFileTask task) {
    deletions_.post([outlet = outlet_, path = std::move(task.path)] {
        const auto failed = [](std::string reason) -> Message {
            return FileDeleted{Error{std::move(reason)}};
        };
        outlet->deliver(answer([&]() -> Message { return FileDeleted{delete_file(path)}; }, failed),
                        failed);
    });
}

std::size_t TaskRunner::scans_in_flight() {
    std::lock_guard lock(scans_mutex_);
    reap_finished(scans_);
    return scans_.size();
}

void TaskRunner::reap_finished(std::list<RunningJob>& jobs) {
    jobs.remove_if([](const RunningJob& job) { return job.done->load(); });
}

} // namespace vantory
