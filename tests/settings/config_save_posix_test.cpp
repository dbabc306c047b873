// Saving keeps what a plain write into the settings file would keep: its permissions, owner,
// group and other names, and the refusals a plain write would meet. POSIX only: the cases that
// depend on permissions run as an unprivileged user in a child process, since the tests run as
// root and permission bits stop no process of root.

#include "platform/platform.h"
#include "platform/save_system_calls_posix.h"
#include "platform/temporary_name.h"
#include "runtime/task_runner.h"
#include "settings/config_file.h"
#include "settings/config_text.h"
#include "support/file_times.h"
#include "support/temp_tree.h"
#include "support/unprivileged_posix.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <sched.h>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vantory {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScopedEnv;
using testing::TempTree;
using testing::UserIds;

AppConfig config_with_filter(std::string filter) {
    AppConfig config;
    config.scan_filter = std::move(filter);
    return config;
}

const AppConfig old_config = config_with_filter("*.old");
const AppConfig new_config = config_with_filter("*.new");

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

struct stat status_of(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}

void give(const fs::path& path, uid_t user, gid_t group) {
    ASSERT_EQ(lchown(path.c_str(), user, group), 0) << path;
}

void set_mode(const fs::path& path, mode_t mode) {
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// Puts `calls` in place of the system's own for as long as it lives.
class ScopedSaveCalls {
public:
    explicit ScopedSaveCalls(platform::SaveSystemCalls calls)
        : previous_(std::exchange(platform::save_system_calls(), calls)) {}
    ~ScopedSaveCalls() { platform::save_system_calls() = previous_; }
    ScopedSaveCalls(const ScopedSaveCalls&) = delete;
    ScopedSaveCalls& operator=(const ScopedSaveCalls&) = delete;

private:
    platform::SaveSystemCalls previous_;
};

// The error text of a save made as the unprivileged user; empty when it succeeded.
std::optional<std::string> save_as_unprivileged_user(const AppConfig& config) {
    return testing::run_unprivileged([&config] {
        const Result<void> saved = save_config(config);
        return saved.ok() ? std::string() : saved.error();
    });
}

// The roaming folder is a fresh temp tree, open to the unprivileged user, with a settings file
// written by a first save.
class SettingsSave : public ::testing::Test {
protected:
    void SetUp() override {
        set_mode(tree.root(), 0755);
        const Result<void> saved = save_config(old_config);
        ASSERT_TRUE(saved.ok()) << saved.error();
    }

    fs::path folder() const { return tree.at("vantory"); }
    fs::path settings() const { return tree.at("vantory/settings.json"); }

    TempTree tree;
    ScopedEnv config_home{"XDG_CONFIG_HOME", tree.root_text()};
    ScopedEnv home{"HOME", tree.at("home").string()};
};

// The set-user-id, set-group-id and sticky bits too: the new file is given them after its text,
// since a write by a process without CAP_FSETID clears the first two.
TEST_F(SettingsSave, KeepsThePermissionBitsOfTheFile) {
    for (const mode_t mode : std::initializer_list<mode_t>{0600, 0640, 0660, 0604, 0664, 04644,
                                                           02664, 01644, 06755, 07777}) {
        SCOPED_TRACE(mode);
        set_mode(settings(), mode);

        const Result<void> saved = save_config(new_config);

        ASSERT_TRUE(saved.ok()) << saved.error();
        EXPECT_EQ(status_of(settings()).st_mode & 07777, mode);
        EXPECT_EQ(read_file(settings()), config_to_text(new_config));
        set_mode(settings(), 0644);
        ASSERT_TRUE(save_config(old_config).ok());
    }
}

TEST_F(SettingsSave, KeepsTheOwnerAndGroupOfTheFile) {
    if (!testing::running_as_root()) {
        GTEST_SKIP() << "handing the file to another user needs root";
    }
    const std::optional<UserIds> other = testing::unprivileged_user();
    ASSERT_TRUE(other.has_value()) << "no user \"nobody\"";
    give(settings(), other->user, other->group);

    const Result<void> saved = save_config(new_config);

    ASSERT_TRUE(saved.ok()) << saved.error();
    const struct stat status = status_of(settings());
    EXPECT_EQ(status.st_uid, other->user);
    EXPECT_EQ(status.st_gid, other->group);
    EXPECT_EQ(read_file(settings()), config_to_text(new_config));
}

struct PermissionCase {
    std::string label;
    bool needs_root; // to hand files to another user
    // Sets up the folder and the file; `user` is the one that saves.
    std::function<void(const fs::path& folder, const fs::path& file, const UserIds& user)> arrange;
};

TEST_F(SettingsSave, AFileTheUserMayNotWriteIsReportedAndLeftAsItWas) {
    const std::vector<PermissionCase> cases = {
        {"a read-only file", false,
         [](const fs::path& folder, const fs::path& file, const UserIds& user) {
             give(folder, user.user, user.group);
             give(file, user.user, user.group);
             set_mode(file, 0444);
         }},
        {"another user's file", true,
         [](const fs::path& folder, const fs::path& file, const UserIds& user) {
             give(folder, user.user, user.group);
             give(file, 0, 0);
             set_mode(file, 0644);
         }},
    };
    const std::optional<UserIds> user = testing::unprivileged_user();
    ASSERT_TRUE(user.has_value()) << "no user \"nobody\"";
    for (const PermissionCase& each : cases) {
        SCOPED_TRACE(each.label);
        if (each.needs_root && !testing::running_as_root()) {
            continue; // another user's file cannot be made without root
        }
        ASSERT_TRUE(save_config(old_config).ok());
        each.arrange(folder(), settings(), *user);
        const struct stat before = status_of(settings());

        const std::optional<std::string> error = save_as_unprivileged_user(new_config);

        ASSERT_TRUE(error.has_value()) << "the save as an unprivileged user did not run";
        EXPECT_EQ(*error, "Permission denied (os error 13)");
        const struct stat after = status_of(settings());
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(read_file(settings()), config_to_text(old_config));
        EXPECT_EQ(names_in(folder()), std::set<std::string>{"settings.json"});
        set_mode(settings(), 0644);
    }
}

TEST_F(SettingsSave, AWritableFileIsWrittenInPlaceWhereAReplacementWouldNotDo) {
    const std::vector<PermissionCase> cases = {
        {"in a folder the user may not write", false,
         [](const fs::path& folder, const fs::path& file, const UserIds& user) {
             give(file, user.user, user.group);
             set_mode(file, 0640);
             set_mode(folder, 0555);
         }},
        {"owned by someone the user cannot give a file to", true,
         [](const fs::path& folder, const fs::path& file, const UserIds& user) {
             give(folder, user.user, user.group);
             give(file, 0, 0);
             set_mode(file, 0666);
         }},
    };
    const std::optional<UserIds> user = testing::unprivileged_user();
    ASSERT_TRUE(user.has_value()) << "no user \"nobody\"";
    for (const PermissionCase& each : cases) {
        SCOPED_TRACE(each.label);
        if (each.needs_root && !testing::running_as_root()) {
            continue; // another user's file cannot be made without root
        }
        set_mode(folder(), 0755);
        if (testing::running_as_root()) {
            give(folder(), 0, 0);
        }
        ASSERT_TRUE(save_config(old_config).ok());
        each.arrange(folder(), settings(), *user);
        const struct stat before = status_of(settings());

        const std::optional<std::string> error = save_as_unprivileged_user(new_config);

        ASSERT_TRUE(error.has_value()) << "the save as an unprivileged user did not run";
        EXPECT_EQ(*error, "");
        const struct stat after = status_of(settings());
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(read_file(settings()), config_to_text(new_config));
        set_mode(folder(), 0755);
        EXPECT_EQ(names_in(folder()), std::set<std::string>{"settings.json"});
    }
}

TEST_F(SettingsSave, AFileWithOtherNamesKeepsThem) {
    const fs::path other_name = tree.at("backup-of-settings.json");
    fs::create_hard_link(settings(), other_name);
    const ino_t inode = status_of(settings()).st_ino;

    const Result<void> saved = save_config(new_config);

    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(status_of(settings()).st_ino, inode);
    EXPECT_EQ(fs::hard_link_count(settings()), 2u);
    EXPECT_EQ(read_file(other_name), config_to_text(new_config));
    EXPECT_EQ(names_in(folder()), std::set<std::string>{"settings.json"});
}

TEST_F(SettingsSave, ALinkLoopIsReportedAndLeftAsItWas) {
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>
        cases = {
            {"a link to itself", {{"settings.json", "settings.json"}}},
            {"two links to each other",
             {{"settings.json", "other.json"}, {"other.json", "settings.json"}}},
        };
    for (const auto& [label, links] : cases) {
        SCOPED_TRACE(label);
        fs::remove_all(folder());
        fs::create_directory(folder());
        for (const auto& [link, target] : links) {
            fs::create_symlink(target, folder() / link);
        }

        const Result<void> saved = save_config(new_config);

        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error(), "Too many levels of symbolic links (os error 40)");
        for (const auto& [link, target] : links) {
            EXPECT_TRUE(fs::is_symlink(folder() / link)) << link;
            EXPECT_EQ(fs::read_symlink(folder() / link), target) << link;
        }
        EXPECT_EQ(names_in(folder()).size(), links.size());
    }
}

