// The walk on several threads gives the serial walk's list under the limits real systems set:
// paths longer than the system's path limit, few file descriptors, threads that cannot start,
// and links into the file systems that describe processes and the kernel.

#include "scan/folder_read_ahead.h"
#include "scan/scanner.h"
#include "scan_test_support.h"
#include "support/temp_tree.h"
#include "support/unprivileged_posix.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantory {
namespace {

namespace fs = std::filesystem;
using testing::first_difference;
using testing::TempTree;

FileList walk(const std::string& root, const std::optional<WalkThreads>& threads) {
    Result<FileList> found = scan_directory_with(root, "*", threads);
    return found.ok() ? std::move(found.value()) : FileList{};
}

// Thread limits a walk is tried with: helpers up to these counts, reading busy or waiting.
const std::vector<WalkThreads> thread_limits = {
    {1, 1, {}}, {2, 7, {}}, {7, 7, {}}, {14, 14, {}}, {0, 7, {}}};

// The differences from the serial walk's list of the walk with each of thread_limits.
std::string differences_from_serial(const std::string& root) {
    const FileList serial = walk(root, std::nullopt);
    std::string found;
    for (const WalkThreads& threads : thread_limits) {
        const std::string difference = first_difference(serial, walk(root, threads));
        if (!difference.empty()) {
            found += std::to_string(threads.most_helpers) + " helpers: " + difference + "\n";
        }
    }
    return found;
}

// A folder made and filled through descriptors, so that no call names the whole path.
class DeepFolder {
public:
    explicit DeepFolder(int fd) : fd_(fd) {}
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;
    ~DeepFolder() { ::close(fd_); }
    bool is_open() const { return fd_ >= 0; }

