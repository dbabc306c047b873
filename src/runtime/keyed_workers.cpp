/*
 * Keeps a queue of jobs for each key and a detached thread to empty it. A key's entry in `waiting`
 * also tells that its thread runs: post() starts a thread only when there is no entry, and run()
 * erases the entry under the same lock that showed it empty, so no job is stranded between the
 * two. The threads co-own Shared.
 */
#include "runtime/keyed_workers.h"

#include <iterator>
#include <thread>

namespace vantory {

KeyedWorkers::KeyedWorkers(OnClose on_close) : shared_(std::make_shared<Shared>(on_close)) {}

KeyedWorkers::~KeyedWorkers() {
    close();
}

void KeyedWorkers::post(const Key& key, std::function<void()> job) {
    const std::lock_guard lock(shared_->mutex);
    if (shared_->closed) {
        return;
    }
    if (!shared_->waiting.contains(key)) {
        // The new thread waits for this lock, so it finds the job.
        std::thread([shared = shared_, key] { run(shared, key); }).detach();
        // Counted only once the thread has started, so a failed start leaves the count right.
        ++shared_->threads;
    }
    shared_->waiting[key].push_back(std::move(job));
}

void KeyedWorkers::close() {
    std::deque<Jobs> dropped;
    const std::lock_guard lock(shared_->mutex);
    shared_->closed = true;
    if (shared_->on_close != OnClose::RunAll) {
        dropped = drop_waiting(*shared_, shared_->on_close == OnClose::DropWaiting);
    }
    // `dropped`, declared before the lock, is destroyed after it is released.
}

bool KeyedWorkers::close_and_wait(std::chrono::milliseconds patience) {
    close();
    std::deque<Jobs> dropped;
    std::unique_lock lock(shared_->mutex);
    if (shared_->finished.wait_for(lock, patience, [this] { return shared_->threads == 0; })) {
        return true;
    }
    dropped = drop_waiting(*shared_, true);
    return false;
}

std::deque<KeyedWorkers::Jobs> KeyedWorkers::drop_waiting(Shared& shared, bool all) {
    std::deque<Jobs> dropped;
    for (auto& [key, jobs] : shared.waiting) {
        Jobs& out = dropped.emplace_back();
        // With three jobs and `all` false, the first two move out and the third stays. Emptied
        // entries remain for their threads to erase.
        const auto kept = all || jobs.empty() ? jobs.end() : std::prev(jobs.end());
        std::move(jobs.begin(), kept, std::back_inserter(out));
        jobs.erase(jobs.begin(), kept);
    }
    return dropped;
}

void KeyedWorkers::run(const std::shared_ptr<Shared>& shared, const Key& key) {
    while (true) {
        std::function<void()> job;
        {
            const std::lock_guard lock(shared->mutex);
            const auto jobs = shared->waiting.find(key);
            // Missing only when post() threw after starting this thread.
            if (jobs == shared->waiting.end() || jobs->second.empty()) {
                if (jobs != shared->waiting.end()) {
                    shared->waiting.erase(jobs);
                }
                --shared->threads;
                shared->finished.notify_all();
                return;
            }
            job = std::move(jobs->second.front());
            jobs->second.pop_front();
        }
        // Called unlocked, so posting and other keys' threads go on meanwhile.
        job();
    }
}

} // namespace vantory
