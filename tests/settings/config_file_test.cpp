#include "settings/config_file.h"
#include "settings/config_text.h"
#include "settings/rejected_config_texts.h"
#include "support/temp_tree.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <latch>
#include <pwd.h>
#include <set>
#include <string>
#include <sys/resource.h>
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

AppConfig config_with_filter(std::string filter) {
    AppConfig config;
    config.scan_filter = std::move(filter);
    return config;
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The roaming folder is a fresh temp tree: nothing here reads or writes the real settings.
class ConfigFile : public ::testing::Test {
protected:
    TempTree tree;
    ScopedEnv config_home{"XDG_CONFIG_HOME", tree.root_text()};
    ScopedEnv home{"HOME", tree.at("home").string()};

    fs::path folder() const { return tree.at("vantory"); }
    fs::path settings() const { return tree.at("vantory/settings.json"); }
};

TEST_F(ConfigFile, PathIsSettingsJsonInTheVantoryFolder) {
    const Result<fs::path> path = config_file_path();
    ASSERT_TRUE(path.ok()) << path.error();
    EXPECT_EQ(path.value(), settings());
}

TEST_F(ConfigFile, FirstStartCreatesTheFolderWritesNoFileAndGivesDefaults) {
    EXPECT_EQ(load_config(), AppConfig{});
    EXPECT_TRUE(fs::is_directory(folder()));
    EXPECT_TRUE(fs::is_empty(folder()));
}

TEST_F(ConfigFile, MissingParentsOfTheRoamingFolderAreCreated) {
    ScopedEnv deeper{"XDG_CONFIG_HOME", tree.at("a/b/c").string()};
    const Result<fs::path> path = config_file_path();
    ASSERT_TRUE(path.ok()) << path.error();
    EXPECT_TRUE(fs::is_directory(tree.at("a/b/c/vantory")));
}

TEST_F(ConfigFile, InvalidXdgConfigHomeFallsBackToDotConfigInHome) {
    const std::vector<std::optional<std::string>> settings_of_xdg = {
        std::nullopt, std::string(""), std::string("relative/config"), std::string("./config")};
    for (const std::optional<std::string>& xdg : settings_of_xdg) {
        SCOPED_TRACE(xdg.value_or("<unset>"));
        ScopedEnv config_home_setting{"XDG_CONFIG_HOME", xdg};
        const Result<fs::path> path = config_file_path();
        ASSERT_TRUE(path.ok()) << path.error();
        EXPECT_EQ(path.value(), tree.at("home/.config/vantory/settings.json"));
        EXPECT_TRUE(fs::is_directory(tree.at("home/.config/vantory")));
    }
}

TEST_F(ConfigFile, SavedDefaultsAreTheNinetyByteTextOnDisk) {
    ASSERT_TRUE(save_config(AppConfig{}).ok());
    EXPECT_EQ(read_file(settings()), testing::default_config_text);
    EXPECT_EQ(fs::file_size(settings()), 90u);
}

TEST_F(ConfigFile, SaveThenLoadGivesTheSameRecord) {
    AppConfig config;
    config.scan_filter = "*.r\xC3\xA9sum\xC3\xA9";
    config.unit = SizeUnit::GB;
    config.default_path = "C:\\Data\\Photos";
    config.default_sort = SortOrder::Oldest;
    const Result<void> saved = save_config(config);
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(load_config(), config);
}

TEST_F(ConfigFile, EveryRejectedFileLoadsAsTheWholeDefaultRecord) {
    fs::create_directories(folder());
    for (const testing::RejectedText& each : testing::rejected_config_texts()) {
        SCOPED_TRACE(each.label);
        tree.file("vantory/settings.json", each.text);
        EXPECT_EQ(load_config(), AppConfig{});
        EXPECT_EQ(read_file(settings()), each.text) << "loading must never rewrite the file";
    }
}

TEST_F(ConfigFile, UnknownKeysAreIgnoredOnLoadAndDroppedByTheNextSave) {
    tree.file("vantory/settings.json",
              R"({"theme": "dark", "scan_filter": "*.log", "unit": "KB", "window": {"w": 1}})");
    const AppConfig loaded = load_config();
    EXPECT_EQ(loaded, [] {
        AppConfig expected = config_with_filter("*.log");
        expected.unit = SizeUnit::KB;
        return expected;
    }());
    ASSERT_TRUE(save_config(loaded).ok());
    EXPECT_EQ(read_file(settings()), config_to_text(loaded));
}

TEST_F(ConfigFile, FileStandingWhereTheFolderShouldBe) {
    tree.file("vantory", "not a folder");
    EXPECT_EQ(load_config(), AppConfig{});
    const Result<void> saved = save_config(AppConfig{});
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "Not a directory (os error 20)");
    EXPECT_EQ(read_file(tree.at("vantory")), "not a folder");
}

