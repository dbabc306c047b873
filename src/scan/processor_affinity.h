#pragma once

// Which processors the walk's threads run on.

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

} // namespace vantory::scan_detail
