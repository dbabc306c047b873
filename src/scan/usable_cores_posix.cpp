#include "scan/usable_cores.h"

#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace vantory::scan_detail {

unsigned usable_cores() {
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof(allowed), &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0) {
            return static_cast<unsigned>(count);
        }
    }
#endif
    // hardware_concurrency counts the online processors, whichever this process may use.
    const unsigned online = std::thread::hardware_concurrency();
    return online > 0 ? online : 1;
}

} // namespace vantory::scan_detail
