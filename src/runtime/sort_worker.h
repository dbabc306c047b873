#pragma once

#include "app/message.h"
#include "app/task.h"
#include "scan/file_list.h"
#include "scan/sort_order.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace vantory {

// Sorts copies of the list on one thread, one at a time. A new sort replaces the one waiting and
// stops the one running, whose result would be dropped anyway, so one sort at a time holds memory.
class SortWorker {
public:
    // The records of `files` in `order`; may return early once `stop` is requested.
    using Sort = std::function<std::vector<std::uint32_t>(const FileList& files, SortOrder order,
                                                          std::stop_token stop)>;
    // Called on the worker thread with each sort's answer: ListSorted, or its failure.
    using Finished = std::function<void(Message)>;

    SortWorker(Sort sort, Finished finished);
    // Stops the running sort, drops the waiting one and joins the thread.
    ~SortWorker();
    SortWorker(const SortWorker&) = delete;
    SortWorker& operator=(const SortWorker&) = delete;

    // Throws when the thread cannot be started (first post only).
    void post(SortTask task);
    // Stops the running sort and starts no other; delivers nothing more.
    void close();

private:
    void run(const std::stop_token& closing);

    const Sort sort_;
    const Finished finished_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::optional<SortTask> waiting_;
    std::stop_source running_; // of the sort under way
    bool closed_ = false;
    std::jthread thread_; // last: joined before the members it reads are destroyed
};

// What a sort task answers: its copy of the list, put in its order by `sort`.
ListSorted sorted_answer(SortTask task, const SortWorker::Sort& sort, std::stop_token stop = {});

} // namespace vantory
