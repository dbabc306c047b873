#include "app/app_printers.h"
#include "platform/platform.h"
#include "runtime/task_operations.h"
#include "runtime/task_runner.h"
#include "scan/ordering.h"
#include "scan/scanner.h"
#include "settings/config_file.h"
#include "support/temp_tree.h"
#include "support/user_folders.h"
#include "support/waiting.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace vantory {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::Gate;
using testing::TempTree;

// Collects the messages that workers deliver.
class Inbox {
public:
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

// Stands in for the folder walk, by the root it is given: "/until-stopped" takes until it is
// asked to stop, as a long walk does; "/stuck" takes until `release` opens and ignores stop
// requests, as a walk blocked in a system call does; any other root is walked at once. Each
// finds one file.
class FakeWalk {
public:
    FakeWalk() = default;
    FakeWalk(const FakeWalk&) = delete;
    FakeWalk& operator=(const FakeWalk&) = delete;
    // A scan thread may outlive its runner; it must not outlive what its walk refers to.
    ~FakeWalk() {
        if (handed_out_) {
            gone.wait();
        }
    }

    // Call once.
    TaskRunner::Walk walk() {
        handed_out_ = true;
        auto farewell = std::make_shared<Farewell>(gone);
        return [this, farewell](const std::string& root, const std::string&, std::stop_token stop,
                                ScanProgress&) -> Result<FileList> {
            started.open();
            if (root == "/until-stopped") {
                Gate().wait(stop);
            } else if (root == "/stuck") {
                release.wait();
            }
            if (stop.stop_requested()) {
                stopped_walks += 1;
            }
            returned.open();
            return std::vector<FileInfo>{FileInfo{root + "/found.txt", 1, false, 0}};
        };
    }

    Gate started;
    Gate release;
    Gate returned;
    // Opens once the last copy of the walk is gone: the runner and every scan thread are done.
    Gate gone;
    std::atomic<int> stopped_walks{0};

private:
    struct Farewell {
        explicit Farewell(Gate& opened) : gate(opened) {}
        ~Farewell() { gate.open(); }
        Gate& gate;
    };
    bool handed_out_ = false;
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

// The list arrives sorted by the order the scan was started with, and a sort task answers with
// its copy of the list in the order asked for.
TEST(TaskRunnerTest, ScansAndSortsDeliverTheirListsInTheOrderAskedFor) {
    TempTree tree;
    tree.file("small.txt", "1");
    tree.file("big.txt", "12345");
    tree.file("middle.txt", "123");
    Inbox inbox;
    TaskRunner runner(inbox.deliver());

    runner.start(ScanTask{7, tree.root_text(), "*", SortOrder::SizeLargest});
    auto messages = inbox.wait_for(1);
    ASSERT_EQ(messages.size(), 1u);
    const auto& done = std::get<ScanCompleted>(messages[0]);
    EXPECT_EQ(done.order, SortOrder::SizeLargest);
    ASSERT_TRUE(done.result.ok());
    const FileList found = done.result.value(); // a copy: `messages` is refilled below
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].path, tree.text("big.txt"));
    EXPECT_EQ(found[2].path, tree.text("small.txt"));

    runner.start(SortTask{found, SortOrder::SizeSmallest});
    messages = inbox.wait_for(2);
    ASSERT_EQ(messages.size(), 2u);
    const auto& sorted = std::get<ListSorted>(messages[1]);
    EXPECT_EQ(sorted.order, SortOrder::SizeSmallest);
    ASSERT_TRUE(sorted.files.ok());
    EXPECT_TRUE(sorted.files.value().shares_records_with(found));
    EXPECT_EQ(sorted.files.value()[0].path, tree.text("small.txt"));
    EXPECT_EQ(sorted.files.value()[2].path, tree.text("big.txt"));
}

EntryPath entry(const std::string& text) {
    return EntryPath{text, platform::system_path_from_text(text)};
}

