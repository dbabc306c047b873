// Go to Folder hands the path to the shell without waiting for it.

#include "platform/shell_open.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace vantory::platform {
namespace {

using namespace std::chrono_literals;

// What the stand-in for the shell shares with the test; the thread may outlive a failed test.
struct StuckShell {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<std::wstring> asked;
    std::atomic<bool> finished = false;
};

// A shell call stuck on a share that stops answering holds neither the caller nor the path.
TEST(ShellOpen, ReturnsWhileTheShellIsStillTakingTheRequest) {
    auto shell = std::make_shared<StuckShell>();
    std::future<std::wstring> asked_for = shell->asked.get_future();

    const bool handed_over =
        shell_open(L"\\\\server\\share\\photos", [shell](const std::wstring& path) {
            shell->asked.set_value(path);
            // Bounded, so that a caller that waits for the shell fails this test instead of
            // hanging.
            shell->released.wait_for(20s);
            shell->finished = true;
            return true;
        });

    EXPECT_TRUE(handed_over);
    EXPECT_FALSE(shell->finished) << "the caller waited for the shell";
    ASSERT_EQ(asked_for.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(asked_for.get(), L"\\\\server\\share\\photos");
    shell->release.set_value();
}

} // namespace
} // namespace vantory::platform