// The name the last save renamed from, seen through the rename below.
std::string renamed_from;

int recording_rename(const char* from, const char* to) {
    renamed_from = fs::path(from).filename().string();
    return ::rename(from, to);
}

// Instances in PID namespaces of their own (sandboxed packages) all run as process 1; were the
// temporary name made of the process id, two of them saving at once would share it.
TEST_F(SettingsSave, InstancesWithTheSameProcessIdPickDifferentTemporaryNames) {
    const auto temporary_name_as_process_1 = [] {
        return testing::run_in_child([] {
            if (unshare(CLONE_NEWPID) != 0) {
                return std::string("no PID namespace: ") + std::strerror(errno);
            }
            return testing::run_in_child([] {
                       const ScopedSaveCalls recording({::fsync, recording_rename});
                       if (getpid() != 1) {
                           return std::string("not process 1");
                       }
                       const Result<void> saved = save_config(new_config);
                       return saved.ok() ? renamed_from : "failed: " + saved.error();
                   })
                .value_or("the save did not end normally");
        });
    };

    const std::optional<std::string> first = temporary_name_as_process_1();
    const std::optional<std::string> second = temporary_name_as_process_1();

    ASSERT_TRUE(first.has_value() && second.has_value());
    if (first->starts_with("no PID namespace")) {
        GTEST_SKIP() << *first;
    }
    EXPECT_TRUE(first->starts_with(".settings.json.")) << *first;
    EXPECT_TRUE(second->starts_with(".settings.json.")) << *second;
    EXPECT_NE(*first, *second);
}

