/*
 * Tests loading and saving the settings through load_config and save_config on real files in a
 * temporary tree. The fixture supplies tree, folder() and settings(), and gtest builds a new
 * fixture object for each test, so no test relies on what another one wrote. The two calls report
 * trouble differently: a load falls back to the default record, while a save returns a Result
 * whose error text is compared word for word. Most tests therefore arrange the disk first, make
 * one call, then check both the answer and what is left on disk.
 */
#include "config_file_fixture.h"
#include "platform/platform.h"
#include "platform/temporary_name.h"
#include "settings/config_file.h"
#include "settings/config_text.h"
#include "settings/rejected_config_texts.h"
#include "support/file_times.h"
#include "support/links.h"

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vantory {
namespace {

namespace fs = std::filesystem;
using testing::config_with_filter;
using testing::names_in;
using testing::read_file;
using testing::TempTree;
using ConfigFile = testing::SettingsFolderTest;

// The system's own number for the failure below; the texts come from platform::error_text.
#ifdef _WIN32
constexpr int parent_is_a_file = 3; // ERROR_PATH_NOT_FOUND, when a file is made in it
#else
constexpr int parent_is_a_file = ENOTDIR;
#endif

TEST_F(ConfigFile, PathIsSettingsJsonInTheVantoryFolder) {
    const Result<fs::path> path = config_file_path_creating_folder();
    ASSERT_TRUE(path.ok()) << path.error();
    EXPECT_EQ(path.value(), settings());
}

TEST_F(ConfigFile, FirstStartCreatesTheFolderWritesNoFileAndGivesDefaults) {
    // The load has to come first: it is the call that makes the folder the next two checks look
    // at.
    EXPECT_EQ(load_config(), AppConfig{});
    EXPECT_TRUE(fs::is_directory(folder()));
    EXPECT_TRUE(fs::is_empty(folder()));
}

TEST_F(ConfigFile, SavedDefaultsAreTheNinetyByteTextOnDisk) {
    ASSERT_TRUE(save_config(AppConfig{}).ok());
    EXPECT_EQ(read_file(settings()), testing::default_config_text);
    // The literal 90 pins the size apart from the shared constant, so a change to the written form
    // has to be made knowingly in both places.
    EXPECT_EQ(fs::file_size(settings()), 90u);
}

TEST_F(ConfigFile, SaveThenLoadGivesTheSameRecord) {
    AppConfig config;
    // Each \xC3\xA9 is one accented letter in UTF-8. The escape stops at the "s" because that is
    // no hex digit; a letter from a to f there would be taken into it.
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
        // Comparing the whole record also catches a load that keeps the good keys of a text it
        // should reject.
        EXPECT_EQ(load_config(), AppConfig{});
        EXPECT_EQ(read_file(settings()), each.text) << "loading must never rewrite the file";
    }
}

// The system's own number for a file opened for writing that is a folder.
#ifdef _WIN32
constexpr int folder_opened_for_writing = 5; // ERROR_ACCESS_DENIED
#else
constexpr int folder_opened_for_writing = EISDIR;
#endif

// A settings text of exactly `size` bytes, its filter made as long as that takes.
std::string settings_text_of_size(std::size_t size) {
    // The size must be at least that of the text with an empty filter, or the unsigned subtraction
    // wraps round to a huge length. If that text took 80 bytes, a size of 100 would give a filter
    // of 20 letters. An "x" needs no escaping in JSON, so each one adds exactly one byte.
    const std::size_t without_filter = config_to_text(config_with_filter("")).size();
    return config_to_text(config_with_filter(std::string(size - without_filter, 'x')));
}

TEST_F(ConfigFile, OnlyARegularFileUpToTheLargestSizeIsRead) {
    struct SizeCase {
        std::string label;
        std::size_t size;
        bool loads;
    };
    // The limit is inclusive, so the two cases sit on either side of it.
    const std::vector<SizeCase> cases = {
        {"exactly the largest size", largest_settings_file, true},
        {"one byte more", largest_settings_file + 1, false},
    };
    for (const SizeCase& each : cases) {
        SCOPED_TRACE(each.label);
        const std::string text = settings_text_of_size(each.size);
        ASSERT_EQ(text.size(), each.size);
        tree.file("vantory/settings.json", text);
        // The text one byte over the limit is well formed too, so the defaults expected for it can
        // come only from its size.
        const AppConfig expected = each.loads ? config_from_text(text).value() : AppConfig{};
        EXPECT_EQ(load_config(), expected);

        // A file too large to load must not block the next save, which puts a small readable one
        // in its place.
        const Result<void> saved = save_config(config_with_filter("*.small"));
        ASSERT_TRUE(saved.ok()) << saved.error();
        EXPECT_EQ(load_config(), config_with_filter("*.small"));
    }
}

TEST_F(ConfigFile, ASaveTooLargeToBeReadBackIsRefusedAndKeepsTheOldFile) {
    ASSERT_TRUE(save_config(config_with_filter("*.old")).ok());
    const std::string larger = settings_text_of_size(largest_settings_file + 1);
    // Parsing text in memory has no size limit, which is how a record too large to save can be
    // built here.
    const AppConfig too_large = config_from_text(larger).value();

    const Result<void> saved = save_config(too_large);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "The settings are larger than 1 MiB and would not be read back");
    EXPECT_EQ(load_config(), config_with_filter("*.old"));
}

