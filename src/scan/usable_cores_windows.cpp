/*
 * Counts the set bits of the process affinity mask, else takes the online processors.
 */
#include "scan/usable_cores.h"

#include <bitset>
#include <thread>
#include <windows.h>

namespace vantory::scan_detail {

unsigned usable_cores() {
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    // The call can succeed with a zero mask when the process spans several processor groups.
    if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) != 0 &&
        process_mask != 0) {
        return static_cast<unsigned>(std::bitset<sizeof(DWORD_PTR) * 8>(process_mask).count());
    }
    const unsigned online = std::thread::hardware_concurrency();
    return online > 0 ? online : 1;
}

} // namespace vantory::scan_detail
