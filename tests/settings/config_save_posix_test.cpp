// Saving keeps what a plain write into the settings file would keep: its permissions, owner,
// group and other names, and the refusals a plain write would meet. POSIX only: the cases that
// depend on permissions run as an unprivileged user in a child process, since the tests run as
// root and permission bits stop no process of root.

#include "settings/config_file.h"
#include "settings/config_text.h"
#include "support/temp_tree.h"
#include "support/unprivileged_posix.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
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

// The id of a process that has ended.
pid_t ended_process() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

TEST_F(SettingsSave, TemporaryFilesLeftByEndedSavesAreRemoved) {
    const std::string ended = std::to_string(ended_process());
    const std::string own = std::to_string(getpid());
    const std::vector<std::string> leftovers = {
        ".settings.json." + ended + ".0.tmp", ".settings.json." + ended + ".17.tmp",
        ".settings.json." + own + ".3.tmp", // this process saves one file at a time
    };
    const std::vector<std::string> kept = {
        ".settings.json.1.0.tmp", // process 1 is running: a save of its own may be in progress
        ".settings.json.tmp",
        ".settings.json." + ended + ".x.tmp",
        "settings.json." + ended + ".0.tmp",
        ".other.json." + ended + ".0.tmp",
        ".settings.json." + ended + ".0.tmp.bak",
    };
    for (const std::string& name : leftovers) {
        tree.file("vantory/" + name, "partial");
    }
    for (const std::string& name : kept) {
        tree.file("vantory/" + name, "not ours");
    }

    const Result<void> saved = save_config(new_config);

    ASSERT_TRUE(saved.ok()) << saved.error();
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert("settings.json");
    EXPECT_EQ(names_in(folder()), expected);
}

} // namespace
} // namespace vantory