TEST_F(ConfigFile, AFolderNamedLikeTheFileGivesTheDefaultsAndASaveReportsIt) {
    tree.folder("vantory/settings.json");
    EXPECT_EQ(load_config(), AppConfig{});
    const Result<void> saved = save_config(config_with_filter("*.txt"));
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), platform::error_text(folder_opened_for_writing));
    // A save that cleared its way by deleting whatever stood at the path would be caught here.
    EXPECT_TRUE(fs::is_directory(settings()));
}

TEST_F(ConfigFile, UnknownKeysAreIgnoredOnLoadAndDroppedByTheNextSave) {
    // Path and sort order are not given in this text, so the expected record below leaves them as
    // config_with_filter set them.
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
    EXPECT_EQ(saved.error(), platform::error_text(parent_is_a_file));
    EXPECT_EQ(read_file(tree.at("vantory")), "not a folder");
}

TEST_F(ConfigFile, SaveReplacesTheFileAndLeavesNoTemporaryFileBehind) {
    // The first save creates the file and the others replace it. The shortest filter comes last:
    // its text is two bytes shorter than the one before, so an overwrite that failed to cut the
    // file would leave a visible tail.
    for (const char* filter : {"*.a", "*.b", "*"}) {
        ASSERT_TRUE(save_config(config_with_filter(filter)).ok());
    }
    EXPECT_EQ(read_file(settings()), config_to_text(config_with_filter("*")));
    EXPECT_EQ(names_in(folder()), std::set<std::string>{"settings.json"});
}

