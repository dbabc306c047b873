/*
 * Checks file_scan_view and scan_progress_view, which turn an App into the texts, stripes and
 * buttons of the file list and the lines about a running scan. Small builders make the entries,
 * the expected rows and the App, so a case states little more than what matters to it, and the
 * printers make a mismatch readable. Tables cover row content and list length; single tests cover
 * sorting and entries that share a text but differ in system path. An entry is therefore
 * identified by its text and system path together.
 */
#include "app/file_scan_view.h"
#include "support/file_lists.h"
#include "support/name_without_text.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vantory {

namespace {

// With no default label, a compiler that warns about unhandled enumerators can point out a new
// style here. The question mark is reached only by a value that no case names.
std::string_view name(PanelStyle style) {
    switch (style) {
    case PanelStyle::Framed:
        return "Framed";
    case PanelStyle::StripeLight:
        return "StripeLight";
    case PanelStyle::StripeDark:
        return "StripeDark";
    }
    return "?";
}

std::string_view name(RowActions actions) {
    switch (actions) {
    case RowActions::None:
        return "None";
    case RowActions::GoToFolderAndDelete:
        return "GoToFolderAndDelete";
    case RowActions::ConfirmDelete:
        return "ConfirmDelete";
    }
    return "?";
}

} // namespace

// Readable failure output. A system path is told apart only by whether it is the one its text
// names, which is all these tests make differ.
void PrintTo(const FileScanRow& row, std::ostream* out) {
    *out << "{\"" << row.text << "\", entry \"" << row.entry.text << "\" shown as \""
         << row.shown_path << "\""
         << (row.entry.system == platform::system_path_from_text(row.entry.text)
                 ? ""
                 : " (another system path)")
         << ", " << name(row.stripe) << ", " << name(row.actions) << ", \"" << row.details << "\"}";
}

void PrintTo(const FileScanView& view, std::ostream* out) {
    *out << "found: " << view.found.value_or("none") << ", rows: [";
    for (const FileScanRow& row : view.rows) {
        *out << "\n  ";
        PrintTo(row, out);
    }
    *out << "], more: " << view.more.value_or("none");
}

