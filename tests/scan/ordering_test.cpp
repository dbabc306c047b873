#include "scan/ordering.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <utility>
#include <vector>

namespace vantory {
namespace {

using ::testing::ElementsAre;

FileInfo file(std::string path, std::uint64_t size = 0, std::uint64_t modified = 0) {
    return FileInfo{std::move(path), size, false, modified};
}

// The size is fixed at 0, which is what makes folders tie with empty files in the size orders.
FileInfo dir(std::string path, std::uint64_t modified = 0) {
    return FileInfo{std::move(path), 0, true, modified};
}

// The list is taken by value, so a test can pass the same list for one order after another and its
// own copy stays as it was.
std::vector<std::string> sorted_paths(std::vector<FileInfo> files, SortOrder order) {
    sort_files(files, order);
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const FileInfo& f : files) {
        paths.push_back(f.path);
    }
    return paths;
}

TEST(SortFiles, ComparesUnsignedBytesWhereverThePathsFirstDiffer) {
    // Bytes from 0x80 up sort after all of ASCII (a signed char comparison would put them
    // first), both right after the root and after a long common prefix.
    const std::vector<std::pair<std::string, std::string>> prefix_and_suffix{
        {"/", ""}, {"/sixteen-bytes-/", "/tail.txt"}};
    for (const auto& [prefix, suffix] : prefix_and_suffix) {
        SCOPED_TRACE(prefix);
        // Named in the capture: clang 14, which clang-tidy uses, cannot capture a binding.
        const auto path = [&head = prefix, &tail = suffix](const std::string& middle) {
            return head + middle + tail;
        };
        // The input is the exact reverse of the expected order, so a sort that missed the
        // differences and kept the input would fail. The longer prefix is 16 bytes, which puts the
        // first difference at index 16.
        const std::vector<FileInfo> list{file(path("\xC3\xA9")), file(path("\x7F")),
                                         file(path("z")), file(path("a"))};
        EXPECT_THAT(sorted_paths(list, SortOrder::NameAZ),
                    ElementsAre(path("a"), path("z"), path("\x7F"), path("\xC3\xA9")));
    }
}

TEST(SortFiles, EmptyAndSingleListsAreUnchanged) {
    for (SortOrder order : all_sort_orders) {
        std::vector<FileInfo> none;
        sort_files(none, order);
        EXPECT_TRUE(none.empty());
        std::vector<FileInfo> one{file("/x", 5, 7)};
        sort_files(one, order);
        EXPECT_EQ(one, std::vector<FileInfo>{file("/x", 5, 7)});
    }
}

TEST(SortFiles, NameOrdersIgnoreLetterCase) {
    // Both paths lowercase to the same `c:\x\` beginning, so the file names decide: `a.txt` before
    // `b.txt`.
    const std::vector<FileInfo> list{file("C:\\x\\b.txt"), file("C:\\X\\A.txt")};
    EXPECT_THAT(sorted_paths(list, SortOrder::NameAZ), ElementsAre("C:\\X\\A.txt", "C:\\x\\b.txt"));
    EXPECT_THAT(sorted_paths(list, SortOrder::NameZA), ElementsAre("C:\\x\\b.txt", "C:\\X\\A.txt"));
}

TEST(SortFiles, WholePathComparesBytewiseSoABlankComesBeforeTheSeparator) {
    // Paths are not compared folder by folder. A blank (20) is below `/` (2F), so `/r/a b` lands
    // between the folder `/r/a` and its own content `/r/a/y`; the folder comes first because it is
    // the beginning of both.
    const std::vector<FileInfo> list{file("/r/a/y"), file("/r/a b"), dir("/r/a"), file("/r/B")};
    EXPECT_THAT(sorted_paths(list, SortOrder::NameAZ),
                ElementsAre("/r/a", "/r/a b", "/r/a/y", "/r/B"));
    EXPECT_THAT(sorted_paths(list, SortOrder::NameZA),
                ElementsAre("/r/B", "/r/a/y", "/r/a b", "/r/a"));
    // The backslash (5C) is above the blank as well, so Windows paths fall in the same order.
    const std::vector<FileInfo> windows{file(R"(C:\x\a\y)"), file(R"(C:\x\a b)"), dir(R"(C:\x\a)")};
    EXPECT_THAT(sorted_paths(windows, SortOrder::NameAZ),
                ElementsAre("C:\\x\\a", "C:\\x\\a b", "C:\\x\\a\\y"));
}

TEST(SortFiles, NonAsciiSortsByCodePointAfterAscii) {
    // UTF-8 lead bytes rise with the code point, here 7A, C3, E2 and F0, so comparing bytes gives
    // code point order without decoding. The path that ends after é comes before the one that goes
    // on with x.
    const std::vector<FileInfo> list{file("/\xC3\xA9"), file("/z"), file("/\xF0\x9F\x98\x80"),
                                     file("/\xE2\x82\xAC"), file("/\xC3\x89x")};
    // é (E9), z, 😀, € (20AC), Éx -> éx (E9 'x')
    EXPECT_THAT(sorted_paths(list, SortOrder::NameAZ),
                ElementsAre("/z", "/\xC3\xA9", "/\xC3\x89x", "/\xE2\x82\xAC", "/\xF0\x9F\x98\x80"));
}

// The small form of Σ depends on the letters around it, so folding one letter at a time cannot
// give these results: the path has to be lowercased as a whole.
TEST(SortFiles, FinalCapitalSigmaBecomesFinalSmallSigma) {
    // "ΟΔΟΣ" lowercases to "οδος" with ς (U+03C2), which is below σ (U+03C3): so it sorts before
    // "οδοσ", and it ties with "οδος" (stable: input order kept).
    const std::string upper = "/\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3";       // ΟΔΟΣ
    const std::string medial = "/\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x83";      // οδοσ
    const std::string final_sigma = "/\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82"; // οδος
    EXPECT_THAT(sorted_paths({file(medial), file(upper)}, SortOrder::NameAZ),
                ElementsAre(upper, medial));
    EXPECT_THAT(sorted_paths({file(medial), file(final_sigma), file(upper)}, SortOrder::NameAZ),
                ElementsAre(final_sigma, upper, medial));
    // Σ not at the end of a word lowercases to σ: "ΣΑ" ties with "σα", after "ςα".
    const std::string capital_first = "/\xCE\xA3\xCE\x91"; // ΣΑ
    const std::string small_first = "/\xCF\x83\xCE\xB1";   // σα
    const std::string final_first = "/\xCF\x82\xCE\xB1";   // ςα
    EXPECT_THAT(sorted_paths({file(small_first), file(capital_first), file(final_first)},
                             SortOrder::NameAZ),
                ElementsAre(final_first, small_first, capital_first));
}

TEST(SortFiles, TurkishLettersUseTheRootLocaleMapping) {
    // Root locale: I -> i (not dotless ı), İ (U+0130) -> i + U+0307 COMBINING DOT ABOVE.
    const std::string dotted_capital = "/\xC4\xB0"
                                       "b"; // İb -> i̇b (69 CC 87 62)
    // The literals are split because a hex escape takes in each hex digit that follows: `\xB1a`
    // would be read as one escape, not as a byte and the letter a.
    const std::vector<FileInfo> list{file(dotted_capital), file("/Ib"), file("/ia"),
                                     file("/\xC4\xB1"
                                          "a"),
                                     file("/ic")};
    // ia < Ib (ib) < ic < i̇b (69 CC ..) < ıa (C4 B1 ..)
    EXPECT_THAT(sorted_paths(list, SortOrder::NameAZ),
                ElementsAre("/ia", "/Ib", "/ic", dotted_capital,
                            "/\xC4\xB1"
                            "a"));
}

TEST(SortFiles, MixedAsciiAndNonAsciiInOnePathLowercasesTheWholePath) {
    // Were only the non-ASCII part lowercased, this path would come first, as D (44) is below both
    // d (64) and the rest of the small letters.
    const std::string a = "/DATA/\xC3\x89T\xC3\x89"; // /DATA/ÉTÉ -> /data/été
    const std::string b = "/data/\xC3\xA9t\xC3\xA9"; // /data/été
    const std::string c = "/data/f";
    EXPECT_THAT(sorted_paths({file(c), file(b), file(a)}, SortOrder::NameAZ),
                ElementsAre(c, b, a)); // f (66) < é (C3); a and b tie, input order kept
}

TEST(SortFiles, SizeAndDateOrdersCompareUnsigned64Bit) {
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    // As signed numbers this would be the lowest value and `top` would be -1, so a signed
    // comparison would put `/1` first among the largest instead of `/top`.
    constexpr std::uint64_t high = std::uint64_t{1} << 63;
    const std::vector<FileInfo> list{file("/1", 1, high), file("/top", top, 1),
                                     file("/high", high, top), file("/0", 0, 0)};
    EXPECT_THAT(sorted_paths(list, SortOrder::SizeLargest),
                ElementsAre("/top", "/high", "/1", "/0"));
    EXPECT_THAT(sorted_paths(list, SortOrder::SizeSmallest),
                ElementsAre("/0", "/1", "/high", "/top"));
    EXPECT_THAT(sorted_paths(list, SortOrder::Newest), ElementsAre("/high", "/1", "/top", "/0"));
    EXPECT_THAT(sorted_paths(list, SortOrder::Oldest), ElementsAre("/0", "/top", "/1", "/high"));
}

TEST(SortFiles, FoldersTieWithEmptyFilesBySize) {
    // The three entries of size 0 stand in the order `/d1`, `/e`, `/d2` in both results.
    // SizeSmallest is therefore not SizeLargest read backwards: only the groups change places, not
    // the records within them.
    const std::vector<FileInfo> list{dir("/d1"), file("/e", 0), file("/big", 10), dir("/d2")};
    EXPECT_THAT(sorted_paths(list, SortOrder::SizeLargest),
                ElementsAre("/big", "/d1", "/e", "/d2"));
    EXPECT_THAT(sorted_paths(list, SortOrder::SizeSmallest),
                ElementsAre("/d1", "/e", "/d2", "/big"));
}

TEST(SortFiles, IsStableAcrossChangesOfOrder) {
    // The same list goes through every sort below, so each result depends on the one before it,
    // and the order of these steps is part of the test. Sizes and times repeat on purpose: two
    // records have size 7, three have size 5.
    std::vector<FileInfo> list{file("/c", 5, 30), file("/A", 7, 10), file("/b", 5, 20),
                               file("/a", 7, 30), file("/d", 5, 10)};
    sort_files(list, SortOrder::NameAZ); // /A and /a tie: walk order kept
    // `sorted_paths` sorts a copy once more in the order just applied. That moves nothing when
    // ties are kept, so the check reads the list and tests this at the same time.
    EXPECT_THAT(sorted_paths(list, SortOrder::NameAZ), ElementsAre("/A", "/a", "/b", "/c", "/d"));
    sort_files(list, SortOrder::SizeLargest);
    EXPECT_THAT(sorted_paths(list, SortOrder::SizeLargest),
                ElementsAre("/A", "/a", "/b", "/c", "/d"));
    sort_files(list, SortOrder::Newest); // ties keep the size order from just before
    EXPECT_THAT(sorted_paths(list, SortOrder::Newest), ElementsAre("/a", "/c", "/b", "/A", "/d"));
    sort_files(list, SortOrder::NameZA); // /a before /A now, as Newest left them
    EXPECT_THAT(sorted_paths(list, SortOrder::NameZA), ElementsAre("/d", "/c", "/b", "/a", "/A"));
    // `/d` and `/A` share time 10, and `/d` leads because NameZA put it ahead; for the same reason
    // `/c` comes before `/a` at time 30.
    sort_files(list, SortOrder::Oldest);
    EXPECT_THAT(sorted_paths(list, SortOrder::Oldest), ElementsAre("/d", "/A", "/b", "/c", "/a"));
    sort_files(list, SortOrder::SizeSmallest);
    EXPECT_THAT(sorted_paths(list, SortOrder::SizeSmallest),
                ElementsAre("/d", "/b", "/c", "/A", "/a"));
}

TEST(SortFiles, SortingAgainInTheSameOrderChangesNothing) {
    // `/b` and `/B` tie by name, so a sort that did not keep ties could swap them on the second
    // pass.
    std::vector<FileInfo> list{file("/b", 1), file("/B", 2), file("/a", 3)};
    sort_files(list, SortOrder::NameAZ);
    const std::vector<FileInfo> once = list;
    sort_files(list, SortOrder::NameAZ);
    EXPECT_EQ(list, once);
}

TEST(SortFiles, KeepsEveryFieldOfEachRecord) {
    std::vector<FileInfo> list{file("/b", 11, 111), dir("/a", 222)};
    sort_files(list, SortOrder::NameAZ);
    // Whole records are compared, not just paths, so a size or time left behind when its path
    // moved would show.
    EXPECT_EQ(list, (std::vector<FileInfo>{dir("/a", 222), file("/b", 11, 111)}));
}

std::string lowercase(const std::string& text) {
    std::string out;
    icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

// The name orders as a plain statement of the rule gives them: ICU's full lowercase mapping of
// every path (root locale), compared as std::string (unsigned bytes), std::stable_sort.
std::vector<FileInfo> sorted_by_plain_name_rule(const std::vector<FileInfo>& list,
                                                SortOrder order) {
    std::vector<std::string> keys;
    keys.reserve(list.size());
    for (const FileInfo& f : list) {
        keys.push_back(lowercase(f.path));
    }
    std::vector<std::size_t> indexes(list.size());
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        indexes[i] = i;
    }
    std::stable_sort(indexes.begin(), indexes.end(), [&](std::size_t a, std::size_t b) {
        return order == SortOrder::NameAZ ? keys[a] < keys[b] : keys[b] < keys[a];
    });
    std::vector<FileInfo> expected;
    expected.reserve(list.size());
    for (const std::size_t index : indexes) {
        expected.push_back(list[index]);
    }
    return expected;
}

// A list of `entries` as a user meets it after earlier sorts and deletions: it shows them in a
// shuffled order, unlike the one they are stored in, and a few of them are gone. Records whose
// keys tie must keep the order shown, not the order stored.
struct ShownList {
    FileList list;
    std::vector<FileInfo> shown; // the entries it shows, in its order
};

ShownList shuffled_list(const std::vector<FileInfo>& entries, std::mt19937& random) {
    std::vector<std::uint32_t> order(entries.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::shuffle(order.begin(), order.end(), random);
    ShownList result{FileList(entries), {}};
    result.list.reorder(order);
    for (std::size_t i = order.size(); i-- > 0;) {
        if (i % 97 == 0) {
            result.list.erase(i);
            order.erase(order.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    result.shown.reserve(order.size());
    for (const std::uint32_t index : order) {
        result.shown.push_back(entries[index]);
    }
    return result;
}

// The entries of `list` in the order sorted_records gives.
std::vector<FileInfo> sorted_entries(const FileList& list, const std::vector<FileInfo>& entries,
                                     SortOrder order) {
    std::vector<FileInfo> sorted;
    sorted.reserve(list.size());
    for (const std::uint32_t record : sorted_records(list, order)) {
        sorted.push_back(entries[record]);
    }
    return sorted;
}

// The paths mix the letters around A-Z and a-z, non-ASCII text and long runs of letters.
TEST(SortFiles, NameOrdersMatchThePlainRuleOnRandomPaths) {
    // `@`, `[`, the backquote and `{` are the neighbours of A-Z and a-z, so a folding range one
    // too wide shows up. Some letters change length when lowercased: İ grows from two bytes to
    // three, and the Kelvin sign (E2 84 AA) shrinks to the single byte k.
    const std::vector<std::string> pieces{"A",
                                          "a",
                                          "Z",
                                          "z",
                                          "@",
                                          "[",
                                          "`",
                                          "{",
                                          " ",
                                          "/",
                                          "\\",
                                          "\x7F",
                                          "0",
                                          "_",
                                          "-",
                                          "Dir",
                                          "DIR",
                                          "dir",
                                          "\xC3\xA9",
                                          "\xC3\x89",
                                          "\xCE\xA3",
                                          "\xCF\x82",
                                          "\xC4\xB0",
                                          "I",
                                          "\xC4\xB1",
                                          "\xE2\x84\xAA",
                                          "\xF0\x9F\x98\x80",
                                          "ABCDEFGH",
                                          "abcdefgh",
                                          "AbCdEfGhIj"};
    std::mt19937 random(7);
    std::vector<FileInfo> list;
    list.reserve(3'000);
    for (int i = 0; i < 3'000; ++i) {
        // The two beginnings are equal once lowercased, so all paths agree in their first 20 bytes
        // and the order is decided after them.
        std::string path = i % 2 ? "/Root/Common/Prefix/" : "/root/common/prefix/";
        // From 0 to 7 pieces follow. With 0 the path is the bare prefix, which about one path in
        // eight is, so the list holds a long run of ties.
        const int count = static_cast<int>(random() % 8);
        for (int k = 0; k < count; ++k) {
            path += pieces[random() % pieces.size()];
        }
        // The index goes in as the size, so records with equal paths still differ and the
        // comparison below notices when two of them have changed places.
        list.push_back(file(path, static_cast<std::uint64_t>(i)));
    }
    for (SortOrder order : {SortOrder::NameAZ, SortOrder::NameZA}) {
        std::vector<FileInfo> sorted = list;
        sort_files(sorted, order);
        ASSERT_EQ(sorted, sorted_by_plain_name_rule(list, order)) << name(order);
    }
}

// Thousands of names built to meet the sort where it is easiest to get wrong: long runs of
// names alike in their first 8, 16 or 24 bytes, names that are the beginning of others, names
// alike but for letter case, bytes at both ends of the range, and many exact ties.
TEST(SortFiles, NameOrdersMatchThePlainRuleOnAdversarialNames) {
    struct Case {
        const char* what;
        std::function<std::string(std::mt19937&, int)> name;
    };
    const auto pick = [](std::mt19937& random, const std::vector<std::string>& from) {
        return from[random() % from.size()];
    };
    const std::vector<Case> cases{
        {"shared prefixes of 8, 16 and 24 bytes",
         [&](std::mt19937& random, int) {
             return std::string(8 * (1 + random() % 3), static_cast<char>('A' + random() % 2)) +
                    pick(random, {"", "a", "B", "ab", "AB", "\xC3\xA9", "\xFF"});
         }},
        {"names that begin other names, and their lengths around 8",
         [&](std::mt19937& random, int) { return std::string(random() % 20, 'x'); }},
        {"letter case only",
         [&](std::mt19937& random, int) {
             std::string name = "FileNameLongerThanEight";
             for (char& c : name) {
                 if (random() % 2) {
                     c = static_cast<char>(c ^ 0x20);
                 }
             }
             return name;
         }},
        {"non-ASCII and the highest bytes",
         [&](std::mt19937& random, int) {
             std::string name;
             for (int k = 0; k < 1 + static_cast<int>(random() % 6); ++k) {
                 name += pick(random, {"\xC3\x89", "\xC3\xA9", "\xCE\xA3", "\xCF\x82", "\xC4\xB0",
                                       "i", "I", "\x7F", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF"});
             }
             return name;
         }},
        {"exact ties, walk order kept",
         [&](std::mt19937& random, int) {
             return pick(random, {"same", "SAME", "other"});
         }},
        {"alike for many eight-byte steps, then ending or differing within one",
         [&](std::mt19937& random, int) {
             return std::string(61, random() % 2 ? 'q' : 'Q') +
                    std::string(random() % 12, static_cast<char>('a' + random() % 3));
         }},
        {"numbered, every name distinct",
         [&](std::mt19937&, int i) { return "File" + std::to_string(i); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(11);
        std::vector<FileInfo> list;
        list.reserve(5'000);
        for (int i = 0; i < 5'000; ++i) {
            list.push_back(file("/r/" + c.name(random, i), static_cast<std::uint64_t>(i)));
        }
        const ShownList shuffled = shuffled_list(list, random);
        for (SortOrder order : {SortOrder::NameAZ, SortOrder::NameZA}) {
            std::vector<FileInfo> sorted = list;
            sort_files(sorted, order);
            ASSERT_EQ(sorted, sorted_by_plain_name_rule(list, order)) << name(order);
            ASSERT_EQ(sorted_entries(shuffled.list, list, order),
                      sorted_by_plain_name_rule(shuffled.shown, order))
                << name(order) << ", from a shuffled order";
        }
    }
}

// A list long enough to be split in place before its parts are sorted, shown as shuffled_list
// gives: one first letter holds most of the names, so that its part is split again, the others
// are short; names repeat, so that ties meet across the splits.
TEST(SortFiles, NameOrdersMatchThePlainRuleOnALongShuffledList) {
    std::mt19937 random(13);
    const std::vector<std::string> tails{"", "a", "B", "readme.TXT", "Readme.txt", "z9"};
    std::vector<FileInfo> list;
    list.reserve(100'000);
    for (int i = 0; i < 100'000; ++i) {
        const char first = random() % 8 != 0 ? 'm' : static_cast<char>('a' + random() % 26);
        std::string path = "/long/shared/Root/" + std::string(1, first) +
                           std::to_string(random() % 3'000) + "/" + tails[random() % tails.size()];
        if (random() % 2 == 0) {
            path[1] = 'L';
        }
        list.push_back(file(std::move(path), static_cast<std::uint64_t>(i)));
    }
    const ShownList shuffled = shuffled_list(list, random);
    for (SortOrder order : {SortOrder::NameAZ, SortOrder::NameZA}) {
        ASSERT_EQ(sorted_entries(shuffled.list, list, order),
                  sorted_by_plain_name_rule(shuffled.shown, order))
            << name(order);
    }
}

// Sizes and times against std::stable_sort, on lists short enough for a comparison sort and
// long enough to be sorted as a whole by key bytes: values at both ends of the range, values that
// differ in one byte only, many ties; in the order stored and from a shuffled order.
TEST(SortFiles, NumberOrdersMatchAStableComparisonSort) {
    const std::vector<std::uint64_t> values{0,
                                            1,
                                            255,
                                            256,
                                            std::uint64_t{1} << 32,
                                            (std::uint64_t{1} << 32) + 1,
                                            std::uint64_t{1} << 63,
                                            std::numeric_limits<std::uint64_t>::max(),
                                            std::numeric_limits<std::uint64_t>::max() - 1};
    const std::vector<std::pair<SortOrder, std::function<bool(const FileInfo&, const FileInfo&)>>>
        rules{{SortOrder::SizeLargest, [](auto& a, auto& b) { return a.size > b.size; }},
              {SortOrder::SizeSmallest, [](auto& a, auto& b) { return a.size < b.size; }},
              {SortOrder::Newest, [](auto& a, auto& b) { return a.modified > b.modified; }},
              {SortOrder::Oldest, [](auto& a, auto& b) { return a.modified < b.modified; }}};
    // Past 16 items a comparison sort may no longer keep ties in order by chance.
    for (const std::size_t length : std::vector<std::size_t>{16, 17, 100, 255, 256, 10'000}) {
        SCOPED_TRACE(length);
        std::mt19937_64 random(5);
        std::vector<FileInfo> list;
        list.reserve(length);
        for (std::size_t i = 0; i < length; ++i) {
            const std::uint64_t size = i % 3 ? values[random() % values.size()] : random();
            list.push_back(file("/n/" + std::to_string(i), size, values[random() % values.size()]));
        }
        std::mt19937 shuffle(5);
        const ShownList shuffled = shuffled_list(list, shuffle);
        for (const auto& [order, before] : rules) {
            std::vector<FileInfo> expected = list;
            std::stable_sort(expected.begin(), expected.end(), before);
            std::vector<FileInfo> sorted = list;
            sort_files(sorted, order);
            ASSERT_EQ(sorted, expected) << name(order);
            std::vector<FileInfo> expected_from_shown = shuffled.shown;
            std::stable_sort(expected_from_shown.begin(), expected_from_shown.end(), before);
            ASSERT_EQ(sorted_entries(shuffled.list, list, order), expected_from_shown)
                << name(order) << ", from a shuffled order";
        }
    }
}

// A sort asked to stop before it begins answers with the list's order untouched, in every order.
TEST(SortFiles, EveryOrderGivesUpOnceAskedToStop) {
    std::vector<FileInfo> entries;
    for (int i = 0; i < 3'000; ++i) {
        // 3,001 is a prime that does not divide 7,919, so the 3,000 values are all different. They
        // jump about, 0, 1917, 833 and so on, so the list is not in any of the orders yet and a
        // sort that ran would be noticed.
        const auto scrambled = static_cast<std::uint64_t>((i * 7919) % 3'001);
        entries.push_back(file("/s/" + std::to_string(scrambled), scrambled, scrambled));
    }
    const FileList list(entries);
    std::stop_source stop;
    // The request comes before the first call, so each order meets it at its very start. The
    // answer has to be the order the list had, not one that is partly sorted.
    stop.request_stop();
    for (SortOrder order : all_sort_orders) {
        EXPECT_EQ(sorted_records(list, order, stop.get_token()), list.record_order())
            << name(order);
    }
}

TEST(SortFiles, TenThousandRecordsInEveryOrder) {
    std::vector<FileInfo> list;
    list.reserve(10'000);
    for (int i = 0; i < 10'000; ++i) {
        // The products are worked out as `int`: the largest, 9,999 times 104,729, is about 1.05
        // billion and fits. From an index of 20,506 on it would overflow, so a much longer list
        // needs a wider type. Each size occurs ten times and each time twice.
        list.push_back(file("/root/Folder" + std::to_string(i % 97) + "/File" + std::to_string(i),
                            static_cast<std::uint64_t>((i * 7919) % 1000),
                            static_cast<std::uint64_t>((i * 104729) % 5000)));
    }
    for (SortOrder order : all_sort_orders) {
        std::vector<FileInfo> sorted = list;
        sort_files(sorted, order);
        // Comparing neighbours alone would not notice a lost record, as a shorter list can be in
        // order too.
        ASSERT_EQ(sorted.size(), list.size());
        // Starting at 1 gives each record one before it. Equal neighbours are allowed, since sizes
        // and times repeat; which of them comes first is left to the tests against a stable sort.
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            const FileInfo& a = sorted[i - 1];
            const FileInfo& b = sorted[i];
            switch (order) {
            case SortOrder::SizeLargest:
                ASSERT_GE(a.size, b.size);
                break;
            case SortOrder::SizeSmallest:
                ASSERT_LE(a.size, b.size);
                break;
            case SortOrder::Newest:
                ASSERT_GE(a.modified, b.modified);
                break;
            case SortOrder::Oldest:
                ASSERT_LE(a.modified, b.modified);
                break;
            case SortOrder::NameAZ:
            case SortOrder::NameZA:
                break; // checked against the plain rule above
            }
        }
    }
}

} // namespace
} // namespace vantory
