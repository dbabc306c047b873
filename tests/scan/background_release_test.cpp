#include "scan/background_release.h"
#include "support/waiting.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vantory {
namespace {

using testing::eventually;
using testing::Gate;

// A release that takes long holds up neither the thread that hands it over nor the order of the
// ones handed over after it, which all run on another thread.
TEST(BackgroundRelease, RunsEachReleaseInTurnOnAnotherThreadWithoutHoldingTheCaller) {
    auto held = std::make_shared<Gate>();
    auto order = std::make_shared<std::vector<int>>();
    auto mutex = std::make_shared<std::mutex>();
    auto elsewhere = std::make_shared<std::atomic<bool>>(true);
    const std::thread::id caller = std::this_thread::get_id();
    const auto record = [=](int which) {
        if (std::this_thread::get_id() == caller) {
            elsewhere->store(false);
        }
        const std::lock_guard lock(*mutex);
        order->push_back(which);
    };

    release_in_background([=] {
        held->wait();
        record(1);
    });
    release_in_background([=] { record(2); });
    release_in_background([=] { record(3); });
    {
        const std::lock_guard lock(*mutex);
        EXPECT_TRUE(order->empty()) << "a release ran before the one handed over first ended";
    }
    held->open();

    ASSERT_TRUE(eventually([&] {
        const std::lock_guard lock(*mutex);
        return order->size() == 3;
    }));
    const std::lock_guard lock(*mutex);
    EXPECT_EQ(*order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(elsewhere->load());
}

} // namespace
} // namespace vantory