    DeepFolder folder(const std::string& name) const {
        ::mkdirat(fd_, name.c_str(), 0755);
        return DeepFolder(::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    void file(const std::string& name, const std::string& content) const {
        const int file =
            ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(file, 0) << std::strerror(errno);
        ASSERT_EQ(::write(file, content.data(), content.size()),
                  static_cast<ssize_t>(content.size()));
        ::close(file);
    }
    // Removes everything below, through descriptors too: removal by path fails past the limit.
    void empty() const { empty_folder(fd_); }

private:
    static void empty_folder(int fd) {
        DIR* listing = ::fdopendir(::dup(fd));
        if (listing == nullptr) {
            return;
        }
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        ::closedir(listing);
        for (const std::string& name : names) {
            if (::unlinkat(fd, name.c_str(), 0) == 0) {
                continue;
            }
            const int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (child >= 0) {
                empty_folder(child);
                ::close(child);
            }
            ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        }
    }

    int fd_;
};

TEST(ScanUnderLimits, FoldersPastThePathLimitAreListedOnEveryWalk) {
    TempTree tree;
    // A root of about 3,990 bytes, and below it two folders with 250-byte names, each with a
    // subfolder of the same and two files in each: every path below the root is too long for
    // the system to take whole.
    std::string root = tree.root_text();
    const std::string step(200, 'r');
    while (root.size() + 1 + step.size() < 3'990) {
        root += "/" + step;
    }
    fs::create_directories(root);
    const DeepFolder top(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(top.is_open());
    for (const char letter : {'a', 'b'}) {
        const DeepFolder level_one = top.folder(std::string(250, letter));
        ASSERT_TRUE(level_one.is_open());
        level_one.file("one.txt", "12");
        level_one.file("two.txt", "345");
        const DeepFolder level_two = level_one.folder(std::string(250, 'c'));
        ASSERT_TRUE(level_two.is_open());
        level_two.file("three.txt", "6789");
        level_two.file("four.txt", "0");
    }
    ASSERT_GT(root.size() + 251 + 251, std::size_t{PATH_MAX});

    const FileList serial = walk(root, std::nullopt);
    EXPECT_EQ(serial.totals(), (ListTotals{8, 4, 20}));
    EXPECT_EQ(differences_from_serial(root), "");
    top.empty();
}

TEST(ScanUnderLimits, FewDescriptorsGiveTheSerialWalksList) {
    // 80 folders of 120 files in 8 folders, read with room for a dozen descriptors beside
    // those the process holds: helpers that take them all must not leave a folder unread.
    TempTree tree;
    for (int i = 0; i < 80; ++i) {
        testing::make_empty_files(tree.at("d" + std::to_string(i % 8) + "/e" + std::to_string(i)),
                                  120);
    }
    const std::string root = tree.root_text();
    const FileList serial = walk(root, std::nullopt);
    ASSERT_EQ(serial.size(), 8u + 80u * 121);
    // With descriptors to spare first; this also has the sanitizers learn the types they check
    // before the child has no descriptor left for the pipe they check memory with.
    ASSERT_EQ(differences_from_serial(root), "");

    const std::optional<std::string> outcome = testing::run_in_child([&] {
        // Descriptors are handed out lowest first, so the limit counts from the highest one
        // the process holds now.
        int highest = 0;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            highest = std::max(highest, std::stoi(entry.path().filename().string()));
        }
        const rlimit few{static_cast<rlim_t>(highest + 13), static_cast<rlim_t>(highest + 13)};
        if (::setrlimit(RLIMIT_NOFILE, &few) != 0) {
            return std::string("setrlimit failed");
        }
        // And the rest of the program holds all but four of those, as a window does.
        std::vector<int> held;
        for (int fd = ::dup(0); fd >= 0; fd = ::dup(0)) {
            held.push_back(fd);
        }
        for (int i = 0; i < 4 && !held.empty(); ++i) {
            ::close(held.back());
            held.pop_back();
        }
        std::string differences;
        for (int run = 0; run < 5; ++run) {
            differences += differences_from_serial(root);
        }
        return differences + "serial " + std::to_string(walk(root, std::nullopt).size());
    });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, "serial " + std::to_string(serial.size()));
}

TEST(ScanUnderLimits, HelpersThatCannotStartLeaveTheWalkToTheOthers) {
    TempTree tree;
    for (int i = 0; i < 30; ++i) {
        testing::make_empty_files(tree.at("d" + std::to_string(i % 5) + "/e" + std::to_string(i)),
                                  40);
    }
    const std::string root = tree.root_text();
    const FileList serial = walk(root, std::nullopt);
    ASSERT_EQ(serial.size(), 5u + 30u * 41);
    // None starts, the first few start and then none, every other one fails.
    for (const unsigned starts : {0u, 1u, 3u, 1000u}) {
        SCOPED_TRACE(starts);
        unsigned asked = 0;
        const WalkThreads threads{14, 14, [&](std::function<void()> body) {
                                      ++asked;
                                      if (asked > starts || (starts == 1000u && asked % 2 == 0)) {
                                          return false;
                                      }
                                      return scan_detail::start_detached_thread(std::move(body));
                                  }};
        EXPECT_EQ(first_difference(serial, walk(root, threads)), "");
        EXPECT_GE(asked, std::min(starts, 1u) + (starts == 0u ? 1u : 0u));
    }
}

TEST(ScanUnderLimits, FoldersOnKernelFileSystemsBelowTheRootAreRecordedNotListed) {
    TempTree tree;
    tree.file("plain/in.txt", "x");
    std::vector<std::string> links;
    for (const char* target : {"/proc", "/sys", "/proc/self", "/dev/pts"}) {
        if (fs::is_directory(target)) {
            const std::string name = std::string("to") + std::to_string(links.size());
            tree.link(name, target);
            links.push_back(tree.text(name));
        }
    }
    if (links.empty()) {
        GTEST_SKIP() << "no /proc or /sys here";
    }
    const std::string root = tree.root_text();
    const FileList serial = walk(root, std::nullopt);
    // plain, plain/in.txt and the links, and nothing below the links.
    EXPECT_EQ(serial.size(), 2 + links.size());
    for (const std::string& link : links) {
        EXPECT_TRUE(serial.find(link, platform::system_path_from_text(link)).has_value()) << link;
    }
    EXPECT_EQ(serial.unlisted_folders().kernel_file_system, links.size());
    EXPECT_EQ(differences_from_serial(root), "");
    for (const WalkThreads& threads : thread_limits) {
        EXPECT_EQ(walk(root, threads).unlisted_folders(), serial.unlisted_folders());
    }
}

TEST(ScanUnderLimits, ARootOnAKernelFileSystemIsListed) {
    const std::string root = "/sys/kernel/mm";
    const std::string below = root + "/transparent_hugepage/enabled";
    if (!fs::exists(below)) {
        GTEST_SKIP() << "no " << below << " here";
    }
    for (const std::optional<WalkThreads>& threads :
         {std::optional<WalkThreads>(), std::optional<WalkThreads>(thread_limits[1])}) {
        const FileList list = walk(root, threads);
        EXPECT_TRUE(list.find(below, platform::system_path_from_text(below)).has_value());
        EXPECT_EQ(list.unlisted_folders().kernel_file_system, 0u);
    }
}

} // namespace
} // namespace vantory
