/*
 * Checks, from one table of stored and expected texts, how shown_path() makes a path fit for
 * display. Control, bidirectional and invisible format characters become visible escapes, while
 * other text, including bytes that are not UTF-8, passes through unchanged.
 */
#include "app/shown_path.h"

#include <gtest/gtest.h>
#include <string>

namespace vantory {
namespace {

struct ShownCase {
    const char* what;
    // A std::string rather than a C string, because one row holds a NUL byte in the middle.
    std::string stored;
    std::string shown;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShownCase; failures then name the row by its label.
void PrintTo(const ShownCase& c, std::ostream* out) {
    *out << c.what;
}

class ShownPath : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownPath, EscapesWhatWouldDisguiseTheNameAndKeepsTheRest) {
    EXPECT_EQ(shown_path(GetParam().stored), GetParam().shown);
}

// The control-character row passes length 8 (three bytes of "/d/" plus five more) because its NUL
// would otherwise cut the literal short. Backslashes are not doubled, so the shown text cannot be
// turned back into a path: "\n" may be a line break or the start of "\new.txt". In the row with
// invalid bytes, \xC0 looks like the start of a two-byte sequence, yet the line break after it
// must still be escaped.
INSTANTIATE_TEST_SUITE_P(
    Table, ShownPath,
    ::testing::Values(
        ShownCase{"a plain path", "/home/ana/report.txt", "/home/ana/report.txt"},
        ShownCase{"a Windows path keeps its backslashes", "C:\\Users\\ana\\new.txt",
                  "C:\\Users\\ana\\new.txt"},
        ShownCase{"letters of other scripts, an emoji and an Arabic name", "/d/Ünïcødé 📂 ملف",
                  "/d/Ünïcødé 📂 ملف"},
        ShownCase{"a line break, a tab and a carriage return", "/d/a\nb\tc\rd", "/d/a\\nb\\tc\\rd"},
        ShownCase{"other control characters at both ends of the C0 range, and DEL",
                  std::string("/d/\x01x\x1F\0\x7F", 8), "/d/\\u0001x\\u001F\\u0000\\u007F"},
        ShownCase{"a C1 control, U+0085, which some programs take for a line break", "/d/a\u0085b",
                  "/d/a\\u0085b"},
        ShownCase{"the right-to-left override that turns exe into a text file",
                  "/d/rtl \u202Eevil.txt", "/d/rtl \\u202Eevil.txt"},
        ShownCase{"marks, embeddings, overrides and isolates",
                  "\u200E\u200F\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069\u061C",
                  "\\u200E\\u200F\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069"
                  "\\u061C"},
        ShownCase{"a zero-width space, so that same.txt and this name read apart",
                  "/d/same\u200B.txt", "/d/same\\u200B.txt"},
        ShownCase{"other invisible format characters: joiners, a byte order mark, a soft hyphen",
                  "/d/a\u200Cb\u200Dc\uFEFFd\u00AD", "/d/a\\u200Cb\\u200Dc\\uFEFFd\\u00AD"},
        ShownCase{"the line and paragraph separators that split a text in two",
                  "/d/a\u2028b\u2029c", "/d/a\\u2028b\\u2029c"},
        ShownCase{"format characters beyond U+FFFF take eight digits", "/d/a\U000E0001b\U0001D173",
                  "/d/a\\U000E0001b\\U0001D173"},
        ShownCase{"visible neighbours of those stay: no-break and ideographic spaces, a combining "
                  "accent, a private-use character",
                  "/d/a\u00A0b\u3000c\u0301d\uE000", "/d/a\u00A0b\u3000c\u0301d\uE000"},
        ShownCase{"bytes that are not UTF-8 are kept, and a control after them is escaped",
                  "/d/\xFF\xC0\n", "/d/\xFF\xC0\\n"},
        ShownCase{"an empty path", "", ""}));

} // namespace
} // namespace vantory
