// What a list holds below each folder, against a plain sum over the list, on real trees that
// cross the depth limit and the entry limit, through sorts and deletions.

#include "scan/file_list.h"
#include "scan/ordering.h"
#include "scan/scanner.h"
#include "scan_test_support.h"
#include "support/file_lists.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace vantory {
namespace {

using testing::TempTree;

bool is_below(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() && path.starts_with(folder) &&
           (path[folder.size()] == '/' || path[folder.size()] == '\\');
}

// What the list holds below the folder at `position`, summed over every entry of the list.
FolderContents plain_sum(const FileList& list, std::size_t position) {
    const std::string_view folder = list[position].path;
    FolderContents sum;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const FileEntry entry = list[i];
        if (!is_below(entry.path, folder)) {
            continue;
        }
        if (entry.is_dir) {
            ++sum.folders;
        } else {
            ++sum.files;
            sum.bytes += entry.size;
        }
    }
    return sum;
}

std::string text(const FolderContents& contents) {
    return std::to_string(contents.bytes) + " bytes, " + std::to_string(contents.files) +
           " files, " + std::to_string(contents.folders) + " folders";
}

// Every folder's totals against the plain sum and its reason against `reasons` (by path); every
// file has none. Gives the differences, one a line.
std::string differences(const FileList& list,
                        const std::map<std::string, std::optional<UnlistedReason>>& reasons) {
    std::string found;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const FileEntry entry = list[i];
        const std::optional<FolderContents> below = list.contents_below(i);
        if (!entry.is_dir) {
            if (below || list.unlisted_reason(i)) {
                found += std::string(entry.path) + ": a file with folder totals\n";
            }
            continue;
        }
        if (!below) {
            found += std::string(entry.path) + ": no totals\n";
            continue;
        }
        if (*below != plain_sum(list, i)) {
            found += std::string(entry.path) + ": " + text(*below) + ", not " +
                     text(plain_sum(list, i)) + "\n";
        }
        if (list.unlisted_reason(i) != reasons.at(std::string(entry.path))) {
            found += std::string(entry.path) + ": another reason for not listing it\n";
        }
    }
    return found;
}

// Why each folder of a list in walk order was not listed, by its path.
std::map<std::string, std::optional<UnlistedReason>> reasons_in(const FileList& list,
                                                                const std::string& root) {
    std::map<std::string, std::optional<UnlistedReason>> reasons;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].is_dir) {
            reasons[std::string(list[i].path)] = testing::unlisted_reason_in(list, i, root);
        }
    }
    return reasons;
}

unsigned level_of(std::string_view path) {
    return static_cast<unsigned>(
        std::count_if(path.begin(), path.end(), [](char c) { return c == '/' || c == '\\'; }));
}

// The position of a file as deep as any in the list (or as shallow), or none.
std::optional<std::size_t> file_at_the_edge(const FileList& list, bool deepest) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].is_dir) {
            continue;
        }
        if (!found || (deepest ? level_of(list[i].path) > level_of(list[*found].path)
                               : level_of(list[i].path) < level_of(list[*found].path))) {
            found = i;
        }
    }
    return found;
}

struct TreeCase {
    std::string name;
    void (*make)(TempTree&);
    bool too_deep;
    bool past_the_entry_limit;
};

// A chain of folders eight deep with files of their own sizes at each level, and sibling trees
// whose names begin alike.
void make_deep_tree(TempTree& tree) {
    std::string chain = "deep";
    for (int level = 1; level <= 8; ++level) {
        tree.file_of_size(chain + "/at" + std::to_string(level) + ".bin",
                          static_cast<std::uint64_t>(level) * 1000);
        tree.file_of_size(chain + "/also" + std::to_string(level) + ".bin", 3);
        chain += "/d" + std::to_string(level);
    }
    tree.file_of_size("same/x.bin", 5);
    tree.file_of_size("same b/y.bin", 7);
    tree.file_of_size("sameb/z.bin", 11);
    tree.file_of_size("top.bin", 19);
}

// Two large folders: whichever the walk meets second is met past the entry limit.
void make_wide_tree(TempTree& tree) {
    for (const std::string big : {"big1", "big2"}) {
        testing::make_empty_files(tree.at(big), soft_entry_limit + 5);
        tree.file_of_size(big + "/inner/w.bin", 13);
        tree.file_of_size(big + "/inner/more/v.bin", 17);
    }
    tree.file_of_size("top.bin", 19);
}

TEST(FolderTotals, AgreeWithAPlainSumThroughSortsAndDeletions) {
    const TreeCase cases[] = {
        {"below the depth limit", make_deep_tree, true, false},
        {"past the entry limit", make_wide_tree, false, true},
    };
    for (const TreeCase& each : cases) {
        TempTree tree;
        each.make(tree);
        for (const unsigned threads : {0u, 3u}) {
            SCOPED_TRACE(each.name + ", " + std::to_string(threads) + " threads");
            Result<FileList> scanned =
                scan_directory_on_threads(tree.root_text(), "*", threads, {});
            ASSERT_TRUE(scanned.ok());
            FileList list = std::move(scanned).value();
            const auto reasons = reasons_in(list, tree.root_text());
            EXPECT_EQ(list.unlisted_folders().depth_limit > 0, each.too_deep);
            EXPECT_EQ(list.unlisted_folders().entry_limit > 0, each.past_the_entry_limit);
            EXPECT_EQ(differences(list, reasons), "");

            for (const SortOrder order : {SortOrder::SizeLargest, SortOrder::NameZA}) {
                sort_files(list, order);
                EXPECT_EQ(differences(list, reasons), "") << label(order);
            }
            // The deepest files, which every folder above them counted, then a shallow one.
            for (const bool deepest : {true, true, true, false}) {
                const std::optional<std::size_t> gone = file_at_the_edge(list, deepest);
                ASSERT_TRUE(gone.has_value());
                const std::string path(list[*gone].path);
                list.erase(*gone);
                EXPECT_EQ(differences(list, reasons), "") << "after deleting " << path;
            }
        }
    }
}

// The walk order alone, as lists made in it: a folder's entries follow it, and a folder whose
// name only begins like another's is not below it.
TEST(FolderTotals, CountOnlyWhatLiesBelowEachFolder) {
    const auto entry = [](std::string path, std::uint64_t size, bool is_dir) {
        return FileInfo{std::move(path), size, is_dir, 0, {}};
    };
    const FileList list = testing::listed({
        entry("/r/a", 0, true),
        entry("/r/a/x", 5, false),
        entry("/r/a/in", 0, true),
        entry("/r/a/in/y", 7, false),
        entry("/r/a/z", 3, false),
        entry("/r/ab", 0, true),
        entry("/r/ab/w", 11, false),
        entry("/r/empty", 0, true),
        entry("/r/top", 13, false),
    });
    const std::map<std::string, FolderContents> expected{
        {"/r/a", {15, 3, 1}}, {"/r/a/in", {7, 1, 0}}, {"/r/ab", {11, 1, 0}}, {"/r/empty", {}}};
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path(list[i].path);
        if (list[i].is_dir) {
            EXPECT_EQ(list.contents_below(i), expected.at(path)) << path;
        } else {
            EXPECT_EQ(list.contents_below(i), std::nullopt) << path;
        }
        EXPECT_EQ(list.unlisted_reason(i), std::nullopt) << path;
    }
}

} // namespace
} // namespace vantory