// The sorts the runner asks for, counted as they run: the real sort, except that the first call
// is held until `release` opens, whatever its stop token says, as a long sort would be.
struct WatchedSorts {
    TaskOperations::Sort sort() {
        return [this](const FileList& files, SortOrder order, std::stop_token stop) {
            const int now = running.fetch_add(1) + 1;
            int most_so_far = most_at_once.load();
            while (now > most_so_far && !most_at_once.compare_exchange_weak(most_so_far, now)) {
            }
            if (calls.fetch_add(1) == 0) {
                first_started.open();
                release.wait();
                first_was_stopped = stop.stop_requested();
            }
            std::vector<std::uint32_t> records = sorted_records(files, order, stop);
            running.fetch_sub(1);
            return records;
        };
    }

    std::atomic<int> running{0};
    std::atomic<int> most_at_once{0};
    std::atomic<int> calls{0};
    std::atomic<bool> first_was_stopped{false};
    Gate first_started;
    Gate release;
};

// A list long enough that its sort is worth a worker, in no order, with ties on every key.
FileList unsorted_list(std::size_t count) {
    std::vector<FileInfo> entries;
    std::uint64_t seed = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        entries.push_back(FileInfo{"/list/Entry" + std::to_string(seed >> 40), (seed >> 20) % 50,
                                   false, (seed >> 30) % 70});
    }
    return FileList(entries);
}

