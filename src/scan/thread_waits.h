#pragma once

// Whether a thread's reads wait on the storage: a read answered from the cache never puts the
// thread to sleep, one that goes to the disk does. Time alone cannot tell, as a thread may also
// be taken off its processor by others that want it.

#include <cstdint>
#include <optional>

namespace vantory::scan_detail {

// How many times the calling thread has gone to sleep of its own accord (waiting for a read, a
// lock or a condition), where the system counts it; nothing elsewhere.
std::optional<std::uint64_t> voluntary_waits_of_this_thread();

} // namespace vantory::scan_detail