TEST_F(SettingsSave, AFailingFlushIsReported) {
    const std::string failure = platform::error_text(EIO);
    const ScopedSaveCalls failing({[](int) {
                                       errno = EIO;
                                       return -1;
                                   },
                                   ::rename});
    const struct stat before = status_of(settings());

    const Result<void> saved = save_config(new_config);

    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), failure);
    // Replaced by a rename, the old file is never touched.
    EXPECT_EQ(status_of(settings()).st_ino, before.st_ino);
    EXPECT_EQ(read_file(settings()), config_to_text(old_config));
    EXPECT_EQ(names_in(folder()), std::set<std::string>{"settings.json"});

    // Written in place (the file has a second name), the failure is reported all the same.
    fs::create_hard_link(settings(), tree.at("second-name.json"));
    const Result<void> in_place = save_config(new_config);
    ASSERT_FALSE(in_place.ok());
    EXPECT_EQ(in_place.error(), failure);
}

// A bind-mounted settings file cannot be renamed over (EBUSY), and some file systems refuse a
// rename across mounts (EXDEV); a plain write works in both, and so does the save. The system's
// answer is put in here; a real bind mount follows below where the system allows one.
TEST_F(SettingsSave, ARenameRefusedWhereAWriteWorksFallsBackToWritingInPlace) {
    const struct {
        const char* label;
        int (*rename)(const char*, const char*);
    } cases[] = {
        {"EBUSY",
         [](const char*, const char*) {
             errno = EBUSY;
             return -1;
         }},
        {"EXDEV",
         [](const char*, const char*) {
             errno = EXDEV;
             return -1;
         }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        ASSERT_TRUE(save_config(old_config).ok());
        const ino_t inode = status_of(settings()).st_ino;
        const ScopedSaveCalls refusing({::fsync, each.rename});

        const Result<void> saved = save_config(new_config);

        ASSERT_TRUE(saved.ok()) << saved.error();
        EXPECT_EQ(status_of(settings()).st_ino, inode);
        EXPECT_EQ(read_file(settings()), config_to_text(new_config));
        EXPECT_EQ(names_in(folder()), std::set<std::string>{"settings.json"});
    }
    // Any other refusal still fails the save, and leaves the old file.
    ASSERT_TRUE(save_config(old_config).ok());
    const ScopedSaveCalls refusing({::fsync, [](const char*, const char*) {
                                        errno = EACCES;
                                        return -1;
                                    }});
    const Result<void> saved = save_config(new_config);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), platform::error_text(EACCES));
    EXPECT_EQ(read_file(settings()), config_to_text(old_config));
    EXPECT_EQ(names_in(folder()), std::set<std::string>{"settings.json"});
}

