// The scanner where only POSIX systems behave this way: names that are bytes without a text
// form, and permission bits that stop listing or reading an entry.

#include "scan/scanner.h"
#include "scan_test_support.h"
#include "support/temp_tree.h"

#include <algorithm>
#include <dirent.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantory {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using testing::find_path;
using ::testing::IsEmpty;
using testing::paths_of;
using testing::reference_scan;
using testing::scan;
using testing::TempTree;
using ::testing::UnorderedElementsAre;

constexpr std::string_view fffd = "\xEF\xBF\xBD";

// When the tests run as root, permission bits stop nothing; this guard takes the effective user
// and group of "nobody" for its lifetime so that they do. The tree must then be open to others.
class DropRoot {
public:
    explicit DropRoot(const fs::path& tree_root) {
        if (geteuid() != 0) {
            return;
        }
        fs::permissions(tree_root,
                        fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
        dropped_ = setegid(65534) == 0 && seteuid(65534) == 0;
    }
    ~DropRoot() {
        if (dropped_) {
            [[maybe_unused]] const int user = seteuid(0);
            [[maybe_unused]] const int group = setegid(0);
        }
    }
    DropRoot(const DropRoot&) = delete;
    DropRoot& operator=(const DropRoot&) = delete;

private:
    bool dropped_ = false;
};

// Whether the current user is stopped by permission bits (root is not).
bool permissions_apply(const fs::path& locked_folder) {
    DIR* dir = opendir(locked_folder.c_str());
    if (dir != nullptr) {
        closedir(dir);
        return false;
    }
    return true;
}

TEST(ScanDirectory, NamesWithoutTextFormAreRepairedInPathsButFilteredOnTheirBytes) {
    TempTree tree;
    const std::string root = tree.root_text();
    const std::string bad_folder = "dir\xFF";
    ASSERT_EQ(mkdir((root + "/" + bad_folder).c_str(), 0755), 0);
    tree.file(bad_folder + "/inner.txt", "ab");
    tree.file("caf\xE9.txt", "abc");      // Latin-1 é: invalid UTF-8 before the extension
    tree.file("sub/caf\xE9.txt", "abcd"); // the same below a folder whose name is text
    tree.file("e.\xE9", "");              // an extension without text form
    tree.file("t.\xEF\xBF\xBD", "");      // an extension that is U+FFFD itself
    tree.file("x\xE2\x82.log", "");       // a truncated sequence: one U+FFFD

    const std::string bad_text = root + "/dir" + std::string(fffd);
    const auto all = scan(root, "*");
    EXPECT_THAT(paths_of(all),
                UnorderedElementsAre(
                    bad_text, bad_text + "/inner.txt", root + "/caf" + std::string(fffd) + ".txt",
                    root + "/sub", root + "/sub/caf" + std::string(fffd) + ".txt",
                    root + "/e." + std::string(fffd), root + "/t." + std::string(fffd),
                    root + "/x" + std::string(fffd) + ".log"));
    // The reference also gives each entry's system path: the raw bytes of its names.
    EXPECT_EQ(all, reference_scan(root, "*"));
    for (const FileInfo& entry : all) {
        EXPECT_EQ(entry.path.find('\xFF'), std::string::npos);
    }
    EXPECT_EQ(find_path(all, bad_text + "/inner.txt")->system_path,
              root + "/" + bad_folder + "/inner.txt");
    EXPECT_EQ(find_path(all, root + "/sub/caf" + std::string(fffd) + ".txt")->system_path,
              root + "/sub/caf\xE9.txt");

    EXPECT_THAT(paths_of(scan(root, "*.txt")),
                UnorderedElementsAre(bad_text, bad_text + "/inner.txt",
                                     root + "/caf" + std::string(fffd) + ".txt", root + "/sub",
                                     root + "/sub/caf" + std::string(fffd) + ".txt"));
    // The stored text of e.\xE9 ends in U+FFFD, but the filter sees the raw byte.
    EXPECT_THAT(paths_of(scan(root, "*." + std::string(fffd))),
                UnorderedElementsAre(bad_text, root + "/sub", root + "/t." + std::string(fffd)));
    EXPECT_THAT(paths_of(scan(root, "*.\xE9")), UnorderedElementsAre(bad_text, root + "/sub"));
}

TEST(ScanDirectory, UnreadableSubfolderIsRecordedButNotListed) {
    TempTree tree;
    tree.file("open/a.txt", "x");
    tree.file("locked/secret.txt", "x");
    fs::permissions(tree.at("locked"), fs::perms::none);
    const DropRoot guard(tree.root());
    if (!permissions_apply(tree.at("locked"))) {
        GTEST_SKIP()
            << "permission bits do not stop this user (root, and the switch to nobody failed)";
    }
    const std::string root = tree.root_text();
    EXPECT_THAT(paths_of(scan(root)),
                UnorderedElementsAre(root + "/open", root + "/open/a.txt", root + "/locked"));
    EXPECT_THAT(scan(root + "/locked"), IsEmpty());
}

TEST(ScanDirectory, EntriesWhoseMetadataCannotBeReadAreSkipped) {
    TempTree tree;
    tree.file("listable/a.txt", "x");
    tree.file("listable/sub/b.txt", "x");
    // Read but no search permission: the names can be listed, their metadata not read.
    fs::permissions(tree.at("listable"),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const DropRoot guard(tree.root());
    if (!permissions_apply(tree.at("listable/sub"))) {
        GTEST_SKIP()
            << "permission bits do not stop this user (root, and the switch to nobody failed)";
    }
    const std::string root = tree.root_text();
    EXPECT_THAT(paths_of(scan(root)), ElementsAre(root + "/listable"));
}

} // namespace
} // namespace vantory
