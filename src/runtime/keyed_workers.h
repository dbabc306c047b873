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

// Runs jobs on detached worker threads, one per key with work: a key's jobs run in the order
// posted, different keys' in parallel, so a job blocked on a hung mount holds up only its own
// key. Jobs must not throw.
class KeyedWorkers {
public:
    using Key = platform::SystemPath;

    // What close() does with the waiting jobs; jobs under way always finish.
    enum class OnClose {
        RunAll,      // every waiting job matters
        RunNewest,   // only each key's newest job runs (saves of one file)
        DropWaiting, // none runs (deletions the user can no longer see)
    };

    explicit KeyedWorkers(OnClose on_close);
    // Closes without waiting; the threads run what close() kept and end on their own.
    ~KeyedWorkers();
    KeyedWorkers(const KeyedWorkers&) = delete;
    KeyedWorkers& operator=(const KeyedWorkers&) = delete;

    // Throws when no thread can be started for the job; after close() the job is dropped.
    void post(const Key& key, std::function<void()> job);
    // Returns at once; no job posted afterwards runs.
    void close();
    // Closes, then waits up to `patience` for every thread to end; on timeout drops the jobs
    // still waiting and returns false.
    bool close_and_wait(std::chrono::milliseconds patience);

private:
    using Jobs = std::deque<std::function<void()>>;

    // Shared with the threads, which may outlive this object.
    struct Shared {
        explicit Shared(OnClose kept) : on_close(kept) {}
        const OnClose on_close;
        std::mutex mutex;
        std::condition_variable finished; // a thread has ended
        // Each key's jobs not yet started; present while the key's thread runs.
        std::map<Key, Jobs> waiting;
        std::size_t threads = 0;
        bool closed = false;
    };

    static void run(const std::shared_ptr<Shared>& shared, const Key& key);
    // Takes out the waiting jobs that are not to run (all, or all but each key's newest), to be
    // destroyed outside the lock.
    static std::deque<Jobs> drop_waiting(Shared& shared, bool all);

    std::shared_ptr<Shared> shared_;
};

} // namespace vantory