// A settings file bind-mounted from elsewhere, as containers and sandboxed packages do, in a
// mount namespace of a child's own so that the mount ends with it.
TEST_F(SettingsSave, ABindMountedFileIsSavedThroughTheMount) {
    const fs::path source = tree.file("elsewhere/settings.json", config_to_text(old_config));
    const std::optional<std::string> answer = testing::run_in_child([&] {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(source.c_str(), settings().c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return std::string("no bind mount: ") + std::strerror(errno);
        }
        const Result<void> saved = save_config(new_config);
        return saved.ok() ? std::string() : saved.error();
    });

    ASSERT_TRUE(answer.has_value()) << "the save in a mount namespace did not end normally";
    if (answer->starts_with("no bind mount")) {
        GTEST_SKIP() << *answer;
    }
    EXPECT_EQ(*answer, "");
    EXPECT_EQ(read_file(source), config_to_text(new_config));
    EXPECT_EQ(read_file(settings()), config_to_text(old_config)) << "the file under the mount";
    EXPECT_EQ(names_in(folder()), std::set<std::string>{"settings.json"});
}

// The descriptor whose read lease the handler below gives up when a writer breaks it.
int leased = -1;

void give_up_lease(int) {
    fcntl(leased, F_SETLEASE, F_UNLCK);
}

// A file under a lease (network file systems, file servers) makes an opener for writing wait
// until the holder gives the lease up; a save must wait too, as a plain write does.
TEST_F(SettingsSave, AFileUnderALeaseIsSavedOnceTheLeaseIsGivenUp) {
    struct sigaction on_break {};
    on_break.sa_handler = give_up_lease;
    on_break.sa_flags = SA_RESTART;
    sigemptyset(&on_break.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGIO, &on_break, &previous), 0);
    leased = open(settings().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(leased, 0);
    if (fcntl(leased, F_SETLEASE, F_RDLCK) != 0) {
        const int code = errno;
        close(leased);
        sigaction(SIGIO, &previous, nullptr);
        GTEST_SKIP() << "no lease on this file system: " << std::strerror(code);
    }

    const Result<void> saved = save_config(new_config);

    const int lease_left = fcntl(leased, F_GETLEASE);
    close(leased);
    sigaction(SIGIO, &previous, nullptr);
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(lease_left, F_UNLCK);
    EXPECT_EQ(read_file(settings()), config_to_text(new_config));
}

