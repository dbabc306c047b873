/*
 * Reads the calling thread's voluntary context switches from getrusage, giving nothing where
 * RUSAGE_THREAD is undefined or the call fails.
 */
#include "scan/thread_waits.h"

#include <sys/resource.h>

namespace vantory::scan_detail {

std::optional<std::uint64_t> voluntary_waits_of_this_thread() {
#ifdef RUSAGE_THREAD
    struct rusage usage;
    if (::getrusage(RUSAGE_THREAD, &usage) == 0 && usage.ru_nvcsw >= 0) {
        return static_cast<std::uint64_t>(usage.ru_nvcsw);
    }
#endif
    return std::nullopt;
}

} // namespace vantory::scan_detail