// Stepping through the orders while a sort is under way: the running sort is stopped, each newer
// order takes the place of the one waiting, no two sorts run at once, and the one answer is the
// list in the order picked last.
TEST(TaskRunnerTest, OrderChangesInARowRunOneSortAtATimeAndEndInTheLastOrder) {
    const FileList list = unsorted_list(20'000);
    std::vector<SortOrder> picks;
    picks.reserve(15);
    for (int step = 0; step < 15; ++step) {
        picks.push_back(all_sort_orders[static_cast<std::size_t>(step) % all_sort_orders.size()]);
    }
    WatchedSorts sorts;
    Inbox inbox;
    {
        TaskOperations operations = system_operations();
        operations.sort = sorts.sort();
        TaskRunner runner(inbox.deliver(), operations);
        runner.start(SortTask{list, picks.front()});
        ASSERT_TRUE(sorts.first_started.wait());
        for (std::size_t step = 1; step < picks.size(); ++step) {
            runner.start(SortTask{list, picks[step]});
        }
        sorts.release.open();
        ASSERT_EQ(inbox.wait_for(1).size(), 1u);
    } // the runner waits for its sort worker here, so nothing more can arrive after

    EXPECT_EQ(sorts.most_at_once.load(), 1);
    EXPECT_TRUE(sorts.first_was_stopped.load());
    EXPECT_EQ(sorts.calls.load(), 2) << "orders replaced while waiting were sorted all the same";
    const std::vector<Message> messages = inbox.wait_for(1);
    ASSERT_EQ(messages.size(), 1u);
    const auto& sorted = std::get<ListSorted>(messages[0]);
    EXPECT_EQ(sorted.order, picks.back());
    ASSERT_TRUE(sorted.files.ok());
    FileList expected = list;
    sort_files(expected, picks.back());
    EXPECT_EQ(sorted.files.value(), expected);
}

// A tree that takes the walk a while. Each attempt starts a scan, asks it to stop as soon as the
// walk has begun, and waits for its thread to end. An attempt counts when the walk was still
// under way at the stop request (on a loaded machine it may have finished first, and then its
// list is rightly delivered); of those, nothing may be delivered, and the walk must have seen
// the request in time to return early.
TEST(TaskRunnerTest, StoppedScanOfALargeTreeEndsEarlyAndDeliversNothing) {
    TempTree tree;
    testing::make_empty_files(tree.at("a"), 6'000);
    testing::make_empty_files(tree.at("b"), 6'000);
    const std::size_t whole_tree = 12'002;

    struct Attempt {
        Gate started;
        bool stopped_in_time = false;
        std::size_t found = 0;
    };
    std::unique_ptr<Attempt> attempt;
    Inbox inbox;
    TaskRunner runner(inbox.deliver(), [&](const std::string& root, const std::string& filter,
                                           std::stop_token stop, ScanProgress&) {
        attempt->started.open();
        auto result = scan_directory(root, filter, stop);
        attempt->stopped_in_time = stop.stop_requested();
        attempt->found = result.value().size();
        return result;
    });

    std::vector<ScanId> stopped;
    bool ended_early = false;
    for (ScanId id = 1; id <= 5 && stopped.size() < 2; ++id) {
        attempt = std::make_unique<Attempt>();
        runner.start(ScanTask{id, tree.root_text(), "*"});
        ASSERT_TRUE(attempt->started.wait());
        runner.stop(StopScanTask{id});
        ASSERT_TRUE(eventually([&] { return runner.scans_in_flight() == 0; }));
        if (attempt->stopped_in_time) {
            stopped.push_back(id);
            ended_early = ended_early || attempt->found < whole_tree;
        }
    }

    ASSERT_FALSE(stopped.empty()) << "no scan saw the stop request";
    EXPECT_TRUE(ended_early) << "the walks ran to the end despite the stop requests";
    for (const Message& message : inbox.wait_for(0)) {
        const ScanId id = std::get<ScanCompleted>(message).scan;
        EXPECT_EQ(std::count(stopped.begin(), stopped.end(), id), 0) << "scan " << id;
    }
}

TEST(TaskRunnerTest, AResultThatArrivesAfterStopIsDropped) {
    FakeWalk fake;
    Inbox inbox;
    TaskRunner runner(inbox.deliver(), fake.walk());

    runner.start(ScanTask{1, "/stuck", "*"});
    ASSERT_TRUE(fake.started.wait());
    runner.stop(StopScanTask{1});
    fake.release.open();
    ASSERT_TRUE(eventually([&] { return runner.scans_in_flight() == 0; }));
    // A scan started afterwards is delivered, so the silence above is the stop's doing.
    runner.start(ScanTask{2, "/quick", "*"});

    const auto messages = inbox.wait_for(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(std::get<ScanCompleted>(messages[0]).scan, 2u);
}

TEST(TaskRunnerTest, ANewScanStopsTheOneBefore) {
    FakeWalk fake;
    Inbox inbox;
    TaskRunner runner(inbox.deliver(), fake.walk());

    runner.start(ScanTask{1, "/until-stopped", "*"});
    ASSERT_TRUE(fake.started.wait());
    runner.start(ScanTask{2, "/quick", "*"});
    ASSERT_TRUE(eventually([&] { return runner.scans_in_flight() == 0; }));

    EXPECT_EQ(fake.stopped_walks.load(), 1);
    const auto messages = inbox.wait_for(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(std::get<ScanCompleted>(messages[0]).scan, 2u);
}

// Stands in for a long walk: reads an entry every millisecond, entering a new folder every
// hundred, until `release` opens. A stuck one carries on even when asked to stop, as a walk
// blocked in the system would on its return.
struct CountingWalk {
    Gate release;
    bool ignores_stop = false;

    TaskRunner::Walk walk() {
        return [this](const std::string& root, const std::string&, std::stop_token stop,
                      ScanProgress& progress) -> Result<FileList> {
            for (std::size_t read = 1; !release.is_open(); ++read) {
                if (!ignores_stop && stop.stop_requested()) {
                    break;
                }
                if (read % 100 == 1) {
                    progress.set_folder(root + "/part" + std::to_string(read / 100));
                }
                progress.set_entries(read);
                std::this_thread::sleep_for(1ms);
            }
            return std::vector<FileInfo>{FileInfo{root + "/found.txt", 1, false, 0}};
        };
    }
};

std::vector<ScanProgress::Snapshot> readings_of(const std::vector<Message>& messages, ScanId scan) {
    std::vector<ScanProgress::Snapshot> readings;
    for (const Message& message : messages) {
        if (const auto* reading = std::get_if<ScanProgressed>(&message)) {
            EXPECT_EQ(reading->scan, scan);
            readings.push_back(reading->seen);
        }
    }
    return readings;
}

TEST(TaskRunnerTest, ALongScanReportsAGrowingCountAndNothingAfterItsList) {
    CountingWalk walk;
    Inbox inbox;
    TaskRunner runner(inbox.deliver(), walk.walk());

    runner.start(ScanTask{4, "/long", "*"});
    ASSERT_GE(inbox.wait_for(3).size(), 3u) << "no readings while the walk ran";
    walk.release.open();
    ASSERT_TRUE(eventually([&] { return runner.scans_in_flight() == 0; }));

    const std::vector<Message> messages = inbox.wait_for(4);
    ASSERT_TRUE(std::holds_alternative<ScanCompleted>(messages.back()))
        << "a reading came after the list";
    const auto readings = readings_of(messages, 4);
    ASSERT_EQ(readings.size(), messages.size() - 1);
    for (std::size_t i = 0; i < readings.size(); ++i) {
        EXPECT_EQ(readings[i].folder.rfind("/long/part", 0), 0u) << readings[i].folder;
        if (i > 0) {
            EXPECT_GT(readings[i].entries, readings[i - 1].entries);
        }
    }
}

// A walk held up in the system cannot be ended at once; its readings must end with the stop,
// or a stopped scan would go on counting on the screen.
TEST(TaskRunnerTest, AStoppedScanReportsNoMoreEvenWhileItsWalkGoesOn) {
    CountingWalk walk;
    walk.ignores_stop = true;
    Inbox inbox;
    TaskRunner runner(inbox.deliver(), walk.walk());

    runner.start(ScanTask{5, "/stuck", "*"});
    ASSERT_GE(inbox.wait_for(1).size(), 1u);
    runner.stop(StopScanTask{5});
    // A reading taken as the stop came in may still be on its way.
    std::this_thread::sleep_for(scan_progress_interval);
    const std::size_t at_stop = inbox.size();
    std::this_thread::sleep_for(4 * scan_progress_interval);

    EXPECT_EQ(inbox.size(), at_stop) << "readings went on after the stop";
    walk.release.open();
    ASSERT_TRUE(eventually([&] { return runner.scans_in_flight() == 0; }));
    EXPECT_EQ(inbox.size(), at_stop) << "the stopped scan delivered its list";
}

// A walk blocked in a system call cannot be ended early; the runner must not wait for it.
TEST(TaskRunnerTest, DestroyingTheRunnerLeavesAStuckWalkBehindAndDeliversNothingAfterwards) {
    FakeWalk fake;
    Inbox inbox;
    {
        TaskRunner runner(inbox.deliver(), fake.walk());
        runner.start(ScanTask{1, "/stuck", "*"});
        ASSERT_TRUE(fake.started.wait());
    }
    EXPECT_FALSE(fake.returned.is_open()) << "the runner waited for the stuck walk";

    fake.release.open();
    ASSERT_TRUE(fake.gone.wait()) << "the scan thread did not end";
    EXPECT_EQ(fake.stopped_walks.load(), 1) << "the stuck walk was not asked to stop";
    EXPECT_EQ(inbox.size(), 0u);
}

// The table of what a task's failure turns into, for an exception the walk throws.
TEST(TaskRunnerTest, AWalkThatThrowsEndsTheScanWithItsFailure) {
    struct Case {
        std::function<void()> fail;
        std::string text;
    };
    const std::vector<Case> cases{
        {[] { throw std::runtime_error("disk on fire"); }, "disk on fire"},
        {[] { throw 7; }, "unknown failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Inbox inbox;
        TaskRunner runner(inbox.deliver(),
                          [&](const std::string&, const std::string&, std::stop_token,
                              ScanProgress&) -> Result<FileList> {
                              c.fail();
                              return std::vector<FileInfo>{};
                          });
        runner.start(ScanTask{3, "/anywhere", "*"});

        const auto messages = inbox.wait_for(1);
        ASSERT_EQ(messages.size(), 1u);
        const auto& done = std::get<ScanCompleted>(messages[0]);
        EXPECT_EQ(done.scan, 3u);
        ASSERT_FALSE(done.result.ok());
        EXPECT_EQ(done.result.error(), c.text);
    }
}

// Running out of memory is no task's failure, in the task's work or in handing its result over:
// it ends the program, as it would in Qt, rather than leave the window waiting for an answer.
TEST(TaskRunnerTest, RunningOutOfMemoryInATaskEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        bool walk_runs_out = false;
        std::function<void(TaskRunner&)> start;
    };
    const std::vector<Case> cases{
        {"the walk", true,
         [](TaskRunner& runner) {
             runner.start(ScanTask{5, "/quick", "*"});
         }},
        {"handing a scan over", false,
         [](TaskRunner& runner) {
             runner.start(ScanTask{5, "/quick", "*"});
         }},
        {"handing a save over", false,
         [](TaskRunner& runner) { runner.start(SaveConfigTask{AppConfig{}}); }},
        {"handing a deletion over", false,
         [](TaskRunner& runner) { runner.start(DeleteFileTask{entry("/none")}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run_out = [&c] {
            TaskOperations operations = system_operations();
            operations.walk = [&c](const std::string& root, const std::string&, std::stop_token,
                                   ScanProgress&) -> Result<FileList> {
                if (c.walk_runs_out) {
                    throw std::bad_alloc();
                }
                return std::vector<FileInfo>{FileInfo{root + "/found.txt", 1, false, 0}};
            };
            operations.save = [](const AppConfig&) -> Result<void> { return {}; };
            operations.remove = [](EntryPath removed) -> Result<EntryPath> { return removed; };
            Inbox inbox;
            TaskRunner runner(
                [&c, deliver = inbox.deliver()](Message message) {
                    if (!c.walk_runs_out) {
                        throw std::bad_alloc();
                    }
                    deliver(std::move(message));
                },
                std::move(operations));
            c.start(runner);
            std::this_thread::sleep_for(testing::wait_deadline);
        };
        EXPECT_DEATH_IF_SUPPORTED(run_out(), "");
    }
}

TEST(TaskRunnerTest, SavesInQuickSuccessionEndWithTheLastOneInTheFile) {
    TempTree config;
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
    EXPECT_EQ(load_config().scan_filter, "*.f" + std::to_string(saves - 1));
}

// Large settings of different lengths saved in a row: written at the same time, they would leave
// a mix in the file, or the tail of a longer text after a shorter one.
TEST(TaskRunnerTest, SavesOfLargeSettingsInARowEndWithTheWholeLastText) {
    TempTree config;
    const testing::ScopedUserFolders folders(config.root(), config.at("home"));
    if (!folders.redirected()) {
        GTEST_SKIP() << testing::not_redirected_reason;
    }
    constexpr std::size_t saves = 4;
    std::vector<AppConfig> settings(saves);
    for (std::size_t index = 0; index < saves; ++index) {
        settings[index].scan_filter =
            std::string((256 + 64 * (saves - index)) * 1024, static_cast<char>('a' + index));
    }
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        Inbox inbox;
        TaskRunner runner(inbox.deliver());
        for (const AppConfig& each : settings) {
            runner.start(SaveConfigTask{each});
        }
        const auto messages = inbox.wait_for(saves);
        ASSERT_EQ(messages.size(), saves);
        for (const Message& m : messages) {
            EXPECT_TRUE(std::get<ConfigSaved>(m).result.ok())
                << std::get<ConfigSaved>(m).result.error();
        }
        EXPECT_TRUE(load_config() == settings.back()) << "the file holds a mix of several saves";
    }
}

// Save pressed a few times just before the window closes: closing waits until the file holds
// the last settings.
TEST(TaskRunnerTest, ClosingWritesTheNewestSaveAskedForBefore) {
    TempTree tree;
    const testing::ScopedUserFolders folders(tree.root(), tree.at("home"));
    if (!folders.redirected()) {
        GTEST_SKIP() << testing::not_redirected_reason;
    }
    Inbox inbox;
    {
        TaskRunner runner(inbox.deliver());
        for (const char* filter : {"*.aaa", "*.bbb", "*.ccc"}) {
            AppConfig settings;
            settings.scan_filter = filter;
            runner.start(SaveConfigTask{settings});
        }
    }

    EXPECT_EQ(load_config().scan_filter, "*.ccc");
}

// Stands in for a call into the system on a mount that stopped answering: the first call whose
// argument is `stuck` blocks until `release` opens (or the test's deadline passes), every other
// call answers at once. Counts the calls made for `stuck`.
class StuckCall {
public:
    explicit StuckCall(std::string stuck) : stuck_(std::move(stuck)) {}
    StuckCall(const StuckCall&) = delete;
    StuckCall& operator=(const StuckCall&) = delete;
    // A worker thread may outlive its runner; it must not outlive what its call refers to.
    ~StuckCall() {
        if (handed_out_) {
            gone.wait();
        }
    }

    // Call once: the call hands its argument to `answer`.
    template <class Argument, class Answer>
    std::function<std::invoke_result_t<Answer, Argument>(Argument)> call(Answer answer) {
        handed_out_ = true;
        auto farewell = std::make_shared<Farewell>(gone);
        return [this, farewell, answer](Argument argument) {
            if (name_of(argument) == stuck_) {
                if (calls_for_stuck.fetch_add(1) == 0) {
                    started.open();
                    release.wait();
                    returned.open();
                }
            }
            return answer(std::move(argument));
        };
    }

    Gate started;
    Gate release;
    Gate returned;
    Gate gone; // every copy of the call is gone: no thread will make it any more
    std::atomic<int> calls_for_stuck{0};

private:
    struct Farewell {
        explicit Farewell(Gate& opened) : gate(opened) {}
        ~Farewell() { gate.open(); }
        Gate& gate;
    };
    static std::string name_of(const EntryPath& entry) { return entry.text; }
    static std::string name_of(const AppConfig& config) { return config.scan_filter; }
    static std::string name_of(const std::string& root) { return root; }

    std::string stuck_;
    bool handed_out_ = false;
};

TaskOperations removing_with(StuckCall& stuck) {
    TaskOperations operations = system_operations();
    operations.remove =
        stuck.call<EntryPath>([](EntryPath removed) -> Result<EntryPath> { return removed; });
    return operations;
}

TEST(TaskRunnerTest, AStuckRemovalHoldsUpNoOtherFile) {
    StuckCall stuck("/hung/a.txt");
    Inbox inbox;
    TaskRunner runner(inbox.deliver(), removing_with(stuck));

    runner.start(DeleteFileTask{entry("/hung/a.txt")});
    ASSERT_TRUE(stuck.started.wait());
    runner.start(DeleteFileTask{entry("/local/b.txt")});

    auto messages = inbox.wait_for(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(debug_text(messages[0]), debug_text(FileDeleted{entry("/local/b.txt")}));
    EXPECT_FALSE(stuck.returned.is_open());

    stuck.release.open();
    messages = inbox.wait_for(2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(debug_text(messages[1]), debug_text(FileDeleted{entry("/hung/a.txt")}));
}

// Yes pressed twice on the row of a file on a hung mount, then the window closes: closing waits
// for neither removal, and the second one, which had not begun, never does, even once the
// mount answers again.
TEST(TaskRunnerTest, ClosingWaitsForNoStuckRemovalAndStartsNoneThatHadNotBegun) {
    StuckCall stuck("/hung/a.txt");
    Inbox inbox;
    {
        TaskRunner runner(inbox.deliver(), removing_with(stuck));
        runner.start(DeleteFileTask{entry("/hung/a.txt")});
        ASSERT_TRUE(stuck.started.wait());
        runner.start(DeleteFileTask{entry("/hung/a.txt")});
    }
    EXPECT_FALSE(stuck.returned.is_open()) << "closing waited for the stuck removal";

    stuck.release.open();
    ASSERT_TRUE(stuck.gone.wait());
    EXPECT_EQ(stuck.calls_for_stuck.load(), 1);
    EXPECT_EQ(inbox.size(), 0u);
}

// The settings folder is on a mount that stopped answering while a save was being written:
// closing gives it a short while, then neither waits for it nor writes the newer save after it.
TEST(TaskRunnerTest, ClosingGivesAStuckSaveOnlyAShortWhile) {
    StuckCall stuck("*.first");
    std::atomic<int> other_saves{0};
    TaskOperations operations = system_operations();
    operations.save = stuck.call<AppConfig>([&](const AppConfig& config) -> Result<void> {
        if (config.scan_filter != "*.first") {
            other_saves += 1;
        }
        return {};
    });
    Inbox inbox;
    {
        TaskRunner runner(inbox.deliver(), std::move(operations));
        for (const char* filter : {"*.first", "*.second", "*.third"}) {
            AppConfig settings;
            settings.scan_filter = filter;
            runner.start(SaveConfigTask{settings});
        }
        ASSERT_TRUE(stuck.started.wait());
    }
    EXPECT_FALSE(stuck.returned.is_open()) << "closing waited for the stuck save";

    stuck.release.open();
    ASSERT_TRUE(stuck.gone.wait());
    EXPECT_EQ(other_saves.load(), 0);
    EXPECT_EQ(inbox.size(), 0u);
}

// The folder check of Start Scan answers at once when the file system does, and otherwise
// later, as a message like any task's.
TEST(TaskRunnerTest, AFolderCheckAnswersAtOnceOrLater) {
    TempTree tree;
    tree.file("plain.txt");
    const struct {
        std::string name;
        std::string root;
        std::optional<std::string> error;
    } cases[] = {
        {"a folder", tree.root_text(), std::nullopt},
        {"a file", tree.text("plain.txt"), "Error: Path is not a directory!"},
        {"nothing", tree.text("none"), "Error: Path does not exist!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Message expected = RootChecked{3, c.root, c.error};
        for (const bool hung : {false, true}) {
            SCOPED_TRACE(hung ? "on a hung mount" : "answering");
            StuckCall stuck(hung ? c.root : std::string("/elsewhere"));
            TaskOperations operations = system_operations();
            operations.check_root = stuck.call<std::string>(system_operations().check_root);
            Inbox inbox;
            TaskRunner runner(inbox.deliver(), std::move(operations));

            const auto patience = hung ? std::chrono::milliseconds(1) : testing::wait_deadline;
            std::optional<Message> at_once = runner.check(RootCheckTask{3, c.root}, patience);

            if (!hung) {
                ASSERT_TRUE(at_once.has_value());
                EXPECT_EQ(debug_text(*at_once), debug_text(expected));
                continue;
            }
            EXPECT_FALSE(at_once.has_value());
            ASSERT_TRUE(stuck.started.wait());
            stuck.release.open();
            const auto messages = inbox.wait_for(1);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(debug_text(messages[0]), debug_text(expected));
        }
    }
}

TEST(TaskRunnerTest, DeletingTheSameFileTwiceSucceedsOnceThenReportsTheSystemError) {
    TempTree tree;
    const std::string path = tree.file("doomed.txt", "x").string();
    Inbox inbox;
    TaskRunner runner(inbox.deliver());

    const EntryPath doomed{path, platform::system_path_from_text(path)};
    runner.start(DeleteFileTask{doomed});
    runner.start(DeleteFileTask{doomed});

    auto messages = inbox.wait_for(2);
    ASSERT_EQ(messages.size(), 2u);
    const auto& first = std::get<FileDeleted>(messages[0]).result;
    const auto& second = std::get<FileDeleted>(messages[1]).result;
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.value(), doomed);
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
