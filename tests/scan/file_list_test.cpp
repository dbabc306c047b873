#include "scan/file_list.h"
#include "scan/ordering.h"
#include "support/file_lists.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantory {
namespace {

FileInfo file(std::string path, std::uint64_t size) {
    return FileInfo{std::move(path), size, false, 0, {}};
}

// More entries than one block of records holds, texts that fill several text blocks, and texts
// longer than a text block, the very first one among them.
TEST(FileList, KeepsEveryEntryWholeAcrossItsStorageBlocks) {
    std::vector<FileInfo> entries{file("/long/" + std::string(300'000, 'y'), 5)};
    for (int i = 0; i < 40'000; ++i) {
        entries.push_back(FileInfo{"/data/" + std::string(static_cast<std::size_t>(i % 61), 'n') +
                                       std::to_string(i),
                                   static_cast<std::uint64_t>(i),
                                   i % 9 == 0,
                                   static_cast<std::uint64_t>(i) * 3,
                                   {}});
        if (i == 20'000) {
            entries.push_back(file("/long/" + std::string(300'000, 'x'), 5));
        }
    }
    const FileList list = testing::listed(entries);
    ASSERT_EQ(list.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FileEntry entry = list[i];
        ASSERT_EQ(entry.path, entries[i].path) << i;
        ASSERT_EQ(entry.size, entries[i].size) << i;
        ASSERT_EQ(entry.is_dir, entries[i].is_dir) << i;
        ASSERT_EQ(entry.modified, entries[i].modified) << i;
    }
    EXPECT_EQ(list, entries);
}

TEST(FileList, ErasingAnEntryLeavesTheOthersAndCountsWithoutIt) {
    FileList list = testing::listed(
        {file("/a", 10), FileInfo{"/d", 0, true, 0, {}}, file("/b", 20), file("/a", 30)});
    EXPECT_EQ(list.totals(), (ListTotals{3, 1, 60}));

    // The first entry with that text and system path.
    const auto first = list.find("/a", platform::system_path_from_text("/a"));
    ASSERT_EQ(first, std::optional<std::size_t>(0));
    list.erase(*first);
    EXPECT_EQ(list, (std::vector<FileInfo>{FileInfo{"/d", 0, true, 0, {}}, file("/b", 20),
                                           file("/a", 30)}));
    EXPECT_EQ(list.totals(), (ListTotals{2, 1, 50}));
    EXPECT_FALSE(list.find("/a", platform::system_path_from_text("/b")).has_value());
}

// Copies share the records; each keeps its own order, so a copy can be sorted elsewhere and a
// record erased from the original meanwhile is left out when the order comes back.
TEST(FileList, ACopySortedElsewhereGivesItsOrderBackWithoutErasedEntries) {
    FileList shown = testing::listed(
        {file("/c", 1), file("/A", 2), file("/b", 3), file("/B", 4), file("/a", 5)});
    FileList copy = shown;
    EXPECT_TRUE(copy.shares_records_with(shown));
    EXPECT_FALSE(copy.shares_records_with(testing::listed({file("/c", 1)})));

    shown.erase(*shown.find("/b", platform::system_path_from_text("/b")));
    copy.reorder(sorted_records(copy, SortOrder::NameAZ));
    shown.adopt_order(std::move(copy));
    EXPECT_EQ(shown,
              (std::vector<FileInfo>{file("/A", 2), file("/a", 5), file("/B", 4), file("/c", 1)}));
}

TEST(FileList, NameOrdersLeaveErasedEntriesOut) {
    FileList list =
        testing::listed({file("/x/\xC3\x89t\xC3\xA9", 1), file("/x/b", 2),
                         file("/x/\xC3\xA9t\xC3\xA9", 3), file("/x/a", 4), file("/x/B", 5)});
    list.erase(1);
    for (const SortOrder order : {SortOrder::NameAZ, SortOrder::NameZA}) {
        FileList sorted = list;
        sort_files(sorted, order);
        std::vector<FileInfo> expected{file("/x/a", 4), file("/x/B", 5),
                                       file("/x/\xC3\x89t\xC3\xA9", 1),
                                       file("/x/\xC3\xA9t\xC3\xA9", 3)};
        if (order == SortOrder::NameZA) {
            // The two names that lowercase alike keep their order; the rest turns round.
            expected = {file("/x/\xC3\x89t\xC3\xA9", 1), file("/x/\xC3\xA9t\xC3\xA9", 3),
                        file("/x/B", 5), file("/x/a", 4)};
        }
        EXPECT_EQ(sorted, expected) << name(order);
    }
}

} // namespace
} // namespace vantory
