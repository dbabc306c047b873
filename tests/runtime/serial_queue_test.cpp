#include "runtime/serial_queue.h"
#include "support/waiting.h"

#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vantory {
namespace {

using testing::Gate;

// What the jobs of one queue did, in the order they did it.
class Log {
public:
    void add(int job) {
        std::lock_guard lock(mutex_);
        entries_.push_back(job);
    }
    std::vector<int> entries() {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    std::mutex mutex_;
    std::vector<int> entries_;
};

// Job 0 is under way when the queue closes, jobs 1 to 3 are waiting.
TEST(SerialQueueTest, ClosingFinishesTheJobUnderWayThenRunsTheWaitingOnesItKeeps) {
    const struct {
        std::string label;
        SerialQueue::OnClose on_close;
        std::vector<int> expected;
    } cases[] = {
        {"every waiting job", SerialQueue::OnClose::RunAll, {0, 1, 2, 3}},
        {"only the newest waiting job", SerialQueue::OnClose::RunNewest, {0, 3}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        Log log;
        Gate started;
        Gate release;
        {
            SerialQueue queue(each.on_close);
            queue.post([&] {
                started.open();
                release.wait();
                log.add(0);
            });
            ASSERT_TRUE(started.wait());
            for (int job = 1; job <= 3; ++job) {
                queue.post([&log, job] { log.add(job); });
            }

            queue.close();
            release.open();
            EXPECT_TRUE(queue.close_and_wait(testing::wait_deadline));
        }

        EXPECT_EQ(log.entries(), each.expected);
    }
}

// A job stuck in a system call for longer than the closing is willing to wait: the wait ends,
// and the jobs waiting behind it never run, even once it returns.
TEST(SerialQueueTest, AJobStuckPastThePatienceKeepsTheWaitingOnesFromStarting) {
    for (const auto on_close : {SerialQueue::OnClose::RunAll, SerialQueue::OnClose::RunNewest}) {
        Log log;
        Gate started;
        Gate release;
        SerialQueue queue(on_close);
        queue.post([&] {
            started.open();
            release.wait();
            log.add(0);
        });
        ASSERT_TRUE(started.wait());
        queue.post([&log] { log.add(1); });

        EXPECT_FALSE(queue.close_and_wait(std::chrono::milliseconds(1)));
        release.open();
        EXPECT_TRUE(queue.close_and_wait(testing::wait_deadline));
        EXPECT_EQ(log.entries(), std::vector<int>{0});
    }
}

TEST(SerialQueueTest, JobsRunInTheOrderPostedWhileOpen) {
    Log log;
    Gate last_done;
    SerialQueue queue(SerialQueue::OnClose::RunNewest);
    for (int job = 0; job < 5; ++job) {
        queue.post([&log, &last_done, job] {
            log.add(job);
            if (job == 4) {
                last_done.open();
            }
        });
    }

    ASSERT_TRUE(last_done.wait());
    EXPECT_EQ(log.entries(), (std::vector<int>{0, 1, 2, 3, 4}));
}

} // namespace
} // namespace vantory
