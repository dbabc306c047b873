/*
 * Checks UTF-8 repair and validation, conversion to and from UTF-16, and the encoding of single
 * code points. Repair runs as a parameterised suite with one test per row, while the conversions
 * use tables or direct comparisons inside their tests. Ill-formed input is expected to turn into
 * U+FFFD, except in append_code_point_utf8, which encodes surrogates as they are.
 */
#include "platform/utf8_text.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vantory::platform {
namespace {

// U+FFFD as its three UTF-8 bytes.
const std::string replacement = "\xEF\xBF\xBD";

std::string replacements(int count) {
    std::string text;
    for (int index = 0; index < count; ++index) {
        text += replacement;
    }
    return text;
}

// A row whose bytes equal its text is a well-formed case; the test derives the expected validity
// from that, so there is no separate flag to keep in step.
struct RepairCase {
    std::string label;
    std::string bytes;
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RepairCase. Failures then show the label instead of raw, possibly ill-formed bytes.
void PrintTo(const RepairCase& each, std::ostream* os) {
    *os << each.label;
}

class Utf8Repair : public ::testing::TestWithParam<RepairCase> {};

// Well-formed text comes back unchanged; otherwise each maximal ill-formed subpart becomes one
// U+FFFD.
TEST_P(Utf8Repair, ReplacesEachMaximalIllFormedSubpartOnce) {
    const RepairCase& each = GetParam();
    EXPECT_EQ(repair_utf8(each.bytes), each.text);
    // Valid must mean exactly that repair changes nothing: FF becomes EF BF BD, so is_valid_utf8
    // has to be false for it.
    EXPECT_EQ(is_valid_utf8(each.bytes), each.bytes == each.text);
}

// The NUL row gives its length, as a plain literal would end at the NUL. Literals such as "a\x80"
// "b" are split because "b" is a hex digit and would join the escape. E0 allows only A0 to BF
// next, so in E0 80 AF each byte is replaced alone. In the last row F1 80 80, E1 80 and C2 give
// three replacements, the single 80 after "b" one, and 80 BF after "c" two.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Repair,
    ::testing::Values(
        RepairCase{"empty", "", ""}, RepairCase{"ascii", "report.txt", "report.txt"},
        RepairCase{"nul byte is well-formed", std::string("a\0b", 3), std::string("a\0b", 3)},
        RepairCase{"two, three and four byte letters", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
                   "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        RepairCase{"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        RepairCase{"last letter before the surrogates", "\xED\x9F\xBF", "\xED\x9F\xBF"},
        RepairCase{"first letter after the surrogates", "\xEE\x80\x80", "\xEE\x80\x80"},
        RepairCase{"byte never used in UTF-8", "\xFF", replacement},
        RepairCase{"lead byte without its continuation", "a\xE9z", "a" + replacement + "z"},
        RepairCase{"lone continuation byte",
                   "a\x80"
                   "b",
                   "a" + replacement + "b"},
        RepairCase{"continuation byte after a whole letter", "\xC3\xA9\xA9",
                   "\xC3\xA9" + replacement},
        // Lead bytes that never begin a sequence: one replacement per byte.
        RepairCase{"overlong two-byte form: C0 cannot start anything", "\xC0\xAF", replacements(2)},
        RepairCase{"overlong two-byte form: C1 cannot start anything", "\xC1\xBF", replacements(2)},
        RepairCase{"F5 lead byte", "\xF5\x80\x80\x80", replacements(4)},
        // Second bytes out of the lead byte's range.
        RepairCase{"overlong three-byte form", "\xE0\x80\xAF", replacements(3)},
        RepairCase{"overlong four-byte form", "\xF0\x80\x80\x80", replacements(4)},
        RepairCase{"encoded surrogate", "\xED\xA0\x80", replacements(3)},
        RepairCase{"past U+10FFFF", "\xF4\x90\x80\x80", replacements(4)},
        // Truncated sequences: the valid prefix is one maximal subpart.
        RepairCase{"three-byte sequence cut at the end", "a\xE2\x82", "a" + replacement},
        RepairCase{"three-byte sequence cut by ASCII", "a\xE2\x82z", "a" + replacement + "z"},
        RepairCase{"four-byte sequence cut by ASCII",
                   "\xF0\x9F\x98"
                   "a",
                   replacement + "a"},
        RepairCase{"four-byte sequence cut by the next one", "\xF0\x9F\x98\xF0\x9F\x98\x80",
                   replacement + "\xF0\x9F\x98\x80"},
        // The Unicode Standard's own example (section 3.9, U+FFFD substitution of maximal
        // subparts).
        RepairCase{"example from the Unicode standard",
                   "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
                   "a" + replacements(3) + "b" + replacement + "c" + replacements(2) + "d"}));

TEST(Utf8Text, AppendRepairedAppendsToWhatIsThere) {
    std::string out = "/root/";
    append_repaired_utf8(out, "x\xFFy");
    EXPECT_EQ(out, "/root/x" + replacement + "y");
}

struct Utf16Case {
    std::string label;
    std::u16string units;
    std::string text;
};

TEST(Utf8Text, Utf16ConvertsPairsAndReplacesUnpairedSurrogates) {
    const std::vector<Utf16Case> cases = {
        {"ascii", u"C:\\Data", "C:\\Data"},
        {"two and three byte letters", u"\u00e9\u20ac", "\xC3\xA9\xE2\x82\xAC"},
        {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"high surrogate alone at the end", std::u16string{u'a', 0xD83D}, "a" + replacement},
        {"low surrogate alone", std::u16string{0xDE00, u'b'}, replacement + "b"},
        {"pair in the wrong order", std::u16string{0xDE00, 0xD83D}, replacements(2)},
        {"two high surrogates then a low one", std::u16string{0xD83D, 0xD83D, 0xDE00},
         replacement + "\xF0\x9F\x98\x80"},
    };
    for (const Utf16Case& each : cases) {
        SCOPED_TRACE(each.label);
        EXPECT_EQ(utf16_to_utf8(each.units), each.text);
    }
}

TEST(Utf8Text, AppendCodePointWritesEachLengthAndKeepsSurrogatesAsThreeBytes) {
    // The values sit on both sides of each length change: 7F is the last of one byte and 80 the
    // first of two, then 7FF and 800, FFFF and 10000. D800 gives ED A0 80, which repair_utf8 would
    // turn into three replacements, so a caller that needs well-formed text must deal with
    // surrogates beforehand.
    const std::vector<std::pair<char32_t, std::string>> cases = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xD800, "\xED\xA0\x80"},
        {0xDFFF, "\xED\xBF\xBF"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [code_point, bytes] : cases) {
        SCOPED_TRACE(static_cast<unsigned>(code_point));
        // Starts non-empty so that a function that overwrites its output instead of appending
        // would fail.
        std::string out = "x";
        append_code_point_utf8(out, code_point);
        EXPECT_EQ(out, "x" + bytes);
    }
}

TEST(Utf8Text, Utf8ToUtf16BuildsPairsAndReplacesIllFormedBytes) {
    EXPECT_EQ(utf8_to_utf16("C:\\\xC3\xA9"), u"C:\\\u00e9");
    EXPECT_EQ(utf8_to_utf16("\xF0\x9F\x98\x80"), u"\U0001F600");
    // FF is replaced alone, and the cut-off E2 82 counts as one subpart, so three bad bytes give
    // two units. The extra parentheses keep the preprocessor from splitting the macro argument at
    // the commas in the braces.
    EXPECT_EQ(utf8_to_utf16("a\xFF\xE2\x82"), (std::u16string{u'a', 0xFFFD, 0xFFFD}));
    // These bytes would decode to D800. They must not come out as a lone surrogate but as one
    // U+FFFD per byte, just as in the repair table.
    EXPECT_EQ(utf8_to_utf16("\xED\xA0\x80"), (std::u16string{0xFFFD, 0xFFFD, 0xFFFD}));
}

} // namespace
} // namespace vantory::platform
