// The walk with folders read on several threads gives, entry for entry, the list of the walk on
// one thread: on random trees, around the soft limit, with links and with unreadable folders.

#include "scan/scanner.h"
#include "scan_test_support.h"
#include "support/links.h"
#include "support/temp_tree.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include "support/unprivileged_posix.h"

#include <sys/stat.h>
#endif

namespace vantory {
namespace {

namespace fs = std::filesystem;
using testing::first_difference;
using testing::make_empty_files;
using testing::TempTree;

// Random folders and files, with a large folder placed at a chosen depth so that the soft limit
// is crossed there (or not at all), and links among them when the system makes links.
class RandomTree {
public:
    struct Shape {
        unsigned seed;
        unsigned big_depth;         // depth of the large folder below the root (1 = in the root)
        std::size_t big_files;      // files in it
        unsigned folders_per_level; // most subfolders a folder gets
    };

    RandomTree(TempTree& tree, const Shape& shape)
        : tree_(tree), shape_(shape), random_(shape.seed) {
        fill("", 0);
    }

    // Every folder made, relative to the root, in the order made.
    const std::vector<std::string>& folders() const { return folders_; }

private:
    unsigned pick(unsigned below) {
        return std::uniform_int_distribution<unsigned>(0, below - 1)(random_);
    }

    void fill(const std::string& folder, unsigned depth) {
        const std::string prefix = folder.empty() ? "" : folder + "/";
        const char* extensions[] = {".txt", ".log", "", ".TXT"};
        const unsigned files = pick(7);
        for (unsigned i = 0; i < files; ++i) {
            const std::string name = prefix + "f" + std::to_string(i) + extensions[pick(4)];
            tree_.file(name, std::string(pick(40), 'x'));
            tree_.set_modified(name, 1'600'000'000 + pick(100'000));
        }
        if (depth + 1 == shape_.big_depth && big_made_ < 1) {
            ++big_made_;
            const std::string big = prefix + "big";
            make_empty_files(tree_.at(big), shape_.big_files);
            // Folders among the files, listed before, between or after them.
            for (const char* name : {"aa", "m5000", "zz"}) {
                tree_.file(big + "/" + name + "/in.txt", "x");
                folders_.push_back(big + "/" + name);
            }
            folders_.push_back(big);
        }
        if (depth < 7) {
            // The way down to the large folder is always made; the tree stays small.
            const bool way_down = big_made_ == 0 && depth + 1 < shape_.big_depth;
            const unsigned subfolders =
                folders_.size() > 300
                    ? unsigned{way_down}
                    : std::max(pick(shape_.folders_per_level + 1), unsigned{way_down});
            for (unsigned i = 0; i < subfolders; ++i) {
                const std::string sub = prefix + "d" + std::to_string(i);
                tree_.folder(sub);
                folders_.push_back(sub);
                fill(sub, depth + 1);
            }
        }
        if (testing::links_work() && pick(3) == 0) {
            add_link(prefix);
        }
    }

    void add_link(const std::string& prefix) {
        const std::string link = prefix + "link" + std::to_string(links_++);
        switch (pick(4)) {
        case 0: // to a folder made earlier, which may be an ancestor: a loop the depth ends
            if (!folders_.empty()) {
                testing::make_link(tree_.at(folders_[pick(static_cast<unsigned>(folders_.size()))]),
                                   tree_.at(link));
            }
            break;
        case 1: // to a file
            testing::make_link(
                tree_.file(prefix + "target" + std::to_string(links_) + ".txt", "abc"),
                tree_.at(link + ".txt"));
            break;
        case 2: // broken
            testing::make_link(tree_.at("missing"), tree_.at(link));
            break;
        default: // to the root
            testing::make_link(tree_.root(), tree_.at(link));
            break;
        }
    }

    TempTree& tree_;
    Shape shape_;
    std::mt19937 random_;
    std::vector<std::string> folders_;
    unsigned big_made_ = 0;
    unsigned links_ = 0;
};

// The list, and the count of entries read that the walk's progress ends on.
struct Walked {
    FileList list;
    std::size_t entries_read = 0;
};

Walked walk(const std::string& root, const std::string& filter, unsigned threads) {
    ScanProgress progress;
    Result<FileList> found = scan_directory_on_threads(root, filter, threads, {}, &progress);
    return {found.ok() ? std::move(found.value()) : FileList{}, progress.snapshot().entries};
}

// The folders of a list in walk order that were recorded but not listed, worked out from the
// list alone.
UnlistedFolders unlisted_in(const FileList& list, const std::string& root) {
    UnlistedFolders unlisted;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (const std::optional<UnlistedReason> reason =
                testing::unlisted_reason_in(list, i, root)) {
            unlisted.count(*reason);
        }
    }
    return unlisted;
}

std::string unlisted_text(const UnlistedFolders& unlisted) {
    return std::to_string(unlisted.entry_limit) + " past the entry limit, " +
           std::to_string(unlisted.depth_limit) + " too deep";
}

