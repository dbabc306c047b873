/*
 * Runs real tasks through a TaskRunner against temporary folders and checks what comes back. The
 * runner's threads hand their messages to an Inbox, which stores them under a mutex and wakes the
 * test thread, so a test starts its tasks, waits for a number of messages and then looks at their
 * contents. The tests cover a filtered scan, closing the runner in mid-scan, a burst of saves and
 * a repeated deletion.
 */
#include "app/app_printers.h"
#include "app/task_runner.h"
#include "platform/platform.h"
#include "settings/config_file.h"
#include "support/temp_tree.h"
#include "support/user_folders.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace vantory {
namespace {

using namespace std::chrono_literals;
using testing::TempTree;

// Collects the messages that workers deliver.
class Inbox {
public:
    // The callback keeps a pointer to this inbox, so the inbox has to outlive the runner. The
    // tests declare it first, and locals are destroyed in reverse order.
    TaskRunner::Deliver deliver() {
        return [this](Message message) {
            std::lock_guard lock(mutex_);
            messages_.push_back(std::move(message));
            arrived_.notify_all();
        };
    }

    // Waits (generously, so a loaded machine does not fail the test) for `count` messages.
    std::vector<Message> wait_for(std::size_t count) {
        std::unique_lock lock(mutex_);
        // The condition counts messages that came before the wait began and ignores spurious
        // wake-ups. After a timeout the shorter list is returned, which is why callers assert its
        // size before indexing.
        arrived_.wait_for(lock, 30s, [&] { return messages_.size() >= count; });
        return messages_;
    }

    std::size_t size() {
        std::lock_guard lock(mutex_);
        return messages_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Message> messages_;
};

TEST(TaskRunnerTest, ScanDeliversItsListTaggedWithItsScan) {
    TempTree tree;
    tree.file("a.txt", "12345");
    tree.file("b.log");
    Inbox inbox;
    TaskRunner runner(inbox.deliver());

    runner.start(ScanTask{7, tree.root_text(), "*.txt"});

    auto messages = inbox.wait_for(1);
    ASSERT_EQ(messages.size(), 1u);
    const auto& done = std::get<ScanCompleted>(messages[0]);
    EXPECT_EQ(done.scan, 7u);
    ASSERT_TRUE(done.result.ok());
    ASSERT_EQ(done.result.value().size(), 1u);
    EXPECT_EQ(done.result.value()[0].path, tree.text("a.txt"));
    EXPECT_EQ(done.result.value()[0].size, 5u);
}

TEST(TaskRunnerTest, ClosingDuringLongScansReturnsAndDeliversNothingAfterwards) {
    TempTree tree;
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 40; ++j) {
            tree.file("d" + std::to_string(i) + "/f" + std::to_string(j));
        }
    }
    Inbox inbox;
    {
        TaskRunner runner(inbox.deliver());
        // Four scans of the same 1,600 files make it likely that work is still going on when the
        // closing brace destroys the runner.
        for (ScanId id = 1; id <= 4; ++id) {
            runner.start(ScanTask{id, tree.root_text(), "*"});
        }
    }
    // Read after the destructor has returned. The number itself is not checked, since some scans
    // may have finished in time; it just must not grow.
    const std::size_t at_close = inbox.size();
    std::this_thread::sleep_for(50ms); // anything still running would deliver by now
    EXPECT_EQ(inbox.size(), at_close);
}

TEST(TaskRunnerTest, SavesInQuickSuccessionEndWithTheLastOneInTheFile) {
    TempTree config;
    // Saving and loading must use the temporary folder here, not the user's own settings, so the
    // test is skipped where the redirection does not work.
    const testing::ScopedUserFolders folders(config.root(), config.at("home"));
    if (!folders.redirected()) {
        GTEST_SKIP() << testing::not_redirected_reason;
    }
    Inbox inbox;
    TaskRunner runner(inbox.deliver());

    constexpr int saves = 25;
    for (int i = 0; i < saves; ++i) {
        AppConfig settings;
        settings.scan_filter = "*.f" + std::to_string(i);
        runner.start(SaveConfigTask{settings});
    }

    auto messages = inbox.wait_for(saves);
    ASSERT_EQ(messages.size(), static_cast<std::size_t>(saves));
    for (const Message& m : messages) {
        EXPECT_TRUE(std::get<ConfigSaved>(m).result.ok())
            << std::get<ConfigSaved>(m).result.error();
    }
    // With 25 saves the last filter is "*.f24". An older save written after it would leave another
    // number here.
    EXPECT_EQ(load_config().scan_filter, "*.f" + std::to_string(saves - 1));
}

TEST(TaskRunnerTest, DeletingTheSameFileTwiceSucceedsOnceThenReportsTheSystemError) {
    TempTree tree;
    const std::string path = tree.file("doomed.txt", "x").string();
    Inbox inbox;
    TaskRunner runner(inbox.deliver());

    runner.start(DeleteFileTask{path});
    // Queued without waiting for the first answer, so the checks below also need the two answers
    // to come in start order.
    runner.start(DeleteFileTask{path});

    auto messages = inbox.wait_for(2);
    ASSERT_EQ(messages.size(), 2u);
    const auto& first = std::get<FileDeleted>(messages[0]).result;
    const auto& second = std::get<FileDeleted>(messages[1]).result;
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.value(), path);
    ASSERT_FALSE(second.ok());
#ifdef _WIN32
    // Windows refuses the second removal with access denied (5) while the first is still
    // pending, and says the file is not found (2) once it is gone.
    EXPECT_TRUE(second.error() == platform::error_text(2) ||
                second.error() == platform::error_text(5))
        << second.error();
#else
    EXPECT_EQ(second.error(), platform::error_text(ENOENT));
#endif
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace vantory
