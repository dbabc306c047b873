/*
 * Checks the exact text of a row from entry_row_text and of the closing line from scan_summary,
 * with sizes shown in KB, MB and GB. Amounts are tested twice: against a table of literal texts,
 * then against std::to_chars over thousands of counts per unit. The table pins the digits without
 * relying on the library, and the sweep reaches counts the table leaves out. The other tests pin
 * the words around the amount, the folder form, the separate counts and the byte total. No test
 * changes shared state, so they can run in any order.
 */
#include "scan/size_text.h"
#include "support/file_lists.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace vantory {
namespace {

// As a double this rounds up to 2^64, because doubles just below 2^64 lie 2048 apart. That is why
// the expected amounts for it are whole powers of two.
constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();

// One row of the table; text holds the amount alone, without the unit or the path.
struct AmountCase {
    std::uint64_t bytes;
    SizeUnit unit;
    std::string_view text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AmountCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const AmountCase& c, std::ostream* os) {
    *os << c.bytes << " B in " << label(c.unit) << " -> " << c.text;
}

// The table's cases run as the suite Table/AmountText, so the plain TEST further down can use the
// name AmountText as well.
class AmountText : public ::testing::TestWithParam<AmountCase> {};

// The amount of a file's row. The ties of each unit also pin its factor to the exact power of
// two: a factor one step off either way rounds 0.125 up or 0.375 down.
TEST_P(AmountText, HasTwoDecimalsRoundedHalfToEvenOnTheExactValue) {
    const FileInfo file{"/r/f", GetParam().bytes, false, 0};
    // The unit's name comes from label() here, so a wrong label could go unnoticed; the literal
    // strings in EntryRowText pin the names.
    EXPECT_EQ(entry_row_text(file, GetParam().unit),
              std::string(GetParam().text) + " " + std::string(label(GetParam().unit)) + " - /r/f");
}

INSTANTIATE_TEST_SUITE_P(
    Table, AmountText,
    ::testing::Values(
        AmountCase{0, SizeUnit::KB, "0.00"}, AmountCase{0, SizeUnit::GB, "0.00"},
        AmountCase{128, SizeUnit::KB, "0.12"},  // 0.125: a tie, to the even digit
        AmountCase{384, SizeUnit::KB, "0.38"},  // 0.375: a tie, to the even digit
        AmountCase{640, SizeUnit::KB, "0.62"},  // 0.625
        AmountCase{1664, SizeUnit::KB, "1.62"}, // 1.625
        AmountCase{1536, SizeUnit::KB, "1.50"}, AmountCase{1024, SizeUnit::KB, "1.00"},
        AmountCase{1023, SizeUnit::KB, "1.00"}, // 0.9990234375
        AmountCase{5, SizeUnit::KB, "0.00"},    // 0.0048828125
        AmountCase{6, SizeUnit::KB, "0.01"},    // 0.005859375
        AmountCase{131'072, SizeUnit::MB, "0.12"}, AmountCase{393'216, SizeUnit::MB, "0.38"},
        AmountCase{134'217'728, SizeUnit::GB, "0.12"},
        AmountCase{402'653'184, SizeUnit::GB, "0.38"}, AmountCase{1, SizeUnit::MB, "0.00"},
        AmountCase{5'242'880, SizeUnit::MB, "5.00"}, AmountCase{1'572'864, SizeUnit::MB, "1.50"},
        AmountCase{5'368'709'120, SizeUnit::GB, "5.00"},
        AmountCase{1'234'567'890, SizeUnit::MB, "1177.38"},
        AmountCase{1'000'000'000'000, SizeUnit::KB, "976562500.00"},
        // The count is first converted to the nearest double: 2^53 + 1 -> 2^53.
        AmountCase{(std::uint64_t{1} << 53) + 1, SizeUnit::KB, "8796093022208.00"},
        AmountCase{top, SizeUnit::KB, "18014398509481984.00"}, // 2^64 / 2^10, no exponent
        AmountCase{top, SizeUnit::MB, "17592186044416.00"},
        AmountCase{top, SizeUnit::GB, "17179869184.00"}));

// The amount is the one to_chars gives for the count's double scaled by the unit, at every
// count: around the ties of each unit's hundredths (the odd multiples of unit / 8), spread over
// every magnitude below 2^53 and just past it.
TEST(AmountText, IsToCharsOfTheScaledDoubleAtEveryCount) {
    // The fixed seed repeats the same counts on each run, so a failure can be reproduced.
    std::mt19937_64 random(24);
    for (const SizeUnit unit : {SizeUnit::KB, SizeUnit::MB, SizeUnit::GB}) {
        const int shift = unit == SizeUnit::KB ? 10 : unit == SizeUnit::MB ? 20 : 30;
        std::vector<std::uint64_t> counts;
        counts.reserve(12'000);
        for (std::uint64_t odd = 1; odd < 4'000; odd += 2) {
            // For KB the step is 128 bytes: 127, 128 and 129 give 0.12, 0.12 and 0.13, while 383,
            // 384 and 385 give 0.37, 0.38 and 0.38. The neighbours show that only the exact tie
            // goes to the even digit.
            const std::uint64_t tie = odd << (shift - 3);
            counts.insert(counts.end(), {tie - 1, tie, tie + 1});
        }
        for (int i = 0; i < 2'000; ++i) {
            // Drawing the width first gives small counts as good a chance as large ones. Starting
            // at 1 keeps the shift below at 63 or less; a shift by 64 would be undefined.
            const int bits = 1 + static_cast<int>(random() % 55);
            counts.push_back(random() >> (64 - bits));
        }
        // From 2^53 on, odd counts have no double of their own, so the conversion itself starts to
        // round here.
        for (std::uint64_t near = (std::uint64_t{1} << 53) - 3; near < (std::uint64_t{1} << 53) + 3;
             ++near) {
            counts.push_back(near);
        }
        for (const std::uint64_t bytes : counts) {
            char buffer[64];
            // Scaling by a power of two changes only the exponent, so no rounding is added between
            // the conversion to double and to_chars.
            const double scaled = std::ldexp(static_cast<double>(bytes), -shift);
            const auto end =
                std::to_chars(buffer, buffer + sizeof buffer, scaled, std::chars_format::fixed, 2)
                    .ptr;
            // to_chars writes no terminating zero, so the end pointer has to bound the text.
            const std::string expected =
                std::string(buffer, end) + " " + std::string(label(unit)) + " - /r/f";
            ASSERT_EQ(entry_row_text(FileInfo{"/r/f", bytes, false, 0}, unit), expected)
                << bytes << " B";
        }
    }
}

TEST(EntryRowText, FolderAndFileForms) {
    EXPECT_EQ(entry_row_text(FileInfo{"/r/sub", 0, true, 5}, SizeUnit::KB), "[DIR] /r/sub");
    EXPECT_EQ(entry_row_text(FileInfo{"/r/a.txt", 1536, false, 5}, SizeUnit::KB),
              "1.50 KB - /r/a.txt");
    // A file that isn't empty can still show 0.00, and backslashes in the path stay as they are.
    EXPECT_EQ(entry_row_text(FileInfo{"C:\\x\\b.txt", 1, false, 5}, SizeUnit::MB),
              "0.00 MB - C:\\x\\b.txt");
    EXPECT_EQ(entry_row_text(FileInfo{"/r/big", 5'368'709'120, false, 0}, SizeUnit::GB),
              "5.00 GB - /r/big");
    // An empty path still leaves the separator and its trailing space.
    EXPECT_EQ(entry_row_text(FileInfo{"", 0, false, 0}, SizeUnit::MB), "0.00 MB - ");
}

TEST(ScanSummary, EmptyList) {
    EXPECT_EQ(scan_summary(FileList{}, SizeUnit::KB),
              "Scan complete! 0 files, 0 dirs. Size: 0.00 KB");
}

TEST(ScanSummary, OnlyFolders) {
    const std::vector<FileInfo> list{{"/a", 0, true, 0}, {"/b", 0, true, 0}, {"/c", 0, true, 9}};
    EXPECT_EQ(scan_summary(testing::listed(list), SizeUnit::MB),
              "Scan complete! 0 files, 3 dirs. Size: 0.00 MB");
}

TEST(ScanSummary, OneFileHasNoSingularForm) {
    EXPECT_EQ(scan_summary(testing::listed({{"/a", 1536, false, 0}}), SizeUnit::KB),
              "Scan complete! 1 files, 0 dirs. Size: 1.50 KB");
}

TEST(ScanSummary, CountsAndTotalsFilesOnly) {
    // The bytes add up to 1,572,864, which is 1.50 MB, 1536.00 KB or about 0.0015 GB. The empty
    // file /d/f still counts as a file, so the count can't depend on size.
    const std::vector<FileInfo> list{{"/d", 0, true, 0},
                                     {"/a", 1'048'576, false, 0},
                                     {"/b", 524'288, false, 0},
                                     {"/d/e", 0, true, 0},
                                     {"/d/f", 0, false, 0}};
    EXPECT_EQ(scan_summary(testing::listed(list), SizeUnit::MB),
              "Scan complete! 3 files, 2 dirs. Size: 1.50 MB");
    EXPECT_EQ(scan_summary(testing::listed(list), SizeUnit::KB),
              "Scan complete! 3 files, 2 dirs. Size: 1536.00 KB");
    EXPECT_EQ(scan_summary(testing::listed(list), SizeUnit::GB),
              "Scan complete! 3 files, 2 dirs. Size: 0.00 GB");
}

TEST(ScanSummary, LargeCountsHaveNoGrouping) {
    std::vector<FileInfo> list(12'345, FileInfo{"/x", 1024, false, 0});
    list.push_back(FileInfo{"/d", 0, true, 0});
    EXPECT_EQ(scan_summary(testing::listed(list), SizeUnit::KB),
              "Scan complete! 12345 files, 1 dirs. Size: 12345.00 KB");
}

TEST(ScanSummary, TotalSaturatesInsteadOfWrapping) {
    // Wrapping would give 2^63 - 1, shown as 2^53 KB; saturating gives 2^64 - 1, shown as 2^54.
    const std::vector<FileInfo> list{{"/a", top, false, 0},
                                     {"/b", std::uint64_t{1} << 63, false, 0}};
    EXPECT_EQ(scan_summary(testing::listed(list), SizeUnit::KB),
              "Scan complete! 2 files, 0 dirs. Size: 18014398509481984.00 KB");
    // Two of these add up to 2^64 - 2 and still fit; the third overflows, and the last two must
    // leave the total at its maximum. Wrapping would end at 2^63 - 5, shown as 8589934592.00 GB.
    const std::vector<FileInfo> many(5, FileInfo{"/a", top / 2, false, 0});
    EXPECT_EQ(scan_summary(testing::listed(many), SizeUnit::GB),
              "Scan complete! 5 files, 0 dirs. Size: 17179869184.00 GB");
    // A folder's size is never added, even a wrong one.
    const std::vector<FileInfo> odd{{"/d", 1024, true, 0}};
    // Adding the folder's 1024 bytes would show 1.00 KB.
    EXPECT_EQ(scan_summary(testing::listed(odd), SizeUnit::KB),
              "Scan complete! 0 files, 1 dirs. Size: 0.00 KB");
}

} // namespace
} // namespace vantory
