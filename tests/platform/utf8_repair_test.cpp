#include "platform/utf8_text.h"

#include "scan/scan_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vantory {
namespace {

constexpr std::string_view fffd = "\xEF\xBF\xBD";

std::string times(std::string_view text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

TEST(Utf8Repair, WellFormedTextIsValidAndUnchanged) {
    for (std::string_view text :
         {std::string_view(""), std::string_view("plain ascii"),
          std::string_view("\xC3\xA9t\xC3\xA9"), std::string_view("\xE2\x82\xAC"),
          std::string_view("\xF0\x9F\x98\x80"), std::string_view("\xF4\x8F\xBF\xBF"),
          std::string_view("\xED\x9F\xBF"), std::string_view("\xEE\x80\x80")}) {
        EXPECT_TRUE(platform::is_valid_utf8(text)) << text;
        EXPECT_EQ(platform::repair_utf8(text), text);
    }
}

struct RepairCase {
    std::string_view input;
    std::string expected;
};

void PrintTo(const RepairCase& c, std::ostream* os) {
    *os << "\"" << testing::escaped(c.input) << "\"";
}

class Utf8RepairTable : public ::testing::TestWithParam<RepairCase> {};

TEST_P(Utf8RepairTable, ReplacesEachMaximalSubpartWithOneReplacementCharacter) {
    EXPECT_FALSE(platform::is_valid_utf8(GetParam().input));
    EXPECT_EQ(platform::repair_utf8(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8RepairTable,
    ::testing::Values(
        RepairCase{"\xFF", std::string(fffd)}, RepairCase{"a\xE9z", "a" + std::string(fffd) + "z"},
        // Lead bytes that never begin a sequence: one replacement per byte.
        RepairCase{"\xC0\xAF", times(fffd, 2)}, RepairCase{"\xC1\xBF", times(fffd, 2)},
        RepairCase{"\xF5\x80\x80\x80", times(fffd, 4)},
        // Truncated sequences: the valid prefix is one maximal subpart.
        RepairCase{"\xE2\x82", std::string(fffd)},
        RepairCase{"a\xE2\x82z", "a" + std::string(fffd) + "z"},
        RepairCase{"\xF0\x9F\x98", std::string(fffd)},
        RepairCase{"\xF0\x9F\x98\xF0\x9F\x98\x80", std::string(fffd) + "\xF0\x9F\x98\x80"},
        // Second bytes out of the lead byte's range: overlongs, surrogates, beyond U+10FFFF.
        RepairCase{"\xE0\x80\x80", times(fffd, 3)}, RepairCase{"\xED\xA0\x80", times(fffd, 3)},
        RepairCase{"\xF0\x80\x80\x80", times(fffd, 4)}, RepairCase{"\xF4\x90\x80\x80", times(fffd, 4)},
        // A stray continuation byte.
        RepairCase{"\x80", std::string(fffd)}, RepairCase{"\xC3\xA9\xA9", "\xC3\xA9" + std::string(fffd)},
        // The example of the Unicode Standard, section 3.9 (U+FFFD substitution of maximal
        // subparts): 61 F1 80 80 E1 80 C2 62 80 63 80 BF 64.
        RepairCase{"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
                   "a" + times(fffd, 3) + "b" + std::string(fffd) + "c" + times(fffd, 2) + "d"}));

TEST(Utf8Repair, AppendRepairedAppendsToWhatIsThere) {
    std::string out = "/root/";
    platform::append_repaired_utf8(out, "x\xFFy");
    EXPECT_EQ(out, "/root/x" + std::string(fffd) + "y");
}

} // namespace
} // namespace vantory
