// What the screen says about the folders a list leaves out and about what each folder holds.

#include "app/file_scan_view.h"
#include "app/folder_texts.h"
#include "app/update.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantory {
namespace {

using Lines = std::vector<std::string>;

TEST(UnlistedFolderLines, SayHowManyFoldersAreNotListedAndWhyWithCountsGrouped) {
    const struct {
        UnlistedFolders unlisted;
        Lines expected;
    } cases[] = {
        {{0, 0, 0}, {}},
        {{1'234, 0, 0},
         {"1,234 folders not listed: no folder is entered once 10,000 entries are listed"}},
        {{0, 56, 0}, {"56 folders not listed: six levels below the folder scanned"}},
        {{0, 1, 0}, {"1 folder not listed: six levels below the folder scanned"}},
        {{0, 0, 3}, {"3 folders not listed: they describe the running system, not files"}},
        {{0, 0, 1}, {"1 folder not listed: it describes the running system, not files"}},
        {{1'000'000, 999, 2},
         {"1,000,000 folders not listed: no folder is entered once 10,000 entries are listed",
          "999 folders not listed: six levels below the folder scanned",
          "2 folders not listed: they describe the running system, not files"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.unlisted.total()) + " folders");
        EXPECT_EQ(unlisted_folder_lines(c.unlisted), c.expected);
    }
}

TEST(FolderDetails, GiveWhatIsListedBelowInTheUnitOrWhyNothingIs) {
    const struct {
        FolderContents below;
        std::optional<UnlistedReason> unlisted;
        SizeUnit unit;
        std::string expected;
    } cases[] = {
        {{10'286'000, 10'050, 0},
         std::nullopt,
         SizeUnit::MB,
         "9.81 MB in 10,050 files and 0 folders listed below"},
        {{1536, 1, 1}, std::nullopt, SizeUnit::KB, "1.50 KB in 1 file and 1 folder listed below"},
        {{}, std::nullopt, SizeUnit::GB, "0.00 GB in 0 files and 0 folders listed below"},
        {{},
         UnlistedReason::EntryLimit,
         SizeUnit::MB,
         "Not listed: no folder is entered once 10,000 entries are listed"},
        {{},
         UnlistedReason::DepthLimit,
         SizeUnit::MB,
         "Not listed: six levels below the folder scanned"},
        {{},
         UnlistedReason::KernelFileSystem,
         SizeUnit::MB,
         "Not listed: it describes the running system, not files"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folder_details(c.below, c.unlisted, c.unit), c.expected);
    }
}

// The list a scan of /r gives: /r/big holding two files and the folder /r/big/deep, which was
// too deep to be listed, and /r/top.
FileList scanned_list() {
    FileListBuilder builder("/r", platform::system_path_from_text("/r"));
    builder.append("/r/big", 0, true, 0);
    builder.append("/r/big/a", 1'048'576, false, 0);
    builder.append("/r/big/deep", 0, true, 0);
    builder.count_unlisted(UnlistedReason::DepthLimit);
    builder.append("/r/big/b", 524'288, false, 0);
    builder.append("/r/top", 7, false, 0);
    return std::move(builder).finish();
}

App after_scan() {
    App app;
    app.screen = Screen::FileScan;
    app.is_scanning = true;
    update(app, ScanCompleted{app.current_scan, scanned_list(), app.sort_order});
    return app;
}

const std::string deep_line = "1 folder not listed: six levels below the folder scanned";

// The lines stand under the summary only: any message that sets another status ends them, and
// one that leaves the status alone leaves them.
TEST(UnlistedFolderLines, ShowWhileTheStatusIsTheScansSummary) {
    const EntryPath top{"/r/top", platform::system_path_from_text("/r/top")};
    const struct {
        std::string name;
        std::vector<Message> then;
        Lines expected;
    } cases[] = {
        {"the summary", {}, {deep_line}},
        {"another order", {SortChanged{SortOrder::SizeLargest}}, {deep_line}},
        {"another screen and back",
         {ScreenChanged{Screen::Help}, ScreenChanged{Screen::FileScan}},
         {deep_line}},
        {"Back to Main Menu", {BackToMainMenu{}}, {}},
        {"a deletion asked and cancelled", {RequestDelete{top}, CancelDelete{}}, {}},
        {"a file deleted", {FileDeleted{top}}, {}},
        {"a new scan", {StartScanPressed{}, RootChecked{1, "/r", std::nullopt}}, {}},
        {"settings saved", {SaveSettingsPressed{}, ConfigSaved{}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App app = after_scan();
        for (const Message& message : c.then) {
            update(app, message);
        }
        EXPECT_EQ(unlisted_lines(app), c.expected);
    }
}

// A folder's row tells what is listed below it, in the unit in force, through a sort and a
// deletion; a folder not listed says so.
TEST(FolderDetails, FollowTheirFoldersThroughSortsAndDeletions) {
    App app = after_scan();
    const auto details_of = [&](const std::string& path) {
        for (const FileScanRow& row : file_scan_view(app).rows) {
            if (row.entry.text == path) {
                return row.details;
            }
        }
        return std::string("no row");
    };
    EXPECT_EQ(details_of("/r/big"), "1.50 MB in 2 files and 1 folder listed below");
    EXPECT_EQ(details_of("/r/big/deep"), "Not listed: six levels below the folder scanned");
    EXPECT_EQ(details_of("/r/top"), "");

    update(app, SortChanged{SortOrder::SizeLargest});
    ASSERT_EQ(file_scan_view(app).rows.front().entry.text, "/r/big/a");
    EXPECT_EQ(details_of("/r/big"), "1.50 MB in 2 files and 1 folder listed below");

    // Named as the list names it: on Windows the system form of a text with '/' is the list's.
    const auto listed_entry = [&](const std::string& path) {
        for (std::size_t i = 0; i < app.files.size(); ++i) {
            if (app.files[i].path == path) {
                return EntryPath{path, app.files.system_path(i)};
            }
        }
        return EntryPath{path, platform::system_path_from_text(path)};
    };
    update(app, FileDeleted{listed_entry("/r/big/a")});
    app.config.unit = SizeUnit::KB;
    EXPECT_EQ(details_of("/r/big"), "512.00 KB in 1 file and 1 folder listed below");
    EXPECT_EQ(details_of("/r/big/deep"), "Not listed: six levels below the folder scanned");
}

} // namespace
} // namespace vantory
