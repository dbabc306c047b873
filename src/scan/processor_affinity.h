#pragma once

// Which processors the walk's threads run on.

#include <array>
#include <cstdint>
#include <memory>

namespace vantory::scan_detail {

// The processors this process may run on: the affinity mask's count where the system keeps one
// (taskset, cgroup cpusets, Windows' process affinity), else every online processor. At least 1.
unsigned usable_cores();

// The processor the calling thread runs on at this moment, or -1 where that cannot be known.
int current_core();

// A set of processors, as the calling thread's affinity gives it; empty where the system keeps
// none for a thread.
struct CoreMask {
    std::array<std::uint64_t, 16> bits{}; // processor i is bit i % 64 of bits[i / 64]
};
CoreMask this_thread_cores();

// Lets the calling thread run on the processors of `allowed` but `core`, when that leaves it at
// least one. The scheduler tends to start a new thread on its creator's processor when the others
// are busy, and a helper sharing the walk's processor reads nothing in parallel with it. A thread
// inherits its creator's processors, so a helper started by the walk while it is held on its own
// is given `allowed`, taken before the hold.
void keep_this_thread_off(int core, const CoreMask& allowed);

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
