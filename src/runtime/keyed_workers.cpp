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
    auto [jobs, fresh] = shared_->waiting.try_emplace(key);
    jobs->second.push_back(std::move(job));
    if (!fresh) {
        return; // the key's thread takes it after the jobs before it
    }
    try {
        std::thread([shared = shared_, key] { run(shared, key); }).detach();
    } catch (...) {
        shared_->waiting.erase(jobs);
        throw;
    }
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
        try {
            job();
        } catch (...) {
            // Only a failure that could not even be put into words gets here (memory ran out).
        }
    }
}

} // namespace vantory
