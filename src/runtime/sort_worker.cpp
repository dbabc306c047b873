/*
 * A one-task slot guarded by mutex_ carries work from post() to the loop in run(), which empties
 * the slot, sorts without the lock and passes the answer to finished_. Every task taken gets its
 * own stop source, so post() and close() stop just the sort under way. Once closed_ is set the
 * loop ends and later posts are ignored.
 */
#include "runtime/sort_worker.h"

#include "runtime/task_answer.h"

#include <utility>

namespace vantory {

ListSorted sorted_answer(SortTask task, const SortWorker::Sort& sort, std::stop_token stop) {
    task.files.reorder(sort(task.files, task.order, std::move(stop)));
    return ListSorted{task.order, std::move(task.files)};
}

SortWorker::SortWorker(Sort sort, Finished finished)
    : sort_(std::move(sort)), finished_(std::move(finished)) {}

SortWorker::~SortWorker() {
    close();
    if (thread_.joinable()) {
        thread_.request_stop();
        ready_.notify_all();
        thread_.join();
    }
}

void SortWorker::post(SortTask task) {
    std::optional<SortTask> replaced;
    {
        const std::lock_guard lock(mutex_);
        if (closed_) {
            return;
        }
        replaced = std::exchange(waiting_, std::move(task));
        running_.request_stop();
        if (!thread_.joinable()) {
            thread_ = std::jthread([this](const std::stop_token& closing) { run(closing); });
        }
    }
    ready_.notify_one();
    // `replaced` is destroyed here, outside the lock.
}

void SortWorker::close() {
    std::optional<SortTask> dropped;
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        dropped = std::exchange(waiting_, std::nullopt);
        running_.request_stop();
    }
    ready_.notify_all();
}

void SortWorker::run(const std::stop_token& closing) {
    for (;;) {
        std::optional<SortTask> task;
        std::stop_token stop;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(
                lock, [&] { return waiting_.has_value() || closed_ || closing.stop_requested(); });
            if (closed_ || closing.stop_requested()) {
                return;
            }
            task = std::exchange(waiting_, std::nullopt);
            // A stopped source stays stopped, so the next sort needs a new one; swapping it under
            // the lock that empties the slot leaves no gap in which a stop could miss this task.
            running_ = std::stop_source();
            stop = running_.get_token();
        }
        // Read before the task is moved away, because a failure answer still needs the order.
        const SortOrder order = task->order;
        Message answer = answer_of(SortTask{FileList(), order}, [&]() -> Message {
            return sorted_answer(std::move(*task), sort_, stop);
        });
        task.reset();
        if (!stop.stop_requested()) {
            finished_(std::move(answer));
        }
    }
}

} // namespace vantory
