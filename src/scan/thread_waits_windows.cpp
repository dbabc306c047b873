#include "scan/thread_waits.h"

namespace vantory::scan_detail {

std::optional<std::uint64_t> voluntary_waits_of_this_thread() {
    return std::nullopt; // Windows counts a thread's switches only through its tracing services
}

} // namespace vantory::scan_detail