namespace {

// The system path is the one the text names, so a pending entry built from the same text matches
// this one. A test that needs them to differ overwrites the system path afterwards. The modified
// value 7 appears in no expected row.
FileInfo file(const std::string& path, std::uint64_t size) {
    return FileInfo{path, size, false, 7, platform::system_path_from_text(path)};
}
FileInfo folder(const std::string& path) {
    return FileInfo{path, 0, true, 7, platform::system_path_from_text(path)};
}

// A row whose path is shown as it is; `shown` for one that the row shows otherwise.
FileScanRow row(std::string text, const std::string& path, PanelStyle stripe, RowActions actions,
                const std::optional<std::string>& shown = std::nullopt) {
    return {std::move(text),
            EntryPath{path, platform::system_path_from_text(path)},
            shown.value_or(path),
            stripe,
            actions,
            ""};
}

// A folder's row: no buttons, and what the list holds below it.
FileScanRow folder_row(std::string text, const std::string& path, PanelStyle stripe,
                       std::string details,
                       const std::optional<std::string>& shown = std::nullopt) {
    FileScanRow made = row(std::move(text), path, stripe, RowActions::None, shown);
    made.details = std::move(details);
    return made;
}

constexpr PanelStyle dark = PanelStyle::StripeDark;
constexpr PanelStyle light = PanelStyle::StripeLight;
constexpr RowActions plain = RowActions::GoToFolderAndDelete;
constexpr RowActions asking = RowActions::ConfirmDelete;

// The list as it stands after a scan, in the unit saved in the settings; the Settings screen's
// draft holds another unit, which the rows must not take.
App listing(const std::vector<FileInfo>& files, SizeUnit saved_unit = SizeUnit::MB,
            std::optional<std::string> pending = std::nullopt) {
    App app;
    app.screen = Screen::FileScan;
    app.config.unit = saved_unit;
    // Saved GB gives a draft of KB; saved KB or MB gives a draft of GB. The two never agree, so a
    // view that read the draft would print the wrong unit and fail the table.
    app.settings_unit = saved_unit == SizeUnit::GB ? SizeUnit::KB : SizeUnit::GB;
    app.files = testing::listed(files);
    // The pending text need not be in the list: the empty-list case waits on /d/a.txt with no rows
    // at all.
    if (pending.has_value()) {
        app.pending_delete = EntryPath{*pending, platform::system_path_from_text(*pending)};
    }
    return app;
}

// Four rows: a file, a folder, the same file text again, another file.
std::vector<FileInfo> with_repeated_text() {
    // Stripes alternate by position, so the two /d/a.txt rows at 0 and 2 are both dark, while the
    // folder and /d/b.txt are light. At 10 bytes each file shows as 0.00 MB.
    return {file("/d/a.txt", 10), folder("/d/sub"), file("/d/a.txt", 10), file("/d/b.txt", 10)};
}

struct ViewCase {
    std::string name;
    App app;
    FileScanView expected;
};

// GoogleTest prints a parameter through this overload; the name is enough, since a failed
// comparison prints both views.
void PrintTo(const ViewCase& c, std::ostream* out) {
    *out << c.name;
}

// The case's words, as GoogleTest allows them in a test's name.
std::string case_name(const ::testing::TestParamInfo<ViewCase>& param) {
    std::string words = param.param.name;
    // GoogleTest accepts only letters, digits and underscores here and refuses duplicates, so two
    // cases must not differ in punctuation alone. The cast is needed because isalnum is undefined
    // for a negative char other than EOF, which a byte above 127 may become.
    std::replace_if(
        words.begin(), words.end(),
        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; }, '_');
    return words;
}

class FileScanViewTable : public ::testing::TestWithParam<ViewCase> {};

TEST_P(FileScanViewTable, ShowsTheListAsTheStateHoldsIt) {
    EXPECT_EQ(file_scan_view(GetParam().app), GetParam().expected);
}

