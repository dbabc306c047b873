// The settings file where only POSIX systems behave this way: a roaming folder that does not
// exist yet (Windows reports none then), XDG_CONFIG_HOME and HOME, a file-size limit,
// permission bits, a killed process and a user without a password entry.

#include "config_file_fixture.h"
#include "platform/platform.h"
#include "platform/temporary_name.h"
#include "settings/config_file.h"
#include "settings/config_text.h"
#include "support/file_times.h"
#include "support/waiting.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vantory {
namespace {

namespace fs = std::filesystem;
using testing::config_with_filter;
using testing::names_in;
using testing::read_file;
using testing::ScopedEnv;
using ConfigFile = testing::SettingsFolderTest;

TEST_F(ConfigFile, MissingParentsOfTheRoamingFolderAreCreated) {
    ScopedEnv deeper{"XDG_CONFIG_HOME", tree.at("a/b/c").string()};
    const Result<fs::path> path = config_file_path_creating_folder();
    ASSERT_TRUE(path.ok()) << path.error();
    EXPECT_TRUE(fs::is_directory(tree.at("a/b/c/vantory")));
}

TEST_F(ConfigFile, FolderThatCannotBeCreatedIsReportedWithTheSystemText) {
    tree.file("blocker", "");
    ScopedEnv config_home_under_file{"XDG_CONFIG_HOME", tree.at("blocker/config").string()};
    const Result<fs::path> path = config_file_path_creating_folder();
    ASSERT_FALSE(path.ok());
    EXPECT_EQ(path.error(), "Not a directory (os error 20)");
    EXPECT_EQ(save_config(AppConfig{}).error(), "Not a directory (os error 20)");
    EXPECT_EQ(load_config(), AppConfig{});
}

TEST_F(ConfigFile, InvalidXdgConfigHomeFallsBackToDotConfigInHome) {
    const std::vector<std::optional<std::string>> settings_of_xdg = {
        std::nullopt, std::string(""), std::string("relative/config"), std::string("./config")};
    for (const std::optional<std::string>& xdg : settings_of_xdg) {
        SCOPED_TRACE(xdg.value_or("<unset>"));
        ScopedEnv config_home_setting{"XDG_CONFIG_HOME", xdg};
        const Result<fs::path> path = config_file_path_creating_folder();
        ASSERT_TRUE(path.ok()) << path.error();
        EXPECT_EQ(path.value(), tree.at("home/.config/vantory/settings.json"));
        EXPECT_TRUE(fs::is_directory(tree.at("home/.config/vantory")));
    }
}

// Restores the file-size limit and the SIGXFSZ disposition however the test leaves.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previous_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previous_handler_)(int) = SIG_DFL;
};

TEST_F(ConfigFile, WriteFailingPartWayKeepsTheOldFileWhole) {
    ASSERT_TRUE(save_config(config_with_filter("*.old")).ok());
    const std::string old_text = read_file(settings());

    // The kernel stops the write at the limit, even for root, as a full disk would.
    Result<void> saved;
    {
        FileSizeLimit limit(1024);
        saved = save_config(config_with_filter(std::string(std::size_t{64} * 1024, 'x')));
    }
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "File too large (os error 27)");
    EXPECT_EQ(read_file(settings()), old_text);
    EXPECT_EQ(names_in(folder()), std::set<std::string>{"settings.json"});
}

TEST_F(ConfigFile, ProcessKilledDuringSavesLeavesOneWholeText) {
    // Texts near the largest size, so that a save takes long enough to be killed in the middle.
    const AppConfig first = config_with_filter(std::string(largest_settings_file - 1024, 'f'));
    const AppConfig second = config_with_filter(std::string(largest_settings_file - 1024, 's'));
    ASSERT_TRUE(save_config(first).ok());
    const std::set<std::string> whole_texts = {config_to_text(first), config_to_text(second)};

    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const pid_t saver = fork();
        ASSERT_NE(saver, -1);
        if (saver == 0) {
            for (;;) {
                save_config(second);
                save_config(first);
            }
        }
        usleep(static_cast<useconds_t>(1000 + round * 3000));
        kill(saver, SIGKILL);
        int status = 0;
        waitpid(saver, &status, 0);
        EXPECT_TRUE(whole_texts.contains(read_file(settings())));
    }
    // Whatever temporary file a killed save left behind, a save clears it away once it is older
    // than any save takes.
    for (const std::string& name : names_in(folder())) {
        testing::set_last_write_time(folder() / name, std::chrono::system_clock::now() -
                                                          platform::leftover_age -
                                                          std::chrono::minutes(1));
    }
    ASSERT_TRUE(save_config(first).ok());
    EXPECT_EQ(names_in(folder()), std::set<std::string>{"settings.json"});
}

// Start-up reads the settings before the window opens: a file that makes the read wait holds the
// window back for as long. Each load runs beside the test, so that broken code fails it instead
// of hanging it; `release` then ends the wait.
TEST_F(ConfigFile, ASettingsFileThatWouldHoldTheStartGivesTheDefaults) {
    struct HoldingCase {
        std::string label;
        std::function<void(const fs::path&)> make;
        std::function<void(const fs::path&)> release;
        std::optional<int> save_error;
    };
    const auto no_release = [](const fs::path&) {};
    const std::vector<HoldingCase> cases = {
        {"a FIFO, which no program writes",
         [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         [](const fs::path& path) {
             // A writer that comes and goes at once: the waiting read then sees the end.
             const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
             if (writer >= 0) {
                 close(writer);
             }
         },
         ENXIO},
        {"a gigabyte of a sparse file",
         [this](const fs::path&) { tree.file_of_size("vantory/settings.json", 1u << 30); },
         no_release, std::nullopt},
    };
    for (const HoldingCase& each : cases) {
        SCOPED_TRACE(each.label);
        fs::remove_all(folder());
        fs::create_directories(folder());
        each.make(settings());

        std::future<AppConfig> loaded = std::async(std::launch::async, load_config);
        bool waited = false;
        while (loaded.wait_for(testing::wait_deadline) != std::future_status::ready) {
            waited = true;
            each.release(settings());
        }
        EXPECT_FALSE(waited) << "the load waited on the file";
        EXPECT_EQ(loaded.get(), AppConfig{});

        const Result<void> saved = save_config(config_with_filter("*.txt"));
        if (each.save_error) {
            ASSERT_FALSE(saved.ok());
            EXPECT_EQ(saved.error(), platform::error_text(*each.save_error));
        } else {
            ASSERT_TRUE(saved.ok()) << saved.error();
            EXPECT_EQ(load_config(), config_with_filter("*.txt"));
        }
    }
}

// With no usable XDG_CONFIG_HOME, no HOME and no password entry for the user, there is no
// roaming folder at all. Only root can take on a user id that has no entry, so the check runs
// in a child process that does that.
TEST(ConfigFileWithoutRoamingFolder, ReportsThatTheFolderCannotBeFound) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to switch to a user id without a password entry";
    }
    uid_t unknown_user = 40000;
    while (getpwuid(unknown_user) != nullptr) {
        ++unknown_user;
    }
    EXPECT_EXIT(
        {
            unsetenv("XDG_CONFIG_HOME");
            unsetenv("HOME");
            if (setuid(unknown_user) != 0) {
                std::fprintf(stderr, "setuid failed\n");
                _exit(2);
            }
            const Result<fs::path> path = config_file_path_creating_folder();
            const Result<void> saved = save_config(AppConfig{});
            const bool as_expected =
                !path.ok() && path.error() == "Could not find config directory" &&
                saved.error() == "Could not find config directory" && load_config() == AppConfig{};
            _exit(as_expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace vantory
