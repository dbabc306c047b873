#include "runtime/keyed_workers.h"

#include <thread>

namespace vantory {

KeyedWorkers::~KeyedWorkers() {
    close();
}

void KeyedWorkers::post(const Key& key, std::function<void()> job) {
    const std::lock_guard lock(shared_->mutex);
    if (shared_->closed) {
        return;
    }
    if (!shared_->waiting.contains(key)) {
        // The thread waits for this lock, so it finds the job.
        std::thread([shared = shared_, key] { run(shared, key); }).detach();
    }
    // After a thread that took the key's jobs before it.
    shared_->waiting[key].push_back(std::move(job));
}

void KeyedWorkers::close() {
    std::map<Key, std::deque<std::function<void()>>> dropped;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->closed = true;
        dropped.swap(shared_->waiting);
    }
    // The dropped jobs are destroyed here, outside the lock.
}

void KeyedWorkers::run(const std::shared_ptr<Shared>& shared, const Key& key) {
    while (true) {
        std::function<void()> job;
        {
            const std::lock_guard lock(shared->mutex);
            const auto jobs = shared->waiting.find(key);
            if (jobs == shared->waiting.end()) {
                return; // closed meanwhile: what waited is dropped
            }
            if (jobs->second.empty()) {
                shared->waiting.erase(jobs);
                return;
            }
            job = std::move(jobs->second.front());
            jobs->second.pop_front();
        }
        job();
    }
}

} // namespace vantory
