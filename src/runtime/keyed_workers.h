#pragma once

#include "platform/system_path.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace vantory {

// Runs jobs on worker threads, one thread for each key that has work: the jobs of one key run
// one after another in the order posted, those of different keys at the same time, so a job
// stuck in a system call (a file on a mount that stopped answering) holds up only the jobs of
// its own key. No thread is ever joined: closing drops every job that has not started and
// returns at once, and a job under way ends on its own, however long the system takes. Jobs do
// not throw.
class KeyedWorkers {
public:
    using Key = platform::SystemPath;

    KeyedWorkers() = default;
    ~KeyedWorkers(); // closes
    KeyedWorkers(const KeyedWorkers&) = delete;
    KeyedWorkers& operator=(const KeyedWorkers&) = delete;

    // Throws when no thread can be started for the job; after close() the job is dropped.
    void post(const Key& key, std::function<void()> job);
    void close();

private:
    // Shared with the threads, which may outlive this object.
    struct Shared {
        std::mutex mutex;
        // A key is here while its thread runs: its jobs not yet started.
        std::map<Key, std::deque<std::function<void()>>> waiting;
        bool closed = false;
    };

    static void run(const std::shared_ptr<Shared>& shared, const Key& key);

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

} // namespace vantory
