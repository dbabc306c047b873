// Ends the test program when one test runs longer than a limit, naming it, so that a test that
// hangs fails within minutes wherever the program runs (under ctest, which has a limit of its
// own for each test, and in one run of the whole suite under wine, which has one for all).
// On POSIX an alarm keeps the time: a thread of its own would make every fork in the tests one
// of a process with several threads, which ThreadSanitizer does not allow.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#ifdef _WIN32
#include <condition_variable>
#include <mutex>
#include <thread>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace vantory::testing {
namespace {

constexpr auto longest_test = std::chrono::seconds(120);

// "NAME has run longer than N s", kept where the alarm's handler can write it.
char overrun_message[512];

void set_overrun_message(const ::testing::TestInfo& test) {
    std::snprintf(overrun_message, sizeof overrun_message,
                  "\n%s.%s has run longer than %lld s: ended as a failure\n",
                  test.test_suite_name(), test.name(),
                  static_cast<long long>(longest_test.count()));
}

#ifdef _WIN32
// The test running and when its time is up, shared with the thread that watches the clock. Never
// destroyed: that thread waits on it until the process ends.
struct RunningTest {
    std::mutex mutex;
    std::condition_variable changed;
    std::chrono::steady_clock::time_point deadline;
    std::uint64_t started = 0; // tests started so far
    bool running = false;

    [[noreturn]] void watch() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return running; });
            const std::uint64_t test = started;
            if (!changed.wait_until(lock, deadline, [&] { return !running || started != test; })) {
                std::fputs(overrun_message, stderr);
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
    }
};

RunningTest& running_test() {
    static RunningTest* const shared = [] {
        auto* made = new RunningTest;
        std::thread([made] { made->watch(); }).detach();
        return made;
    }();
    return *shared;
}

void start_clock() {
    RunningTest& test = running_test();
    const std::lock_guard lock(test.mutex);
    test.deadline = std::chrono::steady_clock::now() + longest_test;
    ++test.started;
    test.running = true;
    test.changed.notify_all();
}

void stop_clock() {
    RunningTest& test = running_test();
    const std::lock_guard lock(test.mutex);
    test.running = false;
    test.changed.notify_all();
}
#else
extern "C" void on_overrun(int /*signal*/) {
    const ssize_t ignored = ::write(STDERR_FILENO, overrun_message, std::strlen(overrun_message));
    static_cast<void>(ignored);
    std::_Exit(1);
}

void start_clock() {
    std::signal(SIGALRM, on_overrun);
    ::alarm(static_cast<unsigned>(longest_test.count()));
}

void stop_clock() {
    ::alarm(0);
}
#endif

class TestTimeLimit : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override {
        set_overrun_message(test);
        start_clock();
    }
    void OnTestEnd(const ::testing::TestInfo& /*test*/) override { stop_clock(); }
};

// Registered before main runs the tests; GoogleTest owns and deletes the listener.
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestTimeLimit);
    return true;
}();

} // namespace
} // namespace vantory::testing
