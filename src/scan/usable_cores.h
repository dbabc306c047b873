#pragma once

namespace vantory::scan_detail {

// The processors this process may run on: the affinity mask's count where the system keeps one
// (taskset, cgroup cpusets, Windows' process affinity), else every online processor. At least 1.
unsigned usable_cores();

} // namespace vantory::scan_detail