// Units step by 1024: 1536 bytes are 1.50 KB, 5,242,880 bytes are 5120.00 KB and 5,368,709,120
// bytes are 5.00 GB, with no move to a larger unit. A folder shows [DIR] in place of a size and
// has its totals in details. The pending cases expect ConfirmDelete only on a file whose whole
// path matches: /d/a must not match /d/a.txt, and /d/sub is a folder. Escaping changes text and
// shown_path, while the entry keeps the raw path.
INSTANTIATE_TEST_SUITE_P(
    Table, FileScanViewTable,
    ::testing::Values(
        ViewCase{"an empty list shows no count line, no rows and no closing line",
                 listing({}, SizeUnit::MB, "/d/a.txt"),
                 {}},
        ViewCase{"files and folders are counted alike and striped from the dark one",
                 listing({file("/r/a.txt", 1536), folder("/r/sub"), file("/r/b.bin", 5'242'880)},
                         SizeUnit::KB),
                 {"Found 3 items:",
                  {row("1.50 KB - /r/a.txt", "/r/a.txt", dark, plain),
                   folder_row("[DIR] /r/sub", "/r/sub", light,
                              "0.00 KB in 0 files and 0 folders listed below"),
                   row("5120.00 KB - /r/b.bin", "/r/b.bin", dark, plain)},
                  std::nullopt}},
        ViewCase{
            "sizes in gigabytes, and a Windows path as it is",
            listing({file("C:\\x\\big.iso", 5'368'709'120), file("C:\\x\\tiny", 1)}, SizeUnit::GB),
            {"Found 2 items:",
             {row("5.00 GB - C:\\x\\big.iso", "C:\\x\\big.iso", dark, plain),
              row("0.00 GB - C:\\x\\tiny", "C:\\x\\tiny", light, plain)},
             std::nullopt}},
        ViewCase{"the waiting file's row asks",
                 listing(with_repeated_text(), SizeUnit::MB, "/d/b.txt"),
                 {"Found 4 items:",
                  {row("0.00 MB - /d/a.txt", "/d/a.txt", dark, plain),
                   folder_row("[DIR] /d/sub", "/d/sub", light,
                              "0.00 MB in 0 files and 0 folders listed below"),
                   row("0.00 MB - /d/a.txt", "/d/a.txt", dark, plain),
                   row("0.00 MB - /d/b.txt", "/d/b.txt", light, asking)},
                  std::nullopt}},
        ViewCase{"a folder with the waiting text does not ask",
                 listing(with_repeated_text(), SizeUnit::MB, "/d/sub"),
                 {"Found 4 items:",
                  {row("0.00 MB - /d/a.txt", "/d/a.txt", dark, plain),
                   folder_row("[DIR] /d/sub", "/d/sub", light,
                              "0.00 MB in 0 files and 0 folders listed below"),
                   row("0.00 MB - /d/a.txt", "/d/a.txt", dark, plain),
                   row("0.00 MB - /d/b.txt", "/d/b.txt", light, plain)},
                  std::nullopt}},
        ViewCase{"a name with a line break or a bidi override shows them escaped and still asks",
                 listing({file("/d/two\nlines.txt", 10), file("/d/rtl \u202Eevil.txt", 10),
                          folder("/d/tab\there")},
                         SizeUnit::MB, "/d/rtl \u202Eevil.txt"),
                 {"Found 3 items:",
                  {row("0.00 MB - /d/two\\nlines.txt", "/d/two\nlines.txt", dark, plain,
                       "/d/two\\nlines.txt"),
                   row("0.00 MB - /d/rtl \\u202Eevil.txt", "/d/rtl \u202Eevil.txt", light, asking,
                       "/d/rtl \\u202Eevil.txt"),
                   folder_row("[DIR] /d/tab\\there", "/d/tab\there", dark,
                              "0.00 MB in 0 files and 0 folders listed below", "/d/tab\\there")},
                  std::nullopt}},
        ViewCase{"a waiting text that only begins a path does not ask",
                 listing(with_repeated_text(), SizeUnit::MB, "/d/a"),
                 {"Found 4 items:",
                  {row("0.00 MB - /d/a.txt", "/d/a.txt", dark, plain),
                   folder_row("[DIR] /d/sub", "/d/sub", light,
                              "0.00 MB in 0 files and 0 folders listed below"),
                   row("0.00 MB - /d/a.txt", "/d/a.txt", dark, plain),
                   row("0.00 MB - /d/b.txt", "/d/b.txt", light, plain)},
                  std::nullopt}}),
    case_name);

std::vector<FileInfo> numbered_files(std::size_t count) {
    std::vector<FileInfo> files;
    for (std::size_t i = 0; i < count; ++i) {
        files.push_back(file("/data/file-" + std::to_string(i) + ".txt", 1024));
    }
    return files;
}

// last_stripe follows from the last row's index: 199 rows end at index 198, even and dark; 200
// rows end at 199, odd and light. more is absent as long as each entry has a row.
struct LengthCase {
    std::size_t entries;
    std::string found;
    std::size_t rows;
    PanelStyle last_stripe;
    std::optional<std::string> more;
};

void PrintTo(const LengthCase& c, std::ostream* out) {
    *out << c.entries << " entries";
}

class ListLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ListLength, GivesAtMost200RowsInOrderAndCountsTheRest) {
    const LengthCase& c = GetParam();
    const FileScanView view = file_scan_view(listing(numbered_files(c.entries)));

    EXPECT_EQ(view.found, c.found);
    // Stops the test on a wrong count, because front and back on an empty vector are undefined. A
    // case needs at least one row: with zero, rows - 1 below would wrap to a huge number.
    ASSERT_EQ(view.rows.size(), c.rows);
    EXPECT_EQ(view.rows.front(),
              row("0.00 MB - /data/file-0.txt", "/data/file-0.txt", dark, plain));
    // Names the last row shown, not the last entry: 10000 entries still end at file-199.txt, so
    // the list must be cut at its end.
    const std::string last = "/data/file-" + std::to_string(c.rows - 1) + ".txt";
    EXPECT_EQ(view.rows.back(), row("0.00 MB - " + last, last, c.last_stripe, plain));
    EXPECT_EQ(view.more, c.more);
}

// The cases bracket the limit of 200: at 200 nothing is left over, at 201 one entry is, and 10000
// leaves 10000 - 200 = 9800. The count line gives the full number, and a single entry still reads
// "1 items".
INSTANTIATE_TEST_SUITE_P(
    Table, ListLength,
    ::testing::Values(LengthCase{1, "Found 1 items:", 1, dark, std::nullopt},
                      LengthCase{199, "Found 199 items:", 199, dark, std::nullopt},
                      LengthCase{200, "Found 200 items:", 200, light, std::nullopt},
                      LengthCase{201, "Found 201 items:", 200, light, "... and 1 more items"},
                      LengthCase{10000, "Found 10000 items:", 200, light,
                                 "... and 9800 more items"}),
    [](const ::testing::TestParamInfo<LengthCase>& param) {
        return std::to_string(param.param.entries) + "_entries";
    });

TEST(FileScanView, AListBeingSortedElsewhereSaysSo) {
    App app = listing(numbered_files(3));
    // Setting sorting_to is enough to change the wording; resetting it on the same App brings back
    // the plain line with the same count.
    app.sorting_to = SortOrder::SizeLargest;
    EXPECT_EQ(file_scan_view(app).found, "Found 3 items (sorting...):");
    app.sorting_to.reset();
    EXPECT_EQ(file_scan_view(app).found, "Found 3 items:");
}

TEST(FileScanView, AWaitingEntryPastTheLastRowAsksNowhere) {
    const std::vector<FileInfo> files = numbered_files(201);
    // The pending entry is file-200.txt at index 200, one past the last row shown. No other row
    // may ask in its place.
    const FileScanView view = file_scan_view(listing(files, SizeUnit::MB, files.back().path));

    ASSERT_EQ(view.rows.size(), max_list_rows);
    for (const FileScanRow& shown : view.rows) {
        EXPECT_EQ(shown.actions, plain) << shown.text;
    }
}

// Two names can show the same text when one is not valid text; each row still acts on its own
// entry, and the two rows differ, so a row widget handed the other one takes its path.
TEST(FileScanView, EachRowCarriesTheSystemPathOfItsOwnEntry) {
    const testing::NameWithoutText name = testing::name_without_text("/d/a", ".txt");
    FileInfo without_text = file(name.text, 10);
    // file() filled in the path that the text names; replacing it leaves two entries with one text
    // and different system paths.
    without_text.system_path = name.system;
    const FileInfo named_by_the_text = file(name.text, 10);

    const FileScanView view = file_scan_view(listing({without_text, named_by_the_text}));

    ASSERT_EQ(view.rows.size(), 2U);
    EXPECT_EQ(view.rows[0].entry, (EntryPath{name.text, name.system}));
    EXPECT_EQ(view.rows[1].entry, (EntryPath{name.text, named_by_the_text.system_path}));
    EXPECT_EQ(view.rows[0].text, view.rows[1].text);
    // Neighbouring rows differ in stripe anyway, dark then light. Giving both the same stripe
    // leaves the entry's system path as what must make them unequal.
    FileScanRow same_place = view.rows[1];
    same_place.stripe = view.rows[0].stripe;
    EXPECT_NE(same_place, view.rows[0]);
}

// Of two rows that show the same text, only the one whose Delete was pressed asks, so Yes can
// only be pressed in the row of the file it removes.
TEST(FileScanView, OnlyTheRowOfTheWaitingEntryAsksWhenTwoShowTheSameText) {
    const testing::NameWithoutText name = testing::name_without_text("/d/a", ".txt");
    const EntryPath without_text{name.text, name.system};
    const EntryPath named_by_the_text{name.text, platform::system_path_from_text(name.text)};
    const std::vector<FileInfo> files = {
        FileInfo{without_text.text, 10, false, 7, without_text.system},
        FileInfo{named_by_the_text.text, 10, false, 7, named_by_the_text.system}};
    // Expected actions are in list order. In the last case the text matches both entries but the
    // empty system path matches neither, so a match on text alone would make both rows ask.
    const struct {
        std::string label;
        EntryPath pending;
        std::vector<RowActions> expected;
    } cases[] = {
        {"the name that is not text", without_text, {asking, plain}},
        {"the name that is the text", named_by_the_text, {plain, asking}},
        {"the shared text with a system path of neither", EntryPath{name.text, {}}, {plain, plain}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        App app = listing(files);
        // Set directly, since listing would derive the system path from the text and could express
        // only the second case.
        app.pending_delete = each.pending;

        const FileScanView view = file_scan_view(app);

        std::vector<RowActions> actions;
        for (const FileScanRow& shown : view.rows) {
            actions.push_back(shown.actions);
        }
        EXPECT_EQ(actions, each.expected);
    }
}

} // namespace

} // namespace vantory

namespace vantory {
namespace {

// Digits are grouped in threes from the right, and of these counts only 1 takes the singular: 0
// reads "0 entries read". An empty folder still gives its "Reading: " line.
TEST(ScanProgressView, ShowsTheCountGroupedAndTheFolderAsPathsAreShown) {
    // The 11-digit count needs a std::size_t wider than 32 bits; with a narrower one the braces
    // reject the constant at compile time.
    const struct {
        std::size_t entries;
        std::string folder;
        std::string count_text;
        std::string folder_text;
    } cases[] = {
        {0, "", "0 entries read", "Reading: "},
        {1, "/r", "1 entry read", "Reading: /r"},
        {999, "/r/a", "999 entries read", "Reading: /r/a"},
        {1000, "/r/a", "1,000 entries read", "Reading: /r/a"},
        {1'234'567, "/r/b", "1,234,567 entries read", "Reading: /r/b"},
        {12'345'678'901, "/r/b", "12,345,678,901 entries read", "Reading: /r/b"},
        {5, "/r/two\nlines \u202Eevil", "5 entries read", "Reading: /r/two\\nlines \\u202Eevil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count_text);
        App app;
        app.is_scanning = true;
        app.scan_progress = ScanProgress::Snapshot{c.entries, c.folder};
        EXPECT_EQ(scan_progress_view(app), (ScanProgressView{c.count_text, c.folder_text}));
    }
}

// A view needs three things at once: is_scanning set, checking_root clear and a reading present.
// Each case breaks just one of them, so dropping a single check from the view makes its own case
// fail.
TEST(ScanProgressView, NothingIsShownUnlessAScanIsRunningWithAReading) {
    const struct {
        std::string name;
        bool is_scanning;
        bool checking_root;
        bool has_reading;
    } cases[] = {
        {"no scan, a reading left over", false, false, true},
        {"a scan without a reading yet", true, false, false},
        {"the folder of a new start being checked", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App app;
        app.is_scanning = c.is_scanning;
        app.checking_root = c.checking_root;
        if (c.has_reading) {
            app.scan_progress = ScanProgress::Snapshot{10, "/r"};
        }
        EXPECT_EQ(scan_progress_view(app), std::nullopt);
    }
}

} // namespace
} // namespace vantory