TEST_F(ConfigFile, FolderThatCannotBeCreatedIsReportedWithTheSystemText) {
    tree.file("blocker", "");
    ScopedEnv config_home_under_file{"XDG_CONFIG_HOME", tree.at("blocker/config").string()};
    const Result<fs::path> path = config_file_path();
    ASSERT_FALSE(path.ok());
    EXPECT_EQ(path.error(), "Not a directory (os error 20)");
    EXPECT_EQ(save_config(AppConfig{}).error(), "Not a directory (os error 20)");
    EXPECT_EQ(load_config(), AppConfig{});
}

TEST_F(ConfigFile, SaveReplacesTheFileAndLeavesNoTemporaryFileBehind) {
    for (const char* filter : {"*.a", "*.b", "*"}) {
        ASSERT_TRUE(save_config(config_with_filter(filter)).ok());
    }
    EXPECT_EQ(read_file(settings()), config_to_text(config_with_filter("*")));
    EXPECT_EQ(names_in(folder()), std::set<std::string>{"settings.json"});
}

TEST_F(ConfigFile, SaveThroughALinkWritesTheFileItNamesAndKeepsTheLink) {
    struct LinkCase {
        std::string label;
        std::vector<std::pair<std::string, std::string>> links; // link -> target, as written
        std::string written;                                    // the file that gets the text
    };
    const std::vector<LinkCase> cases = {
        {"absolute link to a file kept elsewhere",
         {{"vantory/settings.json", tree.at("dotfiles/vantory.json").string()}},
         "dotfiles/vantory.json"},
        {"relative link",
         {{"vantory/settings.json", "../dotfiles/vantory.json"}},
         "dotfiles/vantory.json"},
        {"chain of two links",
         {{"vantory/settings.json", "../dotfiles/current.json"},
          {"dotfiles/current.json", "vantory.json"}},
         "dotfiles/vantory.json"},
        {"link to a file not there yet",
         {{"vantory/settings.json", "../dotfiles/new.json"}},
         "dotfiles/new.json"},
    };
    for (const LinkCase& each : cases) {
        SCOPED_TRACE(each.label);
        fs::remove_all(folder());
        fs::remove_all(tree.at("dotfiles"));
        tree.file("dotfiles/vantory.json", "old");
        for (const auto& [link, target] : each.links) {
            fs::remove(tree.at(link));
            tree.link(link, target);
        }

        const Result<void> saved = save_config(config_with_filter("*.lnk"));

        ASSERT_TRUE(saved.ok()) << saved.error();
        EXPECT_TRUE(fs::is_symlink(settings()));
        EXPECT_EQ(read_file(tree.at(each.written)), config_to_text(config_with_filter("*.lnk")));
        EXPECT_EQ(load_config(), config_with_filter("*.lnk"));
        EXPECT_EQ(names_in(folder()), std::set<std::string>{"settings.json"});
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
        saved = save_config(config_with_filter(std::string(64 * 1024, 'x')));
    }
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "File too large (os error 27)");
    EXPECT_EQ(read_file(settings()), old_text);
    EXPECT_EQ(names_in(folder()), std::set<std::string>{"settings.json"});
}

TEST_F(ConfigFile, ConcurrentSavesEndWithOneWholeText) {
    // Large texts of different lengths, all saved at the same moment: unserialised writers
    // would leave a mix, or the tail of a longer text after a shorter one.
    constexpr int saver_count = 4;
    std::vector<AppConfig> configs;
    std::set<std::string> whole_texts;
    for (int index = 0; index < saver_count; ++index) {
        configs.push_back(config_with_filter(
            std::string(static_cast<std::size_t>(256 + 64 * index) * 1024, 'a' + index)));
        whole_texts.insert(config_to_text(configs.back()));
    }
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        std::vector<Result<void>> results(saver_count);
        std::latch start(saver_count);
        std::vector<std::thread> savers;
        for (int index = 0; index < saver_count; ++index) {
            savers.emplace_back([&, index] {
                start.arrive_and_wait();
                results[index] = save_config(configs[index]);
            });
        }
        for (std::thread& saver : savers) {
            saver.join();
        }
        for (const Result<void>& result : results) {
            EXPECT_TRUE(result.ok()) << result.error();
        }
        const std::string final_text = read_file(settings());
        ASSERT_TRUE(whole_texts.contains(final_text))
            << "the file holds a mix of several saves (" << final_text.size() << " bytes)";
    }
    EXPECT_EQ(names_in(folder()), std::set<std::string>{"settings.json"});
}

TEST_F(ConfigFile, ProcessKilledDuringSavesLeavesOneWholeText) {
    const AppConfig first = config_with_filter(std::string(1024 * 1024, 'f'));
    const AppConfig second = config_with_filter(std::string(1024 * 1024, 's'));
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
    // Whatever temporary file a killed save left behind, the next save clears it away.
    ASSERT_TRUE(save_config(first).ok());
    EXPECT_EQ(names_in(folder()), std::set<std::string>{"settings.json"});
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
            const Result<fs::path> path = config_file_path();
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
