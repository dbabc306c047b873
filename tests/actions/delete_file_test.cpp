/*
 * Checks delete_file() against real files in a temporary tree, looking both at the result it
 * returns and at what is left on disk. Most situations are rows of a table: check_deletion()
 * builds a fresh tree for each row, lets the row arrange its own entry, deletes it and compares
 * the outcome. The tests after the tables cover what a row cannot express: a repeated deletion, a
 * path given back unchanged, and a text and system path that name different files.
 */
#include "actions/delete_file.h"
#include "platform/platform.h"
#include "support/links.h"
#include "support/name_without_text.h"
#include "support/temp_tree.h"

#include <cerrno>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace vantory {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

// Derives the system path from the text, so both name the same file. The last test needs them to
// differ and builds its EntryPath by hand.
EntryPath entry(const std::string& path) {
    return EntryPath{path, platform::system_path_from_text(path)};
}

// The system's own numbers for the failures below; the texts come from platform::error_text.
#ifdef _WIN32
constexpr int not_found = 2;      // ERROR_FILE_NOT_FOUND
// Kept apart from not_found because Windows answers an empty path with another number than a
// missing file; elsewhere both are ENOENT.
constexpr int empty_path = 3;     // ERROR_PATH_NOT_FOUND: DeleteFileW's answer to ""
constexpr int is_folder = 5;      // ERROR_ACCESS_DENIED
constexpr int invalid_name = 123; // ERROR_INVALID_NAME
#else
constexpr int not_found = ENOENT;
constexpr int empty_path = ENOENT;
// Expected for a folder whether or not it holds files, so an empty one is not quietly removed.
constexpr int is_folder = EISDIR;
constexpr int invalid_name = EINVAL;
#endif

// Looks at the entry itself without following a link, so a dangling link still counts as existing.
// A status that cannot be read counts as absent.
bool entry_exists(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// One row of a table: how to set up the tree, the expected outcome, and the paths, relative to the
// tree's root, that must be gone or still there afterwards.
struct DeleteCase {
    std::string label;
    // Builds the situation in the tree and gives the path to delete.
    std::function<std::string(TempTree&)> arrange;
    std::optional<int> error; // the system's error number; nothing: the deletion succeeds
    std::vector<std::string> gone;
    std::vector<std::string> kept;
};

// The ASSERT macros return only from this function, so a failed row ends early and the caller's
// loop still runs the next ones; the trace names the row in the failure message.
void check_deletion(const DeleteCase& each) {
    SCOPED_TRACE(each.label);
    TempTree tree;
    // Every row starts with this neighbour, which shows that a deletion took nothing beside its
    // target. It is made before arrange runs, since some rows link to it or name its folder.
    tree.file("data/b.txt", "b");
    const std::string path = each.arrange(tree);

    const Result<EntryPath> result = delete_file(entry(path));

    if (each.error) {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), platform::error_text(*each.error));
    } else {
        ASSERT_TRUE(result.ok()) << result.error();
        // Success hands back the entry that was asked for, text and system path alike.
        EXPECT_EQ(result.value(), entry(path));
    }
    // Checked after failures too: an error must also leave the disk as the row says.
    for (const std::string& relative : each.gone) {
        EXPECT_FALSE(entry_exists(tree.at(relative))) << relative;
    }
    for (const std::string& relative : each.kept) {
        EXPECT_TRUE(entry_exists(tree.at(relative))) << relative;
    }
}

