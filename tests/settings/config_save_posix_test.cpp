// Saving keeps what a plain write into the settings file would keep: its permissions, owner,
// group and other names, and the refusals a plain write would meet. POSIX only: the cases that
// depend on permissions run as an unprivileged user in a child process, since the tests run as
// root and permission bits stop no process of root.

#include "platform/platform.h"
#include "platform/save_system_calls_posix.h"
#include "platform/temporary_name.h"
#include "settings/config_file.h"
#include "settings/config_text.h"
#include "support/file_times.h"
#include "support/temp_tree.h"
#include "support/unprivileged_posix.h"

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
#include <sched.h>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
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

TEST_F(SettingsSave, KeepsThePermissionBitsOfTheFile) {
    for (const mode_t mode : std::initializer_list<mode_t>{0600, 0640, 0660, 0604, 0664}) {
        SCOPED_TRACE(mode);
        set_mode(settings(), mode);

        const Result<void> saved = save_config(new_config);

        ASSERT_TRUE(saved.ok()) << saved.error();
        EXPECT_EQ(status_of(settings()).st_mode & 07777, mode);
        EXPECT_EQ(read_file(settings()), config_to_text(new_config));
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

} // namespace
} // namespace vantory