// The differences of the walk on several numbers of threads from the walk on one, one line each:
// in the list and in the progress it reports.
std::string differences_from_serial(const std::string& root, const std::string& filter,
                                    std::size_t& serial_size) {
    const Walked serial = walk(root, filter, 0);
    serial_size = serial.list.size();
    std::string found;
    for (const unsigned threads : {1u, 2u, 3u, 8u}) {
        const Walked parallel = walk(root, filter, threads);
        std::string difference = first_difference(serial.list, parallel.list);
        if (parallel.list.unlisted_folders() != serial.list.unlisted_folders()) {
            difference +=
                " folders not listed: " + unlisted_text(parallel.list.unlisted_folders()) +
                ", not " + unlisted_text(serial.list.unlisted_folders());
        }
        if (parallel.entries_read != serial.entries_read) {
            difference += " progress ends at " + std::to_string(parallel.entries_read) +
                          " entries read, not " + std::to_string(serial.entries_read);
        }
        if (!difference.empty()) {
            found +=
                std::to_string(threads) + " threads, filter " + filter + ": " + difference + "\n";
        }
    }
    return found;
}

TEST(ScanOnThreads, GivesTheSerialWalksListOnRandomTrees) {
    struct Case {
        RandomTree::Shape shape;
        bool reaches_limit;
    };
    const Case cases[] = {
        {{1, 0, 0, 3}, false}, // small trees, down past the depth limit
        {{2, 0, 0, 4}, false},
        {{3, 2, 1'500, 3}, false}, // a large folder: several batches, folders among them
        {{4, 1, 10'020, 2}, true}, // the limit crossed in a folder of the root
        {{5, 3, 9'998, 3}, true},  // crossed deeper, near the end of the large folder
        {{6, 5, 10'005, 2}, true}, // crossed at the depth limit
    };
    UnlistedFolders unlisted_seen; // over all cases, so that both reasons are met
    for (const Case& each : cases) {
        SCOPED_TRACE("seed " + std::to_string(each.shape.seed));
        TempTree tree;
        const RandomTree made(tree, each.shape);
        for (const std::string& filter : {std::string("*"), std::string("*.txt")}) {
            std::size_t serial_size = 0;
            EXPECT_EQ(differences_from_serial(tree.root_text(), filter, serial_size), "");
            EXPECT_GT(serial_size, made.folders().size() / 2);
            const FileList serial = walk(tree.root_text(), filter, 0).list;
            const UnlistedFolders unlisted = serial.unlisted_folders();
            EXPECT_EQ(unlisted_text(unlisted),
                      unlisted_text(unlisted_in(serial, tree.root_text())));
            unlisted_seen.entry_limit += unlisted.entry_limit;
            unlisted_seen.depth_limit += unlisted.depth_limit;
            if (filter == "*") {
                EXPECT_EQ(serial_size > soft_entry_limit, each.reaches_limit) << serial_size;
            }
        }
    }
    EXPECT_GT(unlisted_seen.entry_limit, 0u);
    EXPECT_GT(unlisted_seen.depth_limit, 0u);
}

TEST(ScanOnThreads, MissingRootGivesTheSameEmptyList) {
    TempTree tree;
    tree.file("plain.txt", "x");
    for (const std::string& root : {tree.text("missing"), tree.text("plain.txt"), std::string()}) {
        EXPECT_TRUE(walk(root, "*", 4).list.empty()) << root;
    }
}

#ifndef _WIN32
TEST(ScanOnThreads, SkipsUnreadableFoldersAndEntriesAsTheSerialWalkDoes) {
    TempTree tree;
    const RandomTree made(tree, {7, 2, 700, 3});
    fs::permissions(tree.root(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    // Folders that cannot be listed, whose entries' metadata cannot be read, or that can be
    // entered but not listed.
    const fs::perms locks[] = {fs::perms::none, fs::perms::owner_read | fs::perms::others_read,
                               fs::perms::owner_exec | fs::perms::others_exec};
    std::size_t locked = 0;
    std::error_code ignored;
    for (std::size_t i = 0; i < made.folders().size(); i += 3) {
        fs::permissions(tree.at(made.folders()[i]), locks[locked++ % 3], ignored);
    }
    ASSERT_GE(locked, 3u);
    std::size_t as_owner = 0;
    differences_from_serial(tree.root_text(), "*", as_owner);

    const std::optional<std::string> outcome = testing::run_unprivileged([&] {
        std::size_t serial_size = 0;
        std::string differences = differences_from_serial(tree.root_text(), "*", serial_size);
        return std::to_string(serial_size) + "\n" + differences;
    });
    // Twice: a folder below a locked one can be opened up only once that one is.
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& folder : made.folders()) {
            fs::permissions(tree.at(folder), fs::perms::owner_all, ignored);
        }
    }
    ASSERT_TRUE(outcome.has_value()) << "the child could not run as another user";
    const std::size_t cut = outcome->find('\n');
    if (testing::running_as_root()) {
        // The locks stop the user taken for root, not root: that user sees less.
        EXPECT_LT(std::stoul(outcome->substr(0, cut)), as_owner);
    }
    EXPECT_EQ(outcome->substr(cut + 1), "");
}
#endif

} // namespace
} // namespace vantory