// Temporary files beside the settings file, some left by ended saves long ago, some just
// written (by a save under way in another instance, which may even have this process's id in
// another PID namespace), and some that only look alike.
TEST_F(ConfigFile, OnlyTemporaryFilesOlderThanAnySaveTakesAreRemoved) {
    struct Leftover {
        std::string name;
        bool old;
        bool removed;
    };
    // Only old files are removed, and only when the middle of the name is exactly 16 lowercase hex
    // digits or two plain decimal numbers. The near misses have 15 or 17 digits, capitals, a
    // leading zero (01.2), a third number, or a number too large for 64 bits.
    const std::vector<Leftover> leftovers = {
        {".settings.json.0123456789abcdef.tmp", true, true},
        {".settings.json.fedcba9876543210.tmp", false, false},
        {".settings.json.1.0.tmp", true, true},   // an earlier version's name, of process 1
        {".settings.json.1.3.tmp", false, false}, // another instance that is process 1 too
        {".settings.json.tmp", true, false},
        {".settings.json.x.tmp", true, false},
        {".settings.json..tmp", true, false},
        {"settings.json.0123456789abcdef.tmp", true, false},
        {".other.json.0123456789abcdef.tmp", true, false},
        {".settings.json.0123456789abcdef.tmp.bak", true, false},
        // The user's own files that only look alike, and the old file on its way out of a save.
        {".settings.json.cafe.tmp", true, false},
        {".settings.json.1.tmp", true, false},
        {".settings.json.ABCDEF0123456789.tmp", true, false},
        {".settings.json.0123456789abcde.tmp", true, false},
        {".settings.json.0123456789abcdef0.tmp", true, false},
        {".settings.json.01.2.tmp", true, false},
        {".settings.json.1.2.3.tmp", true, false},
        {".settings.json.12.ab.tmp", true, false},
        {".settings.json.99999999999999999999.1.tmp", true, false},
        {".settings.json.0123456789abcdef.bak", true, false},
    };
    const auto now = std::chrono::system_clock::now();
    // The extra minute puts these files clearly past the age limit, so coarse file times cannot
    // bring them back to it.
    const auto long_ago = now - platform::leftover_age - std::chrono::minutes(1);
    const auto a_moment_ago = now - std::chrono::seconds(5);
    // No settings file exists yet; the save below creates it, and that same save does the
    // clearing.
    std::set<std::string> expected = {"settings.json"};
    for (const Leftover& each : leftovers) {
        const fs::path path = tree.file("vantory/" + each.name, "partial");
        testing::set_last_write_time(path, each.old ? long_ago : a_moment_ago);
        if (!each.removed) {
            expected.insert(each.name);
        }
    }
    // A folder of such a name is no file a save left.
    const fs::path folder_alike = folder() / ".settings.json.00000000000000aa.tmp";
    fs::create_directory(folder_alike);
    // Aged like the files that are removed, so only its being a folder can keep it.
    testing::set_last_write_time(folder_alike, long_ago);
    expected.insert(folder_alike.filename().string());

    const Result<void> saved = save_config(config_with_filter("*.new"));

    ASSERT_TRUE(saved.ok()) << saved.error();
    // Comparing the full set catches both a leftover that stayed and a user's file that was
    // wrongly deleted.
    EXPECT_EQ(names_in(folder()), expected);
    EXPECT_EQ(load_config(), config_with_filter("*.new"));
}

TEST_F(ConfigFile, SaveThroughALinkWritesTheFileItNamesAndKeepsTheLink) {
    if (!testing::links_work()) {
        GTEST_SKIP() << testing::no_links_reason;
    }
    struct LinkCase {
        std::string label;
        std::vector<std::pair<std::string, std::string>> links; // link -> target, as written
        std::string written;                                    // the file that gets the text
    };
    // A relative target is resolved from the folder of the link that holds it:
    // "../dotfiles/vantory.json" starts in vantory, while the second link of the chain names
    // "vantory.json" inside dotfiles.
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
        // remove_all deletes a link and not what it points to, so the target folder needs its own
        // removal for each case to start afresh.
        fs::remove_all(folder());
        fs::remove_all(tree.at("dotfiles"));
        tree.file("dotfiles/vantory.json", "old");
        for (const auto& [link, target] : each.links) {
            // Removing a path that does not exist is no error, so this also serves links whose
            // place is still empty.
            fs::remove(tree.at(link));
            tree.link(link, target);
        }

        const Result<void> saved = save_config(config_with_filter("*.lnk"));

        ASSERT_TRUE(saved.ok()) << saved.error();
        // A new file renamed onto the link's own path would replace the link with a regular file.
        EXPECT_TRUE(fs::is_symlink(settings()));
        EXPECT_EQ(read_file(tree.at(each.written)), config_to_text(config_with_filter("*.lnk")));
        EXPECT_EQ(load_config(), config_with_filter("*.lnk"));
        EXPECT_EQ(names_in(folder()), std::set<std::string>{"settings.json"});
    }
}

} // namespace
} // namespace vantory