TEST(DeleteFile, RemovesExactlyOneFileOrReportsWhyNot) {
    const std::vector<DeleteCase> cases = {
        {"plain file",
         [](TempTree& tree) { return tree.file("data/a.txt", "a").string(); },
         std::nullopt,
         {"data/a.txt"},
         {"data/b.txt", "data"}},
        {"read-only file",
         [](TempTree& tree) {
             const fs::path file = tree.file("data/locked.txt", "x");
             // Replaces all permissions, leaving none to write. On POSIX systems removing a name
             // depends on the folder's permissions, while Windows refuses to delete a file marked
             // read-only until that is dealt with.
             fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
             return file.string();
         },
         std::nullopt,
         {"data/locked.txt"},
         {"data/b.txt"}},
        {"missing file",
         [](TempTree& tree) { return tree.at("data/never.txt").string(); },
         not_found,
         {},
         {"data/b.txt"}},
        {"folder with files: nothing is removed",
         [](TempTree& tree) { return tree.at("data").string(); },
         is_folder,
         {},
         {"data", "data/b.txt"}},
        {"empty folder: nothing is removed",
         [](TempTree& tree) { return tree.folder("data/empty").string(); },
         is_folder,
         {},
         {"data/empty"}},
        {"empty path", [](TempTree&) { return std::string(); }, empty_path, {}, {"data/b.txt"}},
        {"path with a NUL byte never reaches the file before it",
         [](TempTree& tree) { return tree.at("data/b.txt").string() + std::string(1, '\0') + "x"; },
         invalid_name,
         {},
         {"data/b.txt"}},
    };
    // In the NUL row, a path cut at its first NUL would read as data/b.txt, so that file surviving
    // shows the whole path was judged.
    for (const DeleteCase& each : cases) {
        check_deletion(each);
    }
}

// The target is listed as kept in the first two rows, so following the link instead of removing it
// would fail them.
TEST(DeleteFile, RemovesALinkNeverWhatItNames) {
    if (!testing::links_work()) {
        GTEST_SKIP() << testing::no_links_reason;
    }
    const std::vector<DeleteCase> cases = {
        {"link to a file: the link goes, its target stays",
         [](TempTree& tree) { return tree.link("data/link", tree.at("data/b.txt")).string(); },
         std::nullopt,
         {"data/link"},
         {"data/b.txt"}},
        {"link to a folder: the link goes, the folder stays",
         [](TempTree& tree) { return tree.link("link-to-data", tree.at("data")).string(); },
         std::nullopt,
         {"link-to-data"},
         {"data", "data/b.txt"}},
        {"dangling link",
         [](TempTree& tree) { return tree.link("data/dangling", tree.at("nowhere")).string(); },
         std::nullopt,
         {"data/dangling"},
         {"data/b.txt"}},
    };
    for (const DeleteCase& each : cases) {
        check_deletion(each);
    }
}

TEST(DeleteFile, SecondDeletionOfTheSameFileFailsWithNotFound) {
    TempTree tree;
    const std::string path = tree.file("a.txt", "a").string();
    EXPECT_EQ(delete_file(entry(path)), Result<EntryPath>(entry(path)));
    // A file that is already gone is reported as an error, not passed off as a deletion.
    EXPECT_EQ(delete_file(entry(path)), Result<EntryPath>(Error{platform::error_text(not_found)}));
}

TEST(DeleteFile, GivesBackThePathExactlyAsItCame) {
    TempTree tree;
    tree.file("data/x.txt");
    // Not normalised: the list finds its entry by comparing the text byte for byte.
    const std::string path = tree.root_text() + "/data/../data//x.txt";
    const Result<EntryPath> result = delete_file(entry(path));
    ASSERT_TRUE(result.ok()) << result.error();
    // A normalised path would reach the same file but compare unequal here.
    EXPECT_EQ(result.value(), entry(path));
}

// A name that is not valid text is shown repaired; the file whose name really is that repaired
// text stands beside it. The text names the second file, the system path the first.
TEST(DeleteFile, RemovesTheFileAtTheSystemPathNotTheOneItsTextNames) {
    TempTree tree;
    const testing::NameWithoutText name =
        testing::name_without_text(tree.root_text() + "/a", ".txt");
    const fs::path without_text(name.system);
    const fs::path named_by_the_text(platform::system_path_from_text(name.text));
    // The streams are temporaries, closed at the end of each statement, so no handle is open when
    // the deletion runs.
    std::ofstream(without_text) << "1";
    std::ofstream(named_by_the_text) << "2";
    // A stream that fails to open does not throw, so whether both files were really made is
    // checked on disk.
    if (!entry_exists(without_text) || !entry_exists(named_by_the_text)) {
        GTEST_SKIP() << "this file system refuses a name without a text form (wine does for an "
                        "unpaired surrogate; NTFS takes it)";
    }

    const Result<EntryPath> result = delete_file(EntryPath{name.text, name.system});

    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value(), (EntryPath{name.text, name.system}));
    // Had the path been rebuilt from the text, these two results would be swapped.
    EXPECT_FALSE(entry_exists(without_text));
    EXPECT_TRUE(entry_exists(named_by_the_text));
}

} // namespace
} // namespace vantory
