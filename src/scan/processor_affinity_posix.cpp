#include "scan/processor_affinity.h"

#include <cstddef>
#include <memory>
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

int current_core() {
#ifdef __linux__
    return ::sched_getcpu();
#else
    return -1;
#endif
}

CoreMask this_thread_cores() {
    CoreMask mask;
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof(allowed), &allowed) != 0) {
        return mask;
    }
    for (std::size_t cpu = 0; cpu < mask.bits.size() * 64 && cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            mask.bits[cpu / 64] |= std::uint64_t{1} << (cpu % 64);
        }
    }
#endif
    return mask;
}

void keep_this_thread_off(int core, const CoreMask& allowed_cores) {
#ifdef __linux__
    if (core < 0 || core >= CPU_SETSIZE) {
        return;
    }
    const auto bit = static_cast<std::size_t>(core);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    for (std::size_t cpu = 0; cpu < allowed_cores.bits.size() * 64 && cpu < CPU_SETSIZE; ++cpu) {
        if ((allowed_cores.bits[cpu / 64] >> (cpu % 64) & 1U) != 0) {
            CPU_SET(cpu, &allowed);
        }
    }
    if (!CPU_ISSET(bit, &allowed) || CPU_COUNT(&allowed) < 2) {
        return;
    }
    CPU_CLR(bit, &allowed);
    // Pid 0 is the calling thread; a failure leaves it where it may run already.
    ::sched_setaffinity(0, sizeof(allowed), &allowed);
#else
    static_cast<void>(core);
    static_cast<void>(allowed_cores);
#endif
}

struct ThreadHeldOnCore::Previous {
#ifdef __linux__
    cpu_set_t allowed;
#endif
};

ThreadHeldOnCore::ThreadHeldOnCore(int core) {
#ifdef __linux__
    auto previous = std::make_unique<Previous>();
    CPU_ZERO(&previous->allowed);
    if (core < 0 || core >= CPU_SETSIZE ||
        ::sched_getaffinity(0, sizeof(previous->allowed), &previous->allowed) != 0 ||
        CPU_COUNT(&previous->allowed) < 2 ||
        !CPU_ISSET(static_cast<std::size_t>(core), &previous->allowed)) {
        return;
    }
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(static_cast<std::size_t>(core), &only);
    if (::sched_setaffinity(0, sizeof(only), &only) == 0) {
        previous_ = std::move(previous);
    }
#else
    static_cast<void>(core);
#endif
}

ThreadHeldOnCore::~ThreadHeldOnCore() {
#ifdef __linux__
    if (previous_) {
        ::sched_setaffinity(0, sizeof(previous_->allowed), &previous_->allowed);
    }
#endif
}

} // namespace vantory::scan_detail
