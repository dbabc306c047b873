// Ends the test program when one test runs longer than a limit, naming it, so that a test that
// hangs fails within minutes wherever the program runs (under ctest, which has a limit of its
// own for each test, and in one run of the whole suite under wine, which has one for all).

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>

namespace vantory::testing {
namespace {

constexpr auto longest_test = std::chrono::seconds(120);

// The test running and when its time is up, shared with the thread that watches the clock. Never
// destroyed: that thread waits on it until the process ends.
struct RunningTest {
    std::mutex mutex;
    std::condition_variable changed;
    std::string name;
    std::chrono::steady_clock::time_point deadline;
    std::uint64_t started = 0; // tests started so far
    bool running = false;

    [[noreturn]] void watch() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return running; });
            const std::uint64_t test = started;
            if (!changed.wait_until(lock, deadline, [&] { return !running || started != test; })) {
                std::fprintf(stderr, "\n%s has run longer than %lld s: ended as a failure\n",
                             name.c_str(), static_cast<long long>(longest_test.count()));
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
    }
};

class TestTimeLimit : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override {
        static RunningTest* const running_test = [] {
            auto* shared = new RunningTest;
            std::thread([shared] { shared->watch(); }).detach();
            return shared;
        }();
        const std::lock_guard lock(running_test->mutex);
        running_test->name = std::string(test.test_suite_name()) + "." + test.name();
        running_test->deadline = std::chrono::steady_clock::now() + longest_test;
        ++running_test->started;
        running_test->running = true;
        running_test->changed.notify_all();
        running_ = running_test;
    }
    void OnTestEnd(const ::testing::TestInfo& /*test*/) override {
        const std::lock_guard lock(running_->mutex);
        running_->running = false;
        running_->changed.notify_all();
    }

private:
    RunningTest* running_ = nullptr;
};

// Registered before main runs the tests; GoogleTest owns and deletes the listener.
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestTimeLimit);
    return true;
}();

} // namespace
} // namespace vantory::testing
