#include "runtime/task_runner.h"

#include "app/status_texts.h"
#include "runtime/progress_sampler.h"
#include "runtime/task_answer.h"
#include "scan/ordering.h"

#include <condition_variable>

namespace vantory {

TaskRunner::TaskRunner(Deliver deliver) : TaskRunner(std::move(deliver), system_operations()) {}

TaskRunner::TaskRunner(Deliver deliver, Walk walk)
    : TaskRunner(std::move(deliver), system_operations_with(std::move(walk))) {}

TaskRunner::TaskRunner(Deliver deliver, TaskOperations operations)
    : outlet_(std::make_shared<Outlet>(std::move(deliver))), operations_(std::move(operations)),
      sorts_(operations_.sort,
             [outlet = outlet_](Message sorted) { outlet->deliver(std::move(sorted)); }) {}

TaskRunner::~TaskRunner() {
    close();
    // The save close() kept is written now, or never if the file system does not answer in time.
    saves_.close_and_wait(save_patience_at_close);
    std::lock_guard lock(scans_mutex_);
    for (RunningJob& job : scans_) {
        // Joining a walk blocked in the kernel would block the close; the thread owns all it
        // touches (task, walk, outlet), so it may outlive the runner.
        job.thread.detach();
    }
}

void TaskRunner::close() {
    outlet_->close();
    // Deletions not yet begun never start; those under way end on their own.
    deletions_.close();
    saves_.close();
    sorts_.close();
    std::lock_guard lock(scans_mutex_);
    for (RunningJob& job : scans_) {
        job.thread.request_stop();
    }
}

void TaskRunner::start_job(std::list<RunningJob>& jobs, ScanId id, Task task,
                           std::function<Message(std::stop_token)> work) {
    std::lock_guard lock(scans_mutex_);
    reap_finished(jobs);
    // A newer scan makes the older ones' results useless.
    for (RunningJob& job : jobs) {
        job.thread.request_stop();
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    // Captures nothing of the runner, which the thread may outlive.
    auto run = [outlet = outlet_, task = std::move(task), work = std::move(work),
                done](const std::stop_token& stop) {
        Message result = answer_of(task, [&] { return work(stop); });
        // A stopped job's result would be dropped anyway.
        if (!stop.stop_requested()) {
            outlet->deliver(std::move(result));
        }
        done->store(true);
    };
    jobs.push_back(RunningJob{id, std::jthread(std::move(run)), done});
}

void TaskRunner::start(ScanTask task) {
    const ScanId id = task.scan;
    auto work = [walk = operations_.walk, task,
                 outlet = outlet_](const std::stop_token& stop) -> Message {
        ScanProgress progress;
        Result<FileList> found = [&] {
            // Destroyed before the result is returned, so no reading follows the result.
            const ProgressSampler sampler(
                progress, scan_progress_interval, stop,
                [&outlet, scan = task.scan](ScanProgress::Snapshot seen) {
                    outlet->deliver(ScanProgressed{scan, std::move(seen)});
                });
            return walk(task.root, task.filter, stop, progress);
        }();
        // Sorted on the worker thread, however long the list.
        if (found.ok() && !stop.stop_requested()) {
            sort_files(found.value(), task.order);
        }
        return ScanCompleted{task.scan, std::move(found), task.order};
    };
    start_job(scans_, id, std::move(task), std::move(work));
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
    sorts_.post(std::move(task));
}

void TaskRunner::start(SaveConfigTask task) {
    // One key: every save writes the same settings file.
    saves_.post({}, [outlet = outlet_, save = operations_.save, config = std::move(task.config)] {
        outlet->deliver(
            answer_of(SaveConfigTask{}, [&]() -> Message { return ConfigSaved{save(config)}; }));
    });
}

void TaskRunner::start(DeleteFileTask task) {
    const KeyedWorkers::Key file = task.path.system;
    deletions_.post(
        file, [outlet = outlet_, remove = operations_.remove, path = std::move(task.path)] {
            outlet->deliver(answer_of(DeleteFileTask{},
                                      [&]() -> Message { return FileDeleted{remove(path)}; }));
        });
}

std::optional<Message> TaskRunner::check(RootCheckTask task, std::chrono::milliseconds patience) {
    // The answer goes to the caller while it waits, else to the outlet.
    struct Handover {
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<Message> answer;
        bool abandoned = false;
    };
    auto handover = std::make_shared<Handover>();
    // Captures nothing of the runner, which the thread may outlive.
    std::thread([outlet = outlet_, check_root = operations_.check_root, task = std::move(task),
                 handover] {
        Message result = answer_of(task, [&]() -> Message {
            return RootChecked{task.check, task.root, check_root(task.root)};
        });
        {
            const std::lock_guard lock(handover->mutex);
            if (!handover->abandoned) {
                handover->answer = std::move(result);
                handover->answered.notify_all();
                return;
            }
        }
        outlet->deliver(std::move(result));
    }).detach();

    std::unique_lock lock(handover->mutex);
    if (handover->answered.wait_for(lock, patience, [&] { return handover->answer.has_value(); })) {
        return std::move(handover->answer);
    }
    handover->abandoned = true;
    return std::nullopt;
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
