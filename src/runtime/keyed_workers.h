#pragma once

#include "platform/system_path.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace vantory {

// Runs jobs on worker threads, one thread for each key that has work: the jobs of one key run
// one after another in the order posted, those of different keys at the same time, so a job
// stuck in a system call (a file on a mount that stopped answering) holds up only the jobs of
// its own key. No thread is ever joined, so nothing waits for a stuck job longer than it
// chooses (see close_and_wait). Jobs do not throw.
class KeyedWorkers {
public:
    using Key = platform::SystemPath;

    // What closing does with the jobs still waiting; the jobs under way always finish.
    enum class OnClose {
        RunAll,      // every waiting job matters
        RunNewest,   // each key's newest job makes its older ones pointless (saves of one file)
        DropWaiting, // none is started any more (deletions the user can no longer see)
    };

    explicit KeyedWorkers(OnClose on_close);
    // Closes without waiting; the threads finish on their own what close() leaves them.
    ~KeyedWorkers();
    KeyedWorkers(const KeyedWorkers&) = delete;
    KeyedWorkers& operator=(const KeyedWorkers&) = delete;

    // Throws when no thread can be started for the job; after close() the job is dropped.
    void post(const Key& key, std::function<void()> job);
    // Returns at once; the jobs it keeps are the last that run.
    void close();
    // Closes, then waits up to `patience` for the jobs close() keeps to end. When they have not
    // ended by then (one is stuck in a system call), none of those still waiting will start,
    // those under way end on their own, and the answer is false.
    bool close_and_wait(std::chrono::milliseconds patience);

private:
    using Jobs = std::deque<std::function<void()>>;

    // Shared with the threads, which may outlive this object.
    struct Shared {
        explicit Shared(OnClose kept) : on_close(kept) {}
        const OnClose on_close;
        std::mutex mutex;
        std::condition_variable finished; // a thread has ended
        // A key is here while its thread runs: its jobs not yet started.
        std::map<Key, Jobs> waiting;
        std::size_t threads = 0;
        bool closed = false;
    };

    static void run(const std::shared_ptr<Shared>& shared, const Key& key);
    // Takes the waiting jobs out that are not to run, to be destroyed outside the lock.
    static std::deque<Jobs> drop_waiting(Shared& shared, bool all);

    std::shared_ptr<Shared> shared_;
};

} // namespace vantory
