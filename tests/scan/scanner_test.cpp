#include "scan/scanner.h"
#include "scan_test_support.h"
#include "support/file_times.h"
#include "support/links.h"
#include "support/temp_tree.h"

#include <algorithm>
#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <thread>

namespace vantory {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using testing::find_path;
using ::testing::IsEmpty;
using testing::listing_names;
using testing::make_empty_files;
using testing::path_separator;
using testing::paths_of;
using testing::reference_scan;
using testing::scan;
using testing::TempTree;
using ::testing::UnorderedElementsAre;

TEST(ScanDirectory, EmptyRootGivesEmptyList) {
    TempTree tree;
    EXPECT_THAT(scan(tree.root_text()), IsEmpty());
}

TEST(ScanDirectory, MissingRootOrFileRootGivesEmptyListNotAnError) {
    TempTree tree;
    tree.file("plain.txt", "x");
    EXPECT_THAT(scan(tree.text("missing")), IsEmpty());
    EXPECT_THAT(scan(tree.text("plain.txt")), IsEmpty());
    EXPECT_THAT(scan(""), IsEmpty());
}

TEST(ScanDirectory, FilterSelectsFilesOnly) {
    TempTree tree;
    tree.file("a.txt", "12345");
    tree.file("b.log", "12");
    const std::string root = tree.root_text();
    const auto txt = scan(root, "*.txt");
    ASSERT_EQ(txt.size(), 1u);
    EXPECT_EQ(txt[0].path, tree.text("a.txt"));
    EXPECT_EQ(txt[0].size, 5u);
    EXPECT_FALSE(txt[0].is_dir);
    EXPECT_THAT(paths_of(scan(root, "*")),
                UnorderedElementsAre(tree.text("a.txt"), tree.text("b.log")));
}

TEST(ScanDirectory, FoldersAreRecordedWhateverTheFilter) {
    TempTree tree;
    tree.file("sub/x.txt", "abc");
    tree.folder("x.bak");
    const std::string root = tree.root_text();
    const auto list = scan(root, "*.log");
    EXPECT_THAT(paths_of(list), UnorderedElementsAre(tree.text("sub"), tree.text("x.bak")));
    for (const FileInfo& entry : list) {
        EXPECT_TRUE(entry.is_dir);
        EXPECT_EQ(entry.size, 0u);
    }
}

TEST(ScanDirectory, RecordsSizeAndModifiedTime) {
    TempTree tree;
    tree.file_of_size("big.bin", 3'000'000);
    tree.set_modified("big.bin", 1'700'000'123);
    tree.folder("dir");
    tree.set_modified("dir", 1'600'000'000);
    const auto list = scan(tree.root_text());
    const FileInfo* file = find_path(list, tree.text("big.bin"));
    const FileInfo* dir = find_path(list, tree.text("dir"));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(*file, (FileInfo{tree.text("big.bin"), 3'000'000, false, 1'700'000'123,
                               platform::system_path_from_text(tree.text("big.bin"))}));
    EXPECT_EQ(*dir, (FileInfo{tree.text("dir"), 0, true, 1'600'000'000,
                              platform::system_path_from_text(tree.text("dir"))}));
}

TEST(ScanDirectory, ModifiedIsTruncatedToWholeSecondsAndZeroBefore1970) {
    TempTree tree;
    tree.file("old.txt");
    tree.file("just-before.txt");
    tree.file("epoch.txt");
    tree.file("fraction.txt");
    tree.set_modified("old.txt", std::int64_t{-86'400} * 365);
    tree.set_modified("epoch.txt", 0);
    const auto set_ns = [&](const char* name, std::int64_t sec, std::int64_t nsec) {
        testing::set_last_write_time(
            tree.at(name), std::chrono::sys_time<std::chrono::nanoseconds>(
                               std::chrono::seconds(sec) + std::chrono::nanoseconds(nsec)));
    };
    set_ns("just-before.txt", -1, 999'999'999); // 1969-12-31 23:59:59.999999999
    set_ns("fraction.txt", 1'000'000'000, 999'999'999);
    const auto list = scan(tree.root_text());
    const auto modified = [&](const char* name) {
        const FileInfo* f = find_path(list, tree.text(name));
        return f == nullptr ? ~std::uint64_t{0} : f->modified;
    };
    EXPECT_EQ(modified("old.txt"), 0u);
    EXPECT_EQ(modified("just-before.txt"), 0u);
    EXPECT_EQ(modified("epoch.txt"), 0u);
    EXPECT_EQ(modified("fraction.txt"), 1'000'000'000u);
}

// A tree with files and folders on several levels, with names that readdir is unlikely to
// deliver in creation or alphabetical order.
void make_mixed_tree(TempTree& tree) {
    for (const char* name :
         {"zeta.txt", "Alpha.log", "mid/one.txt", "mid/two.bin", "mid/deep/a.txt", "mid/deep/b.txt",
          "mid/deep/er/x.txt", "b/c/d.txt", "b/e.txt", "0.txt", "b/c/f/g/h.txt"}) {
        tree.file(name, name);
    }
    tree.folder("empty");
    tree.folder("b/c/empty");
}

TEST(ScanDirectory, WalksPreOrderInTheListingsOwnOrder) {
    TempTree tree;
    make_mixed_tree(tree);
    const std::string root = tree.root_text();
    const auto list = scan(root);
    EXPECT_EQ(list, reference_scan(root, "*"));

    // The same, checked structurally: every folder's record is followed at once by the records
    // below it, and the records directly inside a folder keep the listing's order.
    std::map<std::string, std::vector<std::string>> children; // parent text -> child names
    for (const FileInfo& entry : list) {
        const auto cut = entry.path.rfind(path_separator);
        children[entry.path.substr(0, cut)].push_back(entry.path.substr(cut + 1));
    }
    for (const auto& [parent, names] : children) {
        EXPECT_EQ(names, listing_names(parent)) << parent;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_dir) {
            continue;
        }
        const std::string prefix = list[i].path + path_separator;
        std::size_t j = i + 1;
        while (j < list.size() && list[j].path.starts_with(prefix)) {
            ++j;
        }
        for (std::size_t k = j; k < list.size(); ++k) {
            EXPECT_FALSE(list[k].path.starts_with(prefix)) << list[k].path << " after " << prefix;
        }
    }
    // 11 files and 9 folders: mid, mid/deep, mid/deep/er, b, b/c, b/c/f, b/c/f/g, b/c/empty,
    // empty.
    EXPECT_EQ(list.size(), 20u);
}

TEST(ScanDirectory, ListsDownToDepthFiveAndRecordsLevelSixFolders) {
    TempTree tree;
    std::string relative;
    for (int level = 1; level <= 7; ++level) {
        relative += (level > 1 ? "/l" : "l") + std::to_string(level);
        tree.file(relative + "/f.txt", "x");
    }
    const std::string root = tree.root_text();
    const auto list = scan(root);
    std::vector<std::string> expected;
    std::string path = root;
    for (int level = 1; level <= 6; ++level) {
        path += path_separator + ("l" + std::to_string(level));
        expected.push_back(path);
        if (level <= 5) {
            expected.push_back(path + path_separator + "f.txt"); // level + 1 <= 6
        }
    }
    EXPECT_THAT(paths_of(list), ::testing::UnorderedElementsAreArray(expected));
    const FileInfo* level_six = find_path(list, path);
    ASSERT_NE(level_six, nullptr);
    EXPECT_TRUE(level_six->is_dir);
    EXPECT_EQ(list, reference_scan(root, "*"));
}

TEST(ScanDirectory, AllFilesDirectlyInTheRootAreRecordedPastTheLimit) {
    TempTree tree;
    make_empty_files(tree.root(), 10'005);
    const auto list = scan(tree.root_text());
    EXPECT_EQ(list.size(), 10'005u);
    const std::vector<std::string> paths = paths_of(list);
    EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), 10'005u);
}

TEST(ScanDirectory, TheLimitAllowsExactlyTenThousandRecordsWhenAFolderIsEntered) {
    struct Case {
        std::size_t files_before;
        bool second_listed;
    };
    // "a" holds two folders. Whichever the listing gives first is filled with files, so when the
    // second is entered the list holds a, the first, its files and the second itself: 3 + files
    // records, whatever order the file system keeps.
    for (const Case& each : {Case{9'997, true}, Case{9'998, false}}) {
        SCOPED_TRACE(each.files_before);
        TempTree tree;
        tree.folder("a/x");
        tree.folder("a/y");
        const std::vector<std::string> order = listing_names(tree.at("a").string());
        ASSERT_EQ(order.size(), 2u);
        make_empty_files(tree.at("a/" + order[0]), each.files_before);
        tree.file("a/" + order[1] + "/in.txt");
        ASSERT_EQ(listing_names(tree.at("a").string()), order);

        const auto list = scan(tree.root_text());

        EXPECT_EQ(find_path(list, tree.text("a/" + order[1] + "/in.txt")) != nullptr,
                  each.second_listed);
        EXPECT_EQ(list.size(), 3 + each.files_before + (each.second_listed ? 1 : 0));
    }
}

TEST(ScanDirectory, OneMoreThanTheLimitStopsTheNextFolder) {
    TempTree tree;
    // As above with 9,999 files in a and the filter selecting b's file only by name: b is
    // listed only if the listing puts it before some file of a.
    make_empty_files(tree.at("a"), 9'999);
    tree.file("a/b/in.txt");
    const auto list = scan(tree.root_text());
    const std::vector<std::string> names = listing_names(tree.at("a").string());
    const bool b_last = names.back() == "b";
    // With b last, the list holds 1 + 9,999 + 1 = 10,001 > 10,000 records when b is entered.
    EXPECT_EQ(find_path(list, tree.text("a/b/in.txt")) != nullptr, !b_last);
    EXPECT_EQ(list, reference_scan(tree.root_text(), "*"));
}

TEST(ScanDirectory, SoftLimitCrossedInsideASubfolder) {
    TempTree tree;
    // root: r0, r1, r2 (folders, each with in.txt), a.txt, b.txt and big; big holds 10,050
    // files and the folders d0, d1, d2, each with in.txt.
    for (const char* name : {"r0/in.txt", "r1/in.txt", "r2/in.txt", "a.txt", "b.txt",
                             "big/d0/in.txt", "big/d1/in.txt", "big/d2/in.txt"}) {
        tree.file(name, "x");
    }
    make_empty_files(tree.at("big"), 10'050);
    const std::string root = tree.root_text();
    const auto list = scan(root);

    EXPECT_EQ(list, reference_scan(root, "*"));
    EXPECT_GT(list.size(), 10'050u);
    // Every entry of big and of the root is recorded, past the limit too.
    for (const std::string& name : listing_names(root)) {
        EXPECT_NE(find_path(list, tree.text(name)), nullptr) << name;
    }
    for (const std::string& name : listing_names(tree.at("big").string())) {
        EXPECT_NE(find_path(list, tree.text("big/" + name)), nullptr) << name;
    }
    // A folder of the root is listed only if the listing delivers it before big.
    const std::vector<std::string> root_names = listing_names(root);
    const auto big_at = std::find(root_names.begin(), root_names.end(), "big");
    for (const char* folder : {"r0", "r1", "r2"}) {
        const bool before_big = std::find(root_names.begin(), big_at, folder) != big_at;
        EXPECT_EQ(find_path(list, tree.text(folder + std::string("/in.txt"))) != nullptr,
                  before_big)
            << folder;
    }
    // No folder met after the list passed 10,000 is listed.
    // (A folder at index i was entered, if at all, with i + 1 records in the list.)
    for (std::size_t i = 10'000; i < list.size(); ++i) {
        if (list[i].is_dir) {
            EXPECT_EQ(find_path(list, list[i].path + path_separator + "in.txt"), nullptr)
                << list[i].path;
        }
    }
}

TEST(ScanDirectory, FollowsLinksToFoldersAndFilesAndSkipsBrokenOnes) {
    if (!testing::links_work()) {
        GTEST_SKIP() << testing::no_links_reason;
    }
    TempTree tree;
    tree.file("target/t.txt", "12345");
    tree.link("link_dir", tree.at("target"));
    tree.link("link_file", tree.at("target/t.txt"));
    tree.link("relative_link", "target/t.txt");
    tree.link("broken", tree.at("nowhere"));
    const std::string root = tree.root_text();
    const auto list = scan(root);

    const FileInfo* link_dir = find_path(list, tree.text("link_dir"));
    ASSERT_NE(link_dir, nullptr);
    EXPECT_TRUE(link_dir->is_dir);
    EXPECT_EQ(link_dir->size, 0u);
    const FileInfo* inside = find_path(list, tree.text("link_dir/t.txt"));
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->size, 5u);
    const FileInfo* link_file = find_path(list, tree.text("link_file"));
    ASSERT_NE(link_file, nullptr);
    EXPECT_FALSE(link_file->is_dir);
    EXPECT_EQ(link_file->size, 5u);
    EXPECT_NE(find_path(list, tree.text("relative_link")), nullptr);
    EXPECT_EQ(find_path(list, tree.text("broken")), nullptr);
    EXPECT_EQ(list.size(), 6u); // target, target/t.txt, link_dir, link_dir/t.txt, 2 file links
    EXPECT_EQ(list, reference_scan(root, "*"));
}

TEST(ScanDirectory, LinkBackToAnAncestorEndsAtTheDepthLimit) {
    if (!testing::links_work()) {
        GTEST_SKIP() << testing::no_links_reason;
    }
    TempTree tree;
    tree.folder("a");
    tree.link("a/back", tree.root());
    const auto list = scan(tree.root_text());
    EXPECT_THAT(paths_of(list),
                ElementsAre(tree.text("a"), tree.text("a/back"), tree.text("a/back/a"),
                            tree.text("a/back/a/back"), tree.text("a/back/a/back/a"),
                            tree.text("a/back/a/back/a/back")));
    for (const FileInfo& entry : list) {
        EXPECT_TRUE(entry.is_dir);
    }
}

TEST(ScanDirectory, NamesBeginningWithDotsAreEntriesOnEveryWalk) {
    TempTree tree;
    for (const char* name : {".a", "..a.txt", "...txt", "..dir/x", "a..b"}) {
        tree.file(name, "x");
    }
    const std::string root = tree.root_text();
    std::vector<std::string> expected;
    for (const char* name : {".a", "..a.txt", "...txt", "..dir", "..dir/x", "a..b"}) {
        expected.push_back(tree.text(name));
    }
    for (const unsigned threads : {0u, 1u, 3u}) {
        const Result<FileList> found = scan_directory_on_threads(root, "*", threads);
        ASSERT_TRUE(found.ok());
        EXPECT_THAT(paths_of(found.value().infos()), ::testing::UnorderedElementsAreArray(expected))
            << threads << " threads";
    }
}

TEST(ScanDirectory, RootTextIsKeptAsGiven) {
    TempTree tree;
    tree.file("sub/x.txt", "x");
    const std::string root = tree.root_text();
    const std::string sep(1, path_separator);
    const auto plain = scan(root);
    ASSERT_EQ(plain.size(), 2u);
    // A trailing separator gives the same path texts: no separator is doubled.
    EXPECT_EQ(scan(root + sep), plain);
    // Otherwise nothing is trimmed or normalised.
    const std::string up = root + sep + "sub" + sep + ".." + sep;
    EXPECT_THAT(paths_of(scan(up)), ElementsAre(up + "sub", up + "sub" + sep + "x.txt"));
    const std::string dot = root + sep + sep + ".";
    EXPECT_THAT(paths_of(scan(dot)),
                ElementsAre(dot + sep + "sub", dot + sep + "sub" + sep + "x.txt"));
    EXPECT_THAT(paths_of(scan(root + sep + "sub" + sep + sep)),
                ElementsAre(root + sep + "sub" + sep + sep + "x.txt"));
    // The system path of every entry follows from its text, however the root was spelled.
    for (const std::string& spelling :
         {root, root + sep, up, dot, root + sep + "sub" + sep + sep}) {
        for (const FileInfo& entry : scan(spelling)) {
            EXPECT_EQ(entry.system_path, platform::system_path_from_text(entry.path)) << spelling;
        }
    }
}

TEST(ScanDirectory, RelativeRootStaysRelative) {
    TempTree tree;
    tree.file("sub/x.txt", "x");
    const fs::path previous = fs::current_path();
    fs::current_path(tree.root());
    const auto list = scan("sub");
    const auto dot = scan(".");
    fs::current_path(previous);
    const std::string sep(1, path_separator);
    EXPECT_THAT(paths_of(list), ElementsAre("sub" + sep + "x.txt"));
    EXPECT_THAT(paths_of(dot), ElementsAre("." + sep + "sub", "." + sep + "sub" + sep + "x.txt"));
}

TEST(ScanDirectory, StopRequestedBeforehandReturnsAtOnce) {
    TempTree tree;
    tree.file("a/b.txt");
    std::stop_source source;
    source.request_stop();
    EXPECT_THAT(scan(tree.root_text(), "*", source.get_token()), IsEmpty());
}

TEST(ScanDirectory, StopDuringAScanReturnsAPrefixOfTheWalk) {
    TempTree tree;
    make_empty_files(tree.at("a"), 3'000);
    make_empty_files(tree.at("b"), 3'000);
    const std::string root = tree.root_text();
    const auto began = std::chrono::steady_clock::now();
    const auto full = scan(root);
    const auto whole_walk = std::chrono::steady_clock::now() - began;
    ASSERT_EQ(full.size(), 6'002u);

    // How quickly the walk returns is measured in bench_scan_stop, not here. A walk that only
    // looked at the request before it began would give either nothing or the whole list, so at
    // least one run, stopped while the walk was under way, must end in between. The stops land
    // at fractions of the whole walk's time, which differs a hundredfold between machines (and
    // under wine).
    bool cut_mid_walk = false;
    for (int eighths : {0, 1, 2, 4, 6}) {
        std::stop_source source;
        std::vector<FileInfo> partial;
        std::thread worker([&] { partial = scan(root, "*", source.get_token()); });
        std::this_thread::sleep_for(whole_walk * eighths / 8);
        source.request_stop();
        worker.join();
        ASSERT_LE(partial.size(), full.size());
        EXPECT_TRUE(std::equal(partial.begin(), partial.end(), full.begin())) << eighths;
        cut_mid_walk = cut_mid_walk || (!partial.empty() && partial.size() < full.size());
    }
    EXPECT_TRUE(cut_mid_walk);
}

} // namespace
} // namespace vantory
