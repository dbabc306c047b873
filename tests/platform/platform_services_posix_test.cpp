/*
 * Checks the POSIX side of the platform calls against the running system: its error texts,
 * environment, password database, file system and /proc. Most tests walk a table of inputs and
 * expected results, and SCOPED_TRACE names the row that failed. Environment changes are held by
 * named scoped objects, which have to be declared before the call under test and still be alive
 * when it runs.
 */
#include "platform/platform.h"
#include "platform/small_file.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace vantory::platform {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempTree;

// Looks the home folder up without HOME, to give the fallback test an independent answer. getpwuid
// returns storage that a later call may overwrite, so the folder is copied into a path before
// returning. No entry, or an empty folder, gives nullopt.
std::optional<fs::path> password_database_home() {
    const passwd* entry = getpwuid(getuid());
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] == '\0') {
        return std::nullopt;
    }
    return fs::path(entry->pw_dir);
}

TEST(PlatformErrorText, IsTheSystemDescriptionThenTheNumber) {
    // The wording comes from the C library, so these strings assume its English messages. 99999
    // stands for a number the system has no description for.
    const std::vector<std::pair<int, std::string>> cases = {
        {2, "No such file or directory (os error 2)"},   {13, "Permission denied (os error 13)"},
        {20, "Not a directory (os error 20)"},           {21, "Is a directory (os error 21)"},
        {99999, "Unknown error 99999 (os error 99999)"},
    };
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(error_text(code), text);
    }
}

TEST(PlatformHomeFolder, UsesHomeWhenSetElseThePasswordDatabase) {
    ScopedEnv set{"HOME", "/srv/someone"};
    EXPECT_EQ(home_folder(), fs::path("/srv/someone"));
    // An empty HOME must count as unset, not as an empty path.
    for (const std::optional<std::string>& home :
         {std::optional<std::string>{""}, std::optional<std::string>{}}) {
        SCOPED_TRACE(home ? "empty" : "unset");
        ScopedEnv unusable{"HOME", home};
        EXPECT_EQ(home_folder(), password_database_home());
    }
}

TEST(PlatformConfigFolder, TakesOnlyAnAbsoluteXdgConfigHome) {
    // HOME is fixed so that the fallback, /srv/someone/.config, is known.
    ScopedEnv home{"HOME", "/srv/someone"};
    const std::vector<std::pair<std::optional<std::string>, fs::path>> cases = {
        {"/srv/config", "/srv/config"},
        {"relative", "/srv/someone/.config"},
        {"", "/srv/someone/.config"},
        {std::nullopt, "/srv/someone/.config"},
    };
    for (const auto& [xdg, expected] : cases) {
        SCOPED_TRACE(xdg.value_or("<unset>"));
        ScopedEnv config_home{"XDG_CONFIG_HOME", xdg};
        EXPECT_EQ(config_folder(), expected);
    }
}

TEST(PlatformPathKind, FollowsLinksAndCallsAnythingUnreachableMissing) {
    TempTree tree;
    tree.file("file.txt", "x");
    tree.folder("folder");
    tree.link("link-to-file", tree.at("file.txt"));
    tree.link("link-to-folder", tree.at("folder"));
    tree.link("dangling", tree.at("gone"));
    // "file.txt/inside" fails because its parent is a regular file. The last row holds a NUL byte:
    // cut there, as a C string would be, it would name the existing folder and give Folder.
    const std::vector<std::pair<std::string, PathKind>> cases = {
        {tree.at("file.txt").string(), PathKind::Other},
        {tree.at("folder").string(), PathKind::Folder},
        {tree.at("link-to-file").string(), PathKind::Other},
        {tree.at("link-to-folder").string(), PathKind::Folder},
        {tree.at("dangling").string(), PathKind::Missing},
        {tree.at("gone").string(), PathKind::Missing},
        {tree.at("file.txt/inside").string(), PathKind::Missing},
        {"/dev/null", PathKind::Other},
        {"", PathKind::Missing},
        {tree.at("folder").string() + std::string(1, '\0') + "x", PathKind::Missing},
    };
    for (const auto& [path, kind] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(path_kind(path), kind);
    }
}

TEST(PlatformPathToText, KeepsValidBytesAndReplacesTheRest) {
    EXPECT_EQ(path_to_text("/data/caf\xC3\xA9"), "/data/caf\xC3\xA9");
    // E9 opens a three-byte sequence, but "t" or the end of the text follows, so each E9 alone
    // becomes EF BF BD and the "t" stays.
    EXPECT_EQ(path_to_text("/data/\xE9t\xE9"), "/data/\xEF\xBF\xBDt\xEF\xBF\xBD");
}

// Files under /proc give their size as 0 and hold more, as a file that grows after it was
// looked at does: they are read whole, and the limit still holds.
TEST(PlatformSmallFile, ReadsMoreThanTheSizeGivenUpToTheLimit) {
    const fs::path command_line = "/proc/self/cmdline";
    const std::string whole = testing::read_file(command_line);
    // Stops the test before size() - 1 below could wrap round on an empty read.
    ASSERT_GT(whole.size(), 16u) << "a shorter command line than this test expects";
    // The limit is inclusive: for 40 bytes, a limit of 40 gives the whole text and 39 gives
    // nullopt, not the first 39 bytes.
    const std::pair<std::size_t, std::optional<std::string>> cases[] = {
        {std::size_t{1} << 20, whole},
        {whole.size(), whole},
        {whole.size() - 1, std::nullopt},
    };
    for (const auto& [most_bytes, expected] : cases) {
        SCOPED_TRACE(most_bytes);
        EXPECT_EQ(read_small_file(command_line, most_bytes), expected);
    }
}

} // namespace
} // namespace vantory::platform
