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

// Sorts copies of the list on one thread, one at a time. A new sort takes the place of the one
// waiting and stops the one running, whose result would be dropped anyway; so at most one sort
// holds its working memory, and a list no sort still needs is freed as soon as it is replaced.
class SortWorker {
public:
    // The records of `files` in `order`; returns early once `stop` is requested.
    using Sort = std::function<std::vector<std::uint32_t>(const FileList& files, SortOrder order,
                                                          std::stop_token stop)>;
    // Called on the worker thread with each sort's answer: ListSorted, or its failure.
    using Finished = std::function<void(Message)>;

    SortWorker(Sort sort, Finished finished);
    // Stops the sort running, drops the one waiting and waits for the thread, which every sort
    // leaves quickly once asked to stop.
    ~SortWorker();
    SortWorker(const SortWorker&) = delete;
    SortWorker& operator=(const SortWorker&) = delete;

    // Throws when the thread cannot be started (first post only).
    void post(SortTask task);
    // Stops the sort running and starts no other; answers nothing more.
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
    std::jthread thread_; // last: started once everything it reads exists
};

// What a sort task answers: its copy of the list, put in its order by `sort`.
ListSorted sorted_answer(SortTask task, const SortWorker::Sort& sort, std::stop_token stop = {});

} // namespace vantory
