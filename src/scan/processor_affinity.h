#pragma once

// Which processors the walk's threads run on.

#include <memory>

namespace vantory::scan_detail {

// The processors this process may run on: the affinity mask's count where the system keeps one
// (taskset, cgroup cpusets, Windows' process affinity), else every online processor. At least 1.
unsigned usable_cores();

// The processor the calling thread runs on at this moment, or -1 where that cannot be known.
int current_core();

// Lets the calling thread run on any processor it may use but `core`, when that leaves it at
// least one. The scheduler tends to start a new thread on its creator's processor when the others
// are busy, and a helper sharing the walk's processor reads nothing in parallel with it.
void keep_this_thread_off(int core);

// Holds the calling thread on processor `core` while it lives, when it may run there and on
// others too, and then gives it back the processors it had. With the walk's helpers kept off
// that processor, the walk and they never end up taking turns on one: waking a waiting thread
// tends to move it to the waker's processor. Threads started meanwhile inherit the hold, so the
// helpers are started before.
class ThreadHeldOnCore {
public:
    explicit ThreadHeldOnCore(int core);
    ~ThreadHeldOnCore();
    ThreadHeldOnCore(const ThreadHeldOnCore&) = delete;
    ThreadHeldOnCore& operator=(const ThreadHeldOnCore&) = delete;

private:
    struct Previous; // the processors to give back, in each platform's .cpp file
    std::unique_ptr<Previous> previous_;
};

} // namespace vantory::scan_detail