// Whether the file system under `folder` has unnamed files (O_TMPFILE).
bool unnamed_files_work(const fs::path& folder) {
#ifdef O_TMPFILE
    const int descriptor = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return false;
    }
    close(descriptor);
    return true;
#else
    (void)folder;
    return false;
#endif
}

// Where the file system has unnamed files, the new text has no name until it is whole: a save
// ended while writing or flushing leaves nothing that a later save must clear away.
TEST_F(SettingsSave, ASaveEndedWhileFlushingLeavesOnlyTheOldFile) {
    if (!unnamed_files_work(folder())) {
        GTEST_SKIP() << "no unnamed files (O_TMPFILE) on this file system";
    }
    const std::optional<std::string> answer = testing::run_in_child([] {
        const ScopedSaveCalls ending({[](int) -> int { _exit(0); }, ::rename});
        save_config(new_config);
        return std::string("the save went on after its flush");
    });

    ASSERT_EQ(answer, std::optional<std::string>(""));
    EXPECT_EQ(read_file(settings()), config_to_text(old_config));
    EXPECT_EQ(names_in(folder()), std::set<std::string>{"settings.json"});
}

// A configuration whose text is exactly `size` bytes long, its filter made of `letter`.
AppConfig config_of_size(std::size_t size, char letter = 'f') {
    const std::size_t shortest = config_to_text(config_with_filter("")).size();
    return config_with_filter(std::string(size - shortest, letter));
}

// How many more calls of the step under test succeed before one fails; -1 when none is to fail.
// One call fails, the ones after it work again, as they would once the disk has room.
int calls_before_failure = -1;

bool this_call_fails() {
    if (calls_before_failure == 0) {
        calls_before_failure = -1;
        return true;
    }
    if (calls_before_failure > 0) {
        --calls_before_failure;
    }
    return false;
}

// The reservation a save makes when nothing is put in its place.
const auto system_reserve = platform::SaveSystemCalls{}.reserve;

int reserve_then_fail(int descriptor, off_t offset, off_t length) {
    return this_call_fails() ? ENOSPC : system_reserve(descriptor, offset, length);
}

int no_reservations(int, off_t, off_t) {
    return EOPNOTSUPP;
}

// Writes half of what it is given each time, as a disk filling up does, until the failing call.
ssize_t write_half_then_fail(int descriptor, const void* bytes, size_t size, off_t offset) {
    if (this_call_fails()) {
        errno = ENOSPC;
        return -1;
    }
    return ::pwrite(descriptor, bytes, std::max<size_t>(1, size / 2), offset);
}

int flush_then_fail(int descriptor) {
    if (this_call_fails()) {
        errno = EIO;
        return -1;
    }
    return ::fsync(descriptor);
}

int cut_then_fail(int descriptor, off_t length) {
    if (this_call_fails()) {
        errno = EIO;
        return -1;
    }
    return ::ftruncate(descriptor, length);
}

