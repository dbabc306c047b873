#include "scan/name_filter.h"
#include "support/escaped_bytes.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace vantory {
namespace {

struct FilterCase {
    std::string_view filter;
    std::string_view path;
    bool matches;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << "filter \"" << testing::escaped(c.filter) << "\" path \"" << testing::escaped(c.path)
        << "\" -> " << c.matches;
}

class MatchesFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(MatchesFilter, GivesTheSpecifiedAnswer) {
    const FilterCase& c = GetParam();
    EXPECT_EQ(matches_filter(c.path, c.filter), c.matches);
}

using namespace std::string_view_literals;

INSTANTIATE_TEST_SUITE_P(
    Table, MatchesFilter,
    ::testing::Values(
        // Filters that do not begin with "*." let everything through.
        FilterCase{"", "/r/a.txt", true}, FilterCase{"*", "/r/a.txt", true},
        FilterCase{"*", "/r/noext", true}, FilterCase{"report*", "/r/a.txt", true},
        FilterCase{"x", "/r/a.log", true}, FilterCase{".txt", "/r/a.log", true},
        FilterCase{" *.txt", "/r/a.log", true}, FilterCase{"*txt", "/r/a.log", true},
        // "*.*" too, even for names without an extension.
        FilterCase{"*.*", "/r/a.txt", true}, FilterCase{"*.*", "/r/noext", true},
        FilterCase{"*.*", "/r/.profile", true},
        // Extension filters: A-Z folded on both sides.
        FilterCase{"*.txt", "/r/a.txt", true}, FilterCase{"*.txt", "/r/B.TXT", true},
        FilterCase{"*.txt", "/r/c.TxT", true}, FilterCase{"*.TXT", "/r/a.txt", true},
        // Both ends of the alphabet, on either side.
        FilterCase{"*.zip", "/r/BACKUP.ZIP", true}, FilterCase{"*.ZIP", "/r/backup.zip", true},
        FilterCase{"*.az", "/r/x.AZ", true}, FilterCase{"A*", "/r/apple", true},
        FilterCase{"*.zip", "/r/backup.[ip", false}, FilterCase{"*.a", "/r/x.@", false},
        FilterCase{"*.txt", "/r/a.txt.bak", false}, FilterCase{"*.txt", "/r/a.text", false},
        FilterCase{"*.txt", "/r/a.tx", false}, FilterCase{"*.txt", "/r/txt", false},
        FilterCase{"*.txt", "/r/.txt", false}, FilterCase{"*.txt", "txt", false},
        FilterCase{"*.txt", "a.txt", true}, FilterCase{"*.txt", "/r/..txt", true},
        FilterCase{"*.tar.gz", "/r/x.tar.gz", false}, FilterCase{"*.gz", "/r/x.tar.gz", true},
        // Leading "*." pairs are all removed; nothing else is interpreted.
        FilterCase{"*.*.txt", "/r/a.txt", true}, FilterCase{"*.*.txt", "/r/a.log", false},
        FilterCase{"*.*.*.txt", "/r/a.TXT", true}, FilterCase{"*.*x", "/r/a.*x", true},
        FilterCase{"*.*x", "/r/a.x", false}, FilterCase{"*.t?t", "/r/a.txt", false},
        FilterCase{"*.t?t", "/r/a.t?t", true}, FilterCase{"*.txt,log", "/r/a.txt", false},
        // "*." alone wants the empty extension: names ending in a full stop.
        FilterCase{"*.", "/r/a.", true}, FilterCase{"*.", "/r/a", false},
        FilterCase{"*.", "/r/a.txt", false}, FilterCase{"*.", "/r/..", false},
        FilterCase{"*.", "/r/...", true}, FilterCase{"*.", "/r/.", false},
        // Blanks are not trimmed.
        FilterCase{"*.txt ", "/r/a.txt", false}, FilterCase{"*.txt ", "/r/a.txt ", true},
        FilterCase{"*. txt", "/r/a.txt", false},
        // Only A-Z fold: other letters must be identical.
        FilterCase{"*.\xC3\x89t\xC3\xA9", "/r/a.\xC3\xA9t\xC3\xA9", false}, // *.Été vs .été
        FilterCase{"*.\xC3\xA9t\xC3\xA9", "/r/a.\xC3\xA9T\xC3\xA9", true},  // *.été vs .éTé
        FilterCase{"*.\xC3\xA9t\xC3\xA9", "/r/a.\xC3\xA9t\xC3\xA9", true},
        FilterCase{"*.K", "/r/a.\xE2\x84\xAA", false}, // KELVIN SIGN is not K
        // Only the last component is the name.
        FilterCase{"*.txt", "/r/data.txt/notes.log", false},
        FilterCase{"*.log", "/r/data.txt/notes.log", true},
        FilterCase{"*.txt", "/r/v.1/README", false}, FilterCase{"*.txt", "/r/x/.txt", false},
        // Native bytes: an extension that is not valid UTF-8 has no text form and never matches,
        // not even a filter with the same bytes; the rest of the name may hold anything.
        FilterCase{"*.\xE9", "/r/a.\xE9", false}, FilterCase{"*.*", "/r/a.\xE9", true},
        FilterCase{"*.\xEF\xBF\xBD", "/r/a.\xE9", false},
        FilterCase{"*.txt", "/r/\xE9\xFF.txt", true}, FilterCase{"*.txt", "/r/\xFF/a.txt", true}));

#ifndef _WIN32
TEST(MatchesFilterPosix, BackslashIsPartOfTheNameOnPosix) {
    EXPECT_FALSE(matches_filter("/r/a.txt\\b.log", "*.txt"));
    EXPECT_TRUE(matches_filter("/r/a.log\\b.txt", "*.txt"));
}
#else
TEST(MatchesFilterWindows, BackslashSeparatesComponents) {
    EXPECT_FALSE(matches_filter("C:\\r\\data.txt\\b.log", "*.txt"));
    EXPECT_TRUE(matches_filter("C:\\r\\b.TXT", "*.txt"));
}
#endif

TEST(MatchesFilterBytes, EmbeddedNulIsJustAByte) {
    EXPECT_TRUE(matches_filter("/r/a.t\0t"sv, "*.t\0t"sv));
    EXPECT_FALSE(matches_filter("/r/a.t\0t"sv, "*.txt"));
}

} // namespace
} // namespace vantory
