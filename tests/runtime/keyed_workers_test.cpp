#include "runtime/keyed_workers.h"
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

// The jobs of one key, such as the saves of one file.
const KeyedWorkers::Key key;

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
TEST(KeyedWorkersTest, ClosingFinishesTheJobUnderWayThenRunsTheWaitingOnesItKeeps) {
    const struct {
        std::string label;
        KeyedWorkers::OnClose on_close;
        std::vector<int> expected;
    } cases[] = {
        {"every waiting job", KeyedWorkers::OnClose::RunAll, {0, 1, 2, 3}},
        {"only the newest waiting job", KeyedWorkers::OnClose::RunNewest, {0, 3}},
        {"no waiting job", KeyedWorkers::OnClose::DropWaiting, {0}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        Log log;
        Gate started;
        Gate release;
        {
            KeyedWorkers queue(each.on_close);
            queue.post(key, [&] {
                started.open();
                release.wait();
                log.add(0);
            });
            ASSERT_TRUE(started.wait());
            for (int job = 1; job <= 3; ++job) {
                queue.post(key, [&log, job] { log.add(job); });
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
TEST(KeyedWorkersTest, AJobStuckPastThePatienceKeepsTheWaitingOnesFromStarting) {
    for (const auto on_close : {KeyedWorkers::OnClose::RunAll, KeyedWorkers::OnClose::RunNewest,
                                KeyedWorkers::OnClose::DropWaiting}) {
        Log log;
        Gate started;
        Gate release;
        KeyedWorkers queue(on_close);
        queue.post(key, [&] {
            started.open();
            release.wait();
            log.add(0);
        });
        ASSERT_TRUE(started.wait());
        queue.post(key, [&log] { log.add(1); });

        EXPECT_FALSE(queue.close_and_wait(std::chrono::milliseconds(1)));
        release.open();
        EXPECT_TRUE(queue.close_and_wait(testing::wait_deadline));
        EXPECT_EQ(log.entries(), std::vector<int>{0});
    }
}

TEST(KeyedWorkersTest, JobsRunInTheOrderPostedWhileOpen) {
    Log log;
    Gate last_done;
    KeyedWorkers queue(KeyedWorkers::OnClose::RunNewest);
    for (int job = 0; job < 5; ++job) {
        queue.post(key, [&log, &last_done, job] {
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