// A file with a second name is written in place; whichever step of that write fails, the file
// ends holding its old text whole, and the failure is reported.
TEST_F(SettingsSave, AWriteInPlaceThatFailsAtAnyStepLeavesTheOldText) {
    const struct {
        const char* step;
        platform::SaveSystemCalls calls;
        int successful_calls; // of the failing step, before it fails
        int error;            // 0: the save succeeds
    } steps[] = {
        {"the room reservation", {.reserve = reserve_then_fail}, 0, ENOSPC},
        {"the write, half way", {.write_at = write_half_then_fail}, 1, ENOSPC},
        {"the flush of the text", {.flush = flush_then_fail}, 0, EIO},
        {"the cut to the new length", {.resize = cut_then_fail}, 0, EIO},
        {"the flush of the new length", {.flush = flush_then_fail}, 1, EIO},
        {"the write, on a file system without reservations",
         {.reserve = no_reservations, .write_at = write_half_then_fail},
         1,
         ENOSPC},
        {"nothing, on a file system without reservations", {.reserve = no_reservations}, -1, 0},
    };
    const struct {
        const char* label;
        AppConfig old_text;
        AppConfig new_text;
    } sizes[] = {
        {"a longer new text", config_of_size(3000, 'o'), config_of_size(5000, 'n')},
        {"a shorter new text", config_of_size(5000, 'o'), config_of_size(3000, 'n')},
    };
    const fs::path second_name = tree.at("second-name.json");
    fs::create_hard_link(settings(), second_name);
    const ino_t inode = status_of(settings()).st_ino;
    for (const auto& step : steps) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(step.step) + ", " + size.label);
            ASSERT_TRUE(save_config(size.old_text).ok());
            calls_before_failure = step.successful_calls;
            Result<void> saved;
            {
                const ScopedSaveCalls failing(step.calls);
                saved = save_config(size.new_text);
            }
            calls_before_failure = -1;

            const std::string expected =
                config_to_text(step.error == 0 ? size.new_text : size.old_text);
            if (step.error == 0) {
                EXPECT_TRUE(saved.ok()) << saved.error();
            } else if (saved.ok()) {
                ADD_FAILURE() << "the save succeeded";
            } else {
                EXPECT_EQ(saved.error(), platform::error_text(step.error));
            }
            EXPECT_EQ(read_file(settings()), expected);
            EXPECT_EQ(read_file(second_name), expected);
            EXPECT_EQ(status_of(settings()).st_ino, inode);
            EXPECT_EQ(names_in(folder()), std::set<std::string>{"settings.json"});
        }
    }
}

// Without a way to read the old text there is nothing to put back after a failure, so the save
// is refused before anything is written.
TEST_F(SettingsSave, AFileThatCannotBeReadIsNotWrittenInPlace) {
    const std::optional<UserIds> user = testing::unprivileged_user();
    ASSERT_TRUE(user.has_value()) << "no user \"nobody\"";
    give(settings(), user->user, user->group);
    set_mode(settings(), 0200);
    set_mode(folder(), 0555); // no replacement can be made beside it

    const std::optional<std::string> error = save_as_unprivileged_user(new_config);

    set_mode(folder(), 0755);
    ASSERT_TRUE(error.has_value()) << "the save as an unprivileged user did not run";
    EXPECT_EQ(*error, "Cannot read the file to keep its old text while writing it in place: " +
                          platform::error_text(EACCES));
    EXPECT_EQ(status_of(settings()).st_mode & 07777, 0200u);
    EXPECT_EQ(read_file(settings()), config_to_text(old_config));
    EXPECT_EQ(names_in(folder()), std::set<std::string>{"settings.json"});
}

