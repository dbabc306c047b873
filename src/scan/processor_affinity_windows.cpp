#include "scan/processor_affinity.h"

#include <bitset>
#include <memory>
#include <thread>
#include <windows.h>

namespace vantory::scan_detail {

namespace {

constexpr int mask_bits = sizeof(DWORD_PTR) * 8;

// The processors of this process's group it may run on; 0 when it spans several groups.
DWORD_PTR process_affinity() {
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) == 0) {
        return 0;
    }
    return process_mask;
}

} // namespace

unsigned usable_cores() {
    if (const DWORD_PTR mask = process_affinity(); mask != 0) {
        return static_cast<unsigned>(std::bitset<mask_bits>(mask).count());
    }
    const unsigned online = std::thread::hardware_concurrency();
    return online > 0 ? online : 1;
}

int current_core() {
    return static_cast<int>(GetCurrentProcessorNumber());
}

CoreMask this_thread_cores() {
    CoreMask mask;
    mask.bits[0] = process_affinity();
    return mask;
}

void keep_this_thread_off(int core, const CoreMask& allowed) {
    const auto mask = static_cast<DWORD_PTR>(allowed.bits[0]);
    if (core < 0 || core >= mask_bits || std::bitset<mask_bits>(mask).count() < 2) {
        return;
    }
    const DWORD_PTR bit = DWORD_PTR{1} << core;
    if ((mask & bit) != 0) {
        // A failure leaves the thread where it may run already.
        SetThreadAffinityMask(GetCurrentThread(), mask & ~bit);
    }
}

struct ThreadHeldOnCore::Previous {
    DWORD_PTR allowed;
};

ThreadHeldOnCore::ThreadHeldOnCore(int core) {
    const DWORD_PTR mask = process_affinity();
    if (core < 0 || core >= mask_bits || std::bitset<mask_bits>(mask).count() < 2 ||
        (mask & (DWORD_PTR{1} << core)) == 0) {
        return;
    }
    const DWORD_PTR previous = SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR{1} << core);
    if (previous != 0) {
        previous_ = std::make_unique<Previous>(Previous{previous});
    }
}

ThreadHeldOnCore::~ThreadHeldOnCore() {
    if (previous_) {
        SetThreadAffinityMask(GetCurrentThread(), previous_->allowed);
    }
}

} // namespace vantory::scan_detail
