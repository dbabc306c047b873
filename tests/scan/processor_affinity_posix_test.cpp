// The walk's threads follow the processors the process may use (taskset, cpusets), not the
// processors the machine has online.

#include "scan/processor_affinity.h"
#include "scan/scanner.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>

namespace vantory::scan_detail {
namespace {

// Pid 0 asks about the calling thread, so the answer changes with the thread that calls it.
// Processors come out in ascending order, which the tests rely on when they compare whole lists.
// If the system call fails the list stays empty, and the tests that need two or three processors
// skip.
std::vector<int> allowed_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> processors;
    if (::sched_getaffinity(0, sizeof(set), &set) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(static_cast<std::size_t>(cpu), &set)) {
                processors.push_back(cpu);
            }
        }
    }
    return processors;
}

cpu_set_t set_of(const std::vector<int>& processors) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int cpu : processors) {
        CPU_SET(static_cast<std::size_t>(cpu), &set);
    }
    return set;
}

// Runs `body` on a thread of its own allowed only `processors`, so the test's own stays as it was.
template <typename Body> void on_thread_allowed(const std::vector<int>& processors, Body body) {
    // The lambda borrows `processors` and `body` by reference; the join in this same statement
    // keeps both alive until the thread is done.
    std::thread([&] {
        const cpu_set_t set = set_of(processors);
        // A failed assertion returns from the lambda alone, so `body` never runs under the wrong
        // mask.
        ASSERT_EQ(::sched_setaffinity(0, sizeof(set), &set), 0);
        body();
    }).join();
}

TEST(ProcessorAffinity, ScanThreadsFollowTheProcessorsAllowed) {
    const std::vector<int> allowed = allowed_processors();
    if (allowed.size() < 2) {
        GTEST_SKIP() << "needs two processors to choose from";
    }
    // The numbers come from the process's own list, because a cpuset may leave out processor 0 and
    // a mask with no permitted processor is refused.
    on_thread_allowed({allowed[0]}, [] {
        EXPECT_EQ(usable_cores(), 1u);
        EXPECT_EQ(default_walk_threads().most_helpers, 0u); // the walk alone
    });
    on_thread_allowed({allowed[0], allowed[1]}, [] {
        EXPECT_EQ(usable_cores(), 2u);
        // Two processors give one helper, since the walking thread counts as the other.
        EXPECT_EQ(default_walk_threads().most_helpers, 1u);
    });
}

TEST(ProcessorAffinity, KeepingOffAProcessorNeverLeavesAThreadNone) {
    const std::vector<int> allowed = allowed_processors();
    if (allowed.size() < 3) {
        GTEST_SKIP() << "needs three processors to choose from";
    }
    const int a = allowed[0];
    const int b = allowed[1];
    const int c = allowed[2];
    struct Case {
        std::vector<int> before;
        int off;
        std::vector<int> after;
    };
    const Case cases[] = {
        {{a, b}, a, {b}},     {{a, b, c}, b, {a, c}}, {{a}, a, {a}}, // the only one: kept
        {{a, b}, c, {a, b}},  // not among them: nothing to do
        {{a, b}, -1, {a, b}}, // not known
    };
    for (const Case& each : cases) {
        on_thread_allowed(each.before, [&] {
            // this_thread_cores() is evaluated on the new thread after its mask is set, so it
            // gives each.before: {a, b, c} less b leaves {a, c}.
            keep_this_thread_off(each.off, this_thread_cores());
            EXPECT_EQ(allowed_processors(), each.after) << "off " << each.off;
        });
    }
}

TEST(ProcessorAffinity, AThreadStartedDuringAHoldIsGivenTheProcessorsTakenBefore) {
    const std::vector<int> allowed = allowed_processors();
    if (allowed.size() < 3) {
        GTEST_SKIP() << "needs three processors to choose from";
    }
    on_thread_allowed({allowed[0], allowed[1], allowed[2]}, [&] {
        const CoreMask before = this_thread_cores();
        const ThreadHeldOnCore hold(allowed[0]);
        std::vector<int> started_on;
        // A new thread inherits its creator's mask, which the hold has narrowed to allowed[0].
        // Keeping it off the only processor it has would change nothing, as in the {a} case above;
        // with `before`, the three processors less allowed[0] leave two.
        std::thread([&] {
            keep_this_thread_off(allowed[0], before);
            started_on = allowed_processors();
        }).join();
        EXPECT_EQ(started_on, (std::vector<int>{allowed[1], allowed[2]}));
    });
}

TEST(ProcessorAffinity, AHoldKeepsTheThreadOnOneProcessorAndThenGivesTheRestBack) {
    const std::vector<int> allowed = allowed_processors();
    if (allowed.size() < 3) {
        GTEST_SKIP() << "needs three processors to choose from";
    }
    const int a = allowed[0];
    const int b = allowed[1];
    const int c = allowed[2];
    struct Case {
        std::vector<int> before;
        int core;
        std::vector<int> held;
    };
    const Case cases[] = {
        {{a, b}, b, {b}},     {{a, b, c}, a, {a}}, {{a}, a, {a}}, // nothing else to keep it from
        {{a, b}, c, {a, b}},                                      // not among them: left as it was
        {{a, b}, -1, {a, b}},                                     // not known
    };
    for (const Case& each : cases) {
        on_thread_allowed(each.before, [&] {
            {
                // The inner block ends the hold, so the second check runs on the same thread after
                // the destructor has restored its mask.
                const ThreadHeldOnCore hold(each.core);
                EXPECT_EQ(allowed_processors(), each.held) << "held on " << each.core;
            }
            EXPECT_EQ(allowed_processors(), each.before) << "after the hold on " << each.core;
        });
    }
}

TEST(ProcessorAffinity, CurrentCoreIsOneTheThreadMayRunOn) {
    const std::vector<int> allowed = allowed_processors();
    ASSERT_FALSE(allowed.empty());
    // With one processor allowed, the thread cannot move between the reading and the comparison,
    // so a single answer is right.
    on_thread_allowed({allowed.back()}, [&] { EXPECT_EQ(current_core(), allowed.back()); });
}

} // namespace
} // namespace vantory::scan_detail
#endif