// A settings file bind-mounted from a nearly full file system, saved with a text that needs one
// more block than the old one: the save fails and the old text stays whole; a text that fits in
// the blocks the file has is still saved. A small file system of the child's own, in a mount
// namespace of its own, so that both end with it.
// Fills the file system under `folder` to its last block.
void fill(const fs::path& folder) {
    std::FILE* filler = std::fopen((folder / "filler").c_str(), "wb");
    const std::string block(4096, 'x');
    while (filler != nullptr &&
           std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    if (filler != nullptr) {
        std::fclose(filler);
    }
}

TEST_F(SettingsSave, ABindMountedFileOnAFullFileSystemKeepsItsOldText) {
    const fs::path small_disk = tree.at("small-disk");
    fs::create_directory(small_disk);
    const AppConfig one_block = config_of_size(4076, 'o');
    const AppConfig two_blocks = config_of_size(4200, 'n');
    const AppConfig fits = config_of_size(4000, 'n');
    const std::optional<std::string> answer = testing::run_in_child([&] {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", small_disk.c_str(), "tmpfs", 0, "size=16k") != 0) {
            return std::string("no small file system: ") + std::strerror(errno);
        }
        const fs::path source = small_disk / "settings.json";
        const std::string old_text = config_to_text(one_block);
        std::FILE* file = std::fopen(source.c_str(), "wb");
        const bool written = file != nullptr && std::fwrite(old_text.data(), 1, old_text.size(),
                                                            file) == old_text.size();
        if (file == nullptr || std::fclose(file) != 0 || !written) {
            return std::string("the old text could not be written");
        }
        fill(small_disk);
        if (mount(source.c_str(), settings().c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return std::string("no bind mount: ") + std::strerror(errno);
        }
        const Result<void> too_long = save_config(two_blocks);
        const std::string after_too_long = read_file(source);
        const Result<void> fitting = save_config(fits);
        return (too_long.ok() ? std::string("saved") : too_long.error()) + '\n' +
               (after_too_long == old_text ? "old text" : "not the old text") + '\n' +
               (fitting.ok() ? std::string("saved") : fitting.error()) + '\n' +
               (read_file(source) == config_to_text(fits) ? "fitting text"
                                                          : "not the fitting text");
    });

    ASSERT_TRUE(answer.has_value()) << "the save on a small file system did not end normally";
    if (answer->starts_with("no ")) {
        GTEST_SKIP() << *answer;
    }
    EXPECT_EQ(*answer, platform::error_text(ENOSPC) + "\nold text\nsaved\nfitting text");
}

// How many more calls into the system the save below makes before it stops for good, as a save
// on a file system that stopped answering does; then `stopped` is set.
std::atomic<int> calls_before_stopping{-1};
std::atomic<bool> stopped{false};

void stop_after_this_call() {
    if (calls_before_stopping.fetch_sub(1) == 1) {
        stopped = true;
        for (;;) {
            pause();
        }
    }
}

int reserve_then_stop(int descriptor, off_t offset, off_t length) {
    const int answer = system_reserve(descriptor, offset, length);
    stop_after_this_call();
    return answer;
}

ssize_t write_then_stop(int descriptor, const void* bytes, size_t size, off_t offset) {
    const ssize_t written = ::pwrite(descriptor, bytes, size, offset);
    stop_after_this_call();
    return written;
}

int flush_then_stop(int descriptor) {
    const int answer = ::fsync(descriptor);
    stop_after_this_call();
    return answer;
}

int cut_then_stop(int descriptor, off_t length) {
    const int answer = ::ftruncate(descriptor, length);
    stop_after_this_call();
    return answer;
}

// Save pressed, then Exit while the settings file (one with a second name, so written in place)
// is between two steps of its write: Exit gives the save its while and ends the process. Each
// step in turn, in a process of its own, all at once.
TEST_F(SettingsSave, ExitBetweenTheStepsOfAWriteInPlaceLeavesTheOldSettingsOrTheNew) {
    const struct {
        const char* label;
        AppConfig old_settings;
        AppConfig new_settings;
    } sizes[] = {
        {"a shorter new text", config_of_size(3000, 'o'), config_of_size(2000, 'n')},
        {"a longer new text", config_of_size(2000, 'o'), config_of_size(3000, 'n')},
    };
    // The write in place makes five calls: reserve, write, flush, cut, flush.
    constexpr int steps = 5;
    struct Ended {
        std::string label;
        fs::path file;
        pid_t child;
        std::optional<AppConfig> old_settings, new_settings;
    };
    std::vector<Ended> ended;
    for (const auto& size : sizes) {
        for (int step = 1; step <= steps; ++step) {
            const std::string instance = "instance-" + std::to_string(ended.size());
            const fs::path file = tree.at(instance + "/vantory/settings.json");
            {
                const ScopedEnv own_home{"XDG_CONFIG_HOME", tree.at(instance).string()};
                ASSERT_TRUE(save_config(size.old_settings).ok());
            }
            fs::create_hard_link(file, tree.at(instance + "/second-name.json"));
            const pid_t child = fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                const ScopedEnv own_home{"XDG_CONFIG_HOME", tree.at(instance).string()};
                calls_before_stopping = step;
                const ScopedSaveCalls stopping(
                    {flush_then_stop, ::rename, reserve_then_stop, write_then_stop, cut_then_stop});
                {
                    TaskRunner runner([](const Message&) {});
                    runner.start(SaveConfigTask{size.new_settings});
                    while (!stopped) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                    // The runner goes as the window does on Exit: it gives the save its while.
                }
                _exit(0);
            }
            ended.push_back(
                {std::string(size.label) + ", stopped after call " + std::to_string(step), file,
                 child, size.old_settings, size.new_settings});
        }
    }
    for (const Ended& each : ended) {
        SCOPED_TRACE(each.label);
        int status = 0;
        ASSERT_EQ(waitpid(each.child, &status, 0), each.child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const std::optional<AppConfig> read_back = config_from_text(read_file(each.file));
        EXPECT_TRUE(read_back == each.old_settings || read_back == each.new_settings)
            << "the file held " << read_file(each.file).size() << " bytes that read as neither";
    }
}

// The settings folder on a file system with no block free, as when the disk is full: no new file
// can be written beside the old one, but a text that fits in the old file's blocks is saved in
// place, and one that does not is refused with the old text kept. A small file system of the
// child's own, in a mount namespace of its own, so that both end with it.
TEST_F(SettingsSave, OnAFullFileSystemATextThatFitsInTheOldFilesRoomIsSaved) {
    if (!testing::running_as_root()) {
        GTEST_SKIP() << "mounting a small file system needs root";
    }
    const fs::path small_disk = tree.at("small-disk");
    fs::create_directory(small_disk);
    const AppConfig old_settings = config_of_size(2000, 'o');
    const struct {
        const char* label;
        AppConfig settings;
        bool fits;
    } saves[] = {
        {"a text needing another block", config_of_size(6000, 't'), false},
        {"a longer text in the old file's block", config_of_size(4000, 'l'), true},
        {"a shorter text", config_of_size(1000, 's'), true},
    };
    const std::optional<std::string> answer = testing::run_in_child([&] {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", small_disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
            return std::string("no small file system: ") + std::strerror(errno);
        }
        const ScopedEnv on_small_disk{"XDG_CONFIG_HOME", small_disk.string()};
        const fs::path file = small_disk / "vantory/settings.json";
        if (!save_config(old_settings).ok()) {
            return std::string("the old settings could not be saved");
        }
        fill(small_disk);
        std::string seen;
        std::string expected_text = config_to_text(old_settings);
        for (const auto& save : saves) {
            const Result<void> saved = save_config(save.settings);
            if (save.fits) {
                expected_text = config_to_text(save.settings);
            }
            seen += std::string(save.label) + ": " + (saved.ok() ? "saved" : saved.error()) +
                    (read_file(file) == expected_text ? "" : ", the file holds another text") +
                    (names_in(file.parent_path()) == std::set<std::string>{"settings.json"}
                         ? ""
                         : ", other files beside it") +
                    "\n";
        }
        return seen;
    });

    ASSERT_TRUE(answer.has_value()) << "the saves on a small file system did not end normally";
    if (answer->starts_with("no ")) {
        GTEST_SKIP() << *answer;
    }
    EXPECT_EQ(*answer, "a text needing another block: " + platform::error_text(ENOSPC) +
                           "\n"
                           "a longer text in the old file's block: saved\n"
                           "a shorter text: saved\n");
}

} // namespace
} // namespace vantory
