/*
 * Feeds messages to update() and checks the new App state together with the task it hands back,
 * without opening a window or running a worker. A table covers single messages: each case starts
 * from a busy state, describes the expected change on a copy, and compares whole states. Further
 * tests send sequences whose answers come late, twice or out of order, and check that scan, folder
 * check and sort results count only while they are still wanted. Helpers stand in for the shell by
 * answering folder checks and sort tasks on the test's own thread, so each test decides when an
 * answer arrives.
 */
#include "app/app_printers.h"
#include "app/status_texts.h"
#include "app/update.h"
#include "runtime/sort_worker.h"
#include "runtime/task_operations.h"
#include "scan/ordering.h"
#include "scan/root_check.h"
#include "scan/size_text.h"
#include "support/file_lists.h"
#include "support/links.h"
#include "support/name_without_text.h"
#include "support/temp_tree.h"

#include <functional>
#include <gtest/gtest.h>
#ifdef _WIN32
#include "platform/verbatim_path.h"
#endif

namespace vantory {
namespace {

using testing::TempTree;

// The system path is made before the text is moved into the entry; the other way round it would be
// built from a moved-from string.
FileInfo file(std::string path, std::uint64_t size, std::uint64_t modified = 0) {
    platform::SystemPath system = platform::system_path_from_text(path);
    return FileInfo{std::move(path), size, false, modified, std::move(system)};
}
FileInfo folder(std::string path) {
    platform::SystemPath system = platform::system_path_from_text(path);
    return FileInfo{std::move(path), 0, true, 0, std::move(system)};
}
// An entry whose name is valid text: its system path reads like its text.
EntryPath entry(const std::string& text) {
    return EntryPath{text, platform::system_path_from_text(text)};
}
// An entry with one unit that has no text form between `before` and `after`.
EntryPath entry_without_text(std::string_view before, std::string_view after) {
    // The text is what the screen shows and the system path is what names the file on disk. Here
    // the two differ, so a test can tell which of them the code used.
    testing::NameWithoutText name = testing::name_without_text(before, after);
    return EntryPath{std::move(name.text), std::move(name.system)};
}

// "/data" is absolute on POSIX; on Windows it lacks a drive, which comes from the working folder,
// and the file manager gets the plain form with backslashes.
std::filesystem::path made_absolute(const std::filesystem::path& path) {
#ifdef _WIN32
    // The prefix is taken off before the path is made absolute, so the expected path has the plain
    // form, and make_preferred() then turns any '/' into a backslash.
    return std::filesystem::absolute(platform::without_verbatim_prefix(path.native()))
        .make_preferred();
#else
    return std::filesystem::absolute(path);
#endif
}

// A state in the middle of a session: a list on screen (not in name order), drafts that differ
// from the saved settings, a confirmation waiting.
App busy_state(const TempTree& tree) {
    // Saved settings and drafts differ in each of their four fields, so a mix-up of the two shows
    // in the comparison. The numbers matter to the cases below: scan 4 is the current one, so 3 is
    // an older scan and the next start gets 5, and a list replaced or sorted anew moves
    // list_number from 7 to 8. No scan is running unless a case sets is_scanning.
    App app;
    app.config = AppConfig{"*.txt", SizeUnit::KB, "/saved/default", SortOrder::SizeLargest};
    app.settings_filter = "*.log";
    app.settings_unit = SizeUnit::GB;
    app.settings_default_path = "/draft/default";
    app.settings_default_sort = SortOrder::Oldest;
    app.sort_order = SortOrder::SizeLargest;
    app.files = testing::listed({file("/t/b.txt", 2048), file("/t/a.txt", 1024), folder("/t/sub")});
    app.scan_path = tree.root_text();
    app.pending_delete = entry("/t/a.txt");
    app.screen = Screen::FileScan;
    app.status = "earlier status";
    app.current_scan = 4;
    app.list_number = 7;
    return app;
}

// A message handled as the window handles it on a file system that answers: the answer of a
// folder check is applied at once.
std::optional<Task> handled(App& app, Message message) {
    // A message that asks for no folder check ends here with update()'s own task. For Start Scan
    // the result is that of the second update(), so a caller sees the scan task, or nothing when
    // the folder was refused.
    std::optional<Task> task = update(app, std::move(message));
    if (!task || !std::holds_alternative<RootCheckTask>(*task)) {
        return task;
    }
    RootCheckTask check = std::get<RootCheckTask>(std::move(*task));
    // The check has to run before the next line moves the root out of the task.
    std::optional<std::string> error = system_operations().check_root(check.root);
    return update(app, RootChecked{check.check, std::move(check.root), std::move(error)});
}

// Starts a scan and returns its task. The scan path must name an existing folder, as the one in
// busy_state() does: for a refused folder there is no task, and the result is dereferenced without
// a test.
ScanTask started(App& app) {
    return std::get<ScanTask>(*handled(app, StartScanPressed{}));
}

// One row of the table. The state after `given` is copied, `expected_change` is applied to the
// copy and the message to the original, so a field the row does not mention is expected to stay as
// it was.
struct UpdateCase {
    std::string name;
    std::function<void(App&)> given; // adjusts the busy state before the message
    std::function<Message(const TempTree&)> message;
    std::function<void(App&)> expected_change; // what the message must change, nothing more
    std::optional<Task> expected_task;
    bool needs_links = false;
};

// Wraps a message that does not depend on the temporary folder. The message is captured by value,
// so it can be produced again on each call.
auto constant(const Message& m) {
    return [m](const TempTree&) { return m; };
}
void nothing(App&) {}

std::vector<UpdateCase> update_cases() {
    return {
        {"ScreenChanged shows the screen and drops a waiting confirmation",
         [](App& a) { a.screen = Screen::MainMenu; },
         constant(ScreenChanged{Screen::Settings}),
         [](App& a) {
             a.screen = Screen::Settings;
             a.pending_delete.reset();
         },
         {}},
        {"Start Scan on an empty path reports it and changes nothing else",
         [](App& a) { a.scan_path = ""; },
         constant(StartScanPressed{}),
         [](App& a) {
             // The path is sent to the folder check even when it is empty, and the error is the
             // check's answer. That is why the check number goes up although no scan starts, while
             // current_scan and the list stay as they were.
             a.status = root_error::missing;
             a.root_check += 1;
         },
         {}},
        {"Start Scan on a missing path",
         [](App& a) { a.scan_path += "/does-not-exist"; },
         constant(StartScanPressed{}),
         [](App& a) {
             a.status = root_error::missing;
             a.root_check += 1;
         },
         {}},
        {"Start Scan on a file",
         [](App& a) { a.scan_path += "/plain.txt"; },
         constant(StartScanPressed{}),
         [](App& a) {
             a.status = root_error::not_folder;
             a.root_check += 1;
         },
         {}},
        {"Start Scan on a broken link",
         [](App& a) { a.scan_path += "/broken"; },
         constant(StartScanPressed{}),
         [](App& a) {
             a.status = root_error::missing;
             a.root_check += 1;
         },
         {},
         true},
        {"Start Scan on a folder empties the list and scans with the saved filter",
         nothing,
         constant(StartScanPressed{}),
         [](App& a) {
             // The state after the check has answered: checking_root is back to false by then and
             // needs no line here. The scan number goes from 4 to 5, while list_number stays at 7
             // until a list arrives.
             a.is_scanning = true;
             a.status = status::scanning;
             a.files = FileList();
             a.pending_delete.reset();
             a.current_scan = 5;
             a.root_check += 1;
         },
         {}}, // task checked separately: it carries the temp path
        {"Stop Scan while scanning stops the walk and keeps the list",
         [](App& a) { a.is_scanning = true; }, constant(StopScanPressed{}),
         [](App& a) {
             // The number of the stopped scan stays in current_scan, so a late result still
             // carries a matching number. It is the cleared is_scanning that keeps such a result
             // out.
             a.is_scanning = false;
             a.status = status::scan_stopped;
         },
         StopScanTask{4}},
        {"Stop Scan with nothing running only says so",
         nothing,
         constant(StopScanPressed{}),
         [](App& a) { a.status = status::scan_stopped; },
         {}},
        {"Back to Main Menu keeps a waiting confirmation",
         nothing,
         constant(BackToMainMenu{}),
         [](App& a) {
             // Unlike ScreenChanged above, this message leaves pending_delete alone.
             a.screen = Screen::MainMenu;
             a.status = status::back_on_main_menu;
         },
         {}},
        {"Exit asks the shell to end with status 0", nothing, constant(ExitApp{}), nothing,
         ExitTask{0}},
        {"a typed folder replaces the field",
         nothing,
         constant(ScanPathChanged{"/new"}),
         [](App& a) { a.scan_path = "/new"; },
         {}},
        {"the current scan's list is sorted and summarised in the saved unit",
         [](App& a) { a.is_scanning = true; },
         constant(ScanCompleted{
             4, std::vector<FileInfo>{file("/r/x", 512), folder("/r/d"), file("/r/y", 1536)}}),
         [](App& a) {
             // The entries arrive as 512, folder, 1536 and are put in the order in force, largest
             // first, with the folder's size of 0 last. 512 + 1536 = 2048 bytes, shown as 2.00 KB
             // because the saved unit is KB; the GB draft must not be used.
             a.is_scanning = false;
             a.files = testing::listed({file("/r/y", 1536), file("/r/x", 512), folder("/r/d")});
             a.status = "Scan complete! 2 files, 1 dirs. Size: 2.00 KB";
             // The summary is also kept apart from the status, so that it can be told later
             // whether the status still shows it.
             a.summary_status = a.status;
             a.list_number += 1;
         },
         {}},
        {"an empty result gives zero counts",
         [](App& a) { a.is_scanning = true; },
         constant(ScanCompleted{4, std::vector<FileInfo>{}}),
         [](App& a) {
             // An empty list is a successful result like any other: it replaces the old list,
             // writes a summary with zeros and counts as a new list.
             a.is_scanning = false;
             a.files = FileList();
             a.status = "Scan complete! 0 files, 0 dirs. Size: 0.00 KB";
             a.summary_status = a.status;
             a.list_number += 1;
         },
         {}},
        {"a scan error keeps the list",
         [](App& a) { a.is_scanning = true; },
         constant(ScanCompleted{4, Error{"disk on fire"}}),
         [](App& a) {
             // Neither list_number nor summary_status moves, because the list on screen is still
             // the earlier one.
             a.is_scanning = false;
             a.status = "Scan error: disk on fire";
         },
         {}},
        {"a stopped scan's result is dropped",
         nothing,
         constant(ScanCompleted{4, std::vector<FileInfo>{file("/r/x", 1)}}),
         nothing,
         {}},
        {"an older scan's result is dropped",
         [](App& a) { a.is_scanning = true; },
         constant(ScanCompleted{3, std::vector<FileInfo>{file("/r/x", 1)}}),
         nothing,
         {}},
        {"the filter draft changes alone",
         nothing,
         constant(ScanFilterChanged{"*.png"}),
         [](App& a) { a.settings_filter = "*.png"; },
         {}},
        {"the unit draft changes alone",
         nothing,
         constant(UnitChanged{SizeUnit::MB}),
         [](App& a) { a.settings_unit = SizeUnit::MB; },
         {}},
        {"Save copies the drafts, changes the order without sorting, and saves", nothing,
         constant(SaveSettingsPressed{}),
         [](App& a) {
             // The new order takes effect at once, but the entries keep their places and
             // list_number stays at 7. The list is therefore in another order than sort_order says
             // until it is sorted or replaced.
             a.config = AppConfig{"*.log", SizeUnit::GB, "/draft/default", SortOrder::Oldest};
             a.sort_order = SortOrder::Oldest;
             a.status = status::saving;
         },
         SaveConfigTask{AppConfig{"*.log", SizeUnit::GB, "/draft/default", SortOrder::Oldest}}},
        {"a finished save",
         nothing,
         constant(ConfigSaved{}),
         [](App& a) { a.status = status::saved; },
         {}},
        {"a failed save",
         nothing,
         constant(ConfigSaved{Error{"Read-only file system (os error 30)"}}),
         [](App& a) { a.status = "Error saving settings: Read-only file system (os error 30)"; },
         {}},
        {"Delete asks for confirmation, replacing an earlier request",
         nothing,
         constant(RequestDelete{entry("/t/b.txt")}),
         [](App& a) {
             // The busy state already waits for an answer about /t/a.txt. The later request takes
             // its place, so a following Yes applies to /t/b.txt.
             a.pending_delete = entry("/t/b.txt");
             a.status = status::waiting_for_confirmation;
         },
         {}},
        {"Yes deletes the waiting file", nothing, constant(ConfirmDelete{}),
         [](App& a) {
             // The request is cleared with the first Yes, so a second one finds nothing waiting.
             // The entry stays in the list until the deletion reports success.
             a.pending_delete.reset();
             a.status = "Deleting /t/a.txt...";
         },
         DeleteFileTask{entry("/t/a.txt")}},
        {"Yes with nothing waiting does nothing at all",
         [](App& a) { a.pending_delete.reset(); },
         constant(ConfirmDelete{}),
         nothing,
         {}},
        {"Cancel clears the request",
         nothing,
         constant(CancelDelete{}),
         [](App& a) {
             a.pending_delete.reset();
             a.status = status::deletion_cancelled;
         },
         {}},
        {"Cancel with nothing waiting still says so",
         [](App& a) { a.pending_delete.reset(); },
         constant(CancelDelete{}),
         [](App& a) { a.status = status::deletion_cancelled; },
         {}},
        {"a deleted file leaves the list once, keeping the order",
         [](App& a) {
             std::vector<FileInfo> files = a.files.infos();
             // Puts a second entry with the same path, of 7 bytes, right behind the one of 2048
             // bytes.
             files.insert(files.begin() + 1, file("/t/b.txt", 7));
             a.files = testing::listed(files);
         },
         constant(FileDeleted{entry("/t/b.txt")}),
         [](App& a) {
             // The first match is the one that goes. What remains, 7 then 1024 bytes, is no longer
             // largest first, which shows that a deletion closes the gap without sorting again;
             // list_number does not move either.
             a.files =
                 testing::listed({file("/t/b.txt", 7), file("/t/a.txt", 1024), folder("/t/sub")});
             a.status = "Successfully deleted: /t/b.txt";
         },
         {}},
        {"a deleted file no longer listed leaves the list alone",
         nothing,
         constant(FileDeleted{entry("/elsewhere/z")}),
         [](App& a) { a.status = "Successfully deleted: /elsewhere/z"; },
         {}},
        {"a failed deletion keeps the entry",
         nothing,
         constant(FileDeleted{Error{"No such file or directory (os error 2)"}}),
         [](App& a) { a.status = "Failed to delete file: No such file or directory (os error 2)"; },
         {}},
        {"Go to Folder opens the parent and names the entry", nothing,
         constant(OpenFolder{entry("/data/report.txt")}),
         [](App& a) { a.status = "Opened folder for: /data/report.txt"; },
         OpenPathTask{made_absolute("/data")}},
        {"Go to Folder on a folder opens its parent", nothing,
         constant(OpenFolder{entry("/data/photos")}),
         [](App& a) { a.status = "Opened folder for: /data/photos"; },
         OpenPathTask{made_absolute("/data")}},
        {"a root has no parent: it is opened itself, status kept", nothing,
         constant(OpenFolder{entry("/")}), nothing, OpenPathTask{made_absolute("/")}},
        {"the empty text has no parent: it is handed over as it is, status kept", nothing,
         constant(OpenFolder{entry("")}), nothing, OpenPathTask{""}},
        {"a bare name's folder is the working folder, never the entry itself", nothing,
         constant(OpenFolder{entry("report.exe")}),
         [](App& a) { a.status = "Opened folder for: report.exe"; },
         OpenPathTask{std::filesystem::current_path()}},
        {"an entry of a relative scan folder opens that folder made absolute", nothing,
         constant(OpenFolder{entry("Documents/report.txt")}),
         [](App& a) { a.status = "Opened folder for: Documents/report.txt"; },
         OpenPathTask{std::filesystem::current_path() / "Documents"}},
        {"an entry whose name is not text opens the folder the system names", nothing,
         constant(OpenFolder{entry_without_text("/data/dir", "/x.txt")}),
         [](App& a) {
             // The status shows the text form, but the task below is built from the system path.
             // Going by the text would lead to a folder of another name.
             a.status = "Opened folder for: " + entry_without_text("/data/dir", "/x.txt").text;
         },
         OpenPathTask{made_absolute(entry_without_text("/data/dir", "").system)}},
        {"Browse for the scan folder", nothing, constant(BrowseScanPathPressed{}), nothing,
         FolderDialogTask{"Select Directory to Scan", FolderField::ScanPath}},
        {"Browse for the default folder", nothing, constant(BrowseDefaultPathPressed{}), nothing,
         FolderDialogTask{"Select Default Directory", FolderField::DefaultPath}},
        {"a chosen scan folder replaces the field",
         nothing,
         constant(ScanPathSelected{"/chosen"}),
         [](App& a) { a.scan_path = "/chosen"; },
         {}},
        {"a cancelled scan-folder dialog changes nothing",
         nothing,
         constant(ScanPathSelected{std::nullopt}),
         nothing,
         {}},
        {"a chosen default folder replaces the draft, even from another screen",
         [](App& a) { a.screen = Screen::Help; },
         constant(DefaultPathSelected{"/chosen"}),
         [](App& a) { a.settings_default_path = "/chosen"; },
         {}},
        {"a cancelled default-folder dialog changes nothing",
         nothing,
         constant(DefaultPathSelected{std::nullopt}),
         nothing,
         {}},
        {"the default folder draft changes alone",
         nothing,
         constant(DefaultPathChanged{""}),
         [](App& a) { a.settings_default_path = ""; },
         {}},
        {"a new order sorts the list and keeps the summary",
         nothing,
         constant(SortChanged{SortOrder::NameAZ}),
         [](App& a) {
             // Sorted inside update(), since a list of three is short enough, so no task is
             // expected. The status stays "earlier status": a sort does not write a new summary.
             a.sort_order = SortOrder::NameAZ;
             a.files = testing::listed(
                 {file("/t/a.txt", 1024), file("/t/b.txt", 2048), folder("/t/sub")});
             a.list_number += 1;
         },
         {}},
        {"picking the order in force sorts again a list left in another order",
         [](App& a) { a.sort_order = SortOrder::NameAZ; },
         constant(SortChanged{SortOrder::NameAZ}),
         [](App& a) {
             // The chosen order equals sort_order, yet the list is in size order, as it can be
             // after a save. Returning early because the order has not changed would leave the
             // list unsorted.
             a.files = testing::listed(
                 {file("/t/a.txt", 1024), file("/t/b.txt", 2048), folder("/t/sub")});
             a.list_number += 1;
         },
         {}},
        {"a new order with an empty list changes only the order",
         [](App& a) { a.files = FileList(); },
         constant(SortChanged{SortOrder::Newest}),
         [](App& a) {
             // list_number still goes up, from 7 to 8, although there is nothing to move.
             a.sort_order = SortOrder::Newest;
             a.list_number += 1;
         },
         {}},
        {"the default order draft changes alone",
         nothing,
         constant(SettingsDefaultSortChanged{SortOrder::NameZA}),
         [](App& a) { a.settings_default_sort = SortOrder::NameZA; },
         {}},
    };
}

// Gives each test its own temporary tree, as googletest builds a new fixture object per test.
// Deriving fixtures share this setup.
class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree_.file("plain.txt", "x");
        if (testing::links_work()) {
            // The target is never created, so the link itself exists but leads nowhere. Where
            // links cannot be made it is left out, and cases that need it are skipped.
            tree_.link("broken", tree_.at("nowhere"));
        }
    }
    TempTree tree_;
};

TEST_F(UpdateTest, EachMessageChangesExactlyWhatItShould) {
    for (const UpdateCase& c : update_cases()) {
        SCOPED_TRACE(c.name);
        if (c.needs_links && !testing::links_work()) {
            continue; // without a link this would only repeat the missing-path case
        }
        App before = busy_state(tree_);
        c.given(before);
        // Copied after `given` has run, so the row's own preparation is not mistaken for an effect
        // of the message.
        App expected = before;
        c.expected_change(expected);

        App actual = before;
        std::optional<Task> task = handled(actual, c.message(tree_));

        EXPECT_EQ(actual, expected);
        // An accepted scan's task holds the temporary path, which the table cannot name; the next
        // test checks it. A refused start leaves is_scanning false, so its missing task is still
        // compared. The message is made anew because the first one was handed over to update().
        if (!std::holds_alternative<StartScanPressed>(c.message(tree_)) || !actual.is_scanning) {
            EXPECT_EQ(task, c.expected_task);
        }
    }
}

TEST_F(UpdateTest, AcceptedScanTakesCopiesOfThePathTheSavedFilterAndTheOrder) {
    App app = busy_state(tree_);
    std::optional<Task> task = handled(app, StartScanPressed{});
    ASSERT_TRUE(task.has_value());
    // Scan 5 follows the busy state's 4, and the filter is the saved "*.txt", not the draft
    // "*.log".
    EXPECT_EQ(*task, Task(ScanTask{5, tree_.root_text(), "*.txt", app.sort_order}));

    // Later edits reach neither the task nor the next scan's identity.
    update(app, ScanPathChanged{"/somewhere/else"});
    // This edits the draft. The task's filter came from the saved settings and is its own copy, so
    // it must still read "*.txt" below.
    update(app, ScanFilterChanged{"*.png"});
    EXPECT_EQ(std::get<ScanTask>(*task).root, tree_.root_text());
    EXPECT_EQ(std::get<ScanTask>(*task).filter, "*.txt");
}

// A folder on a mount that is slow to answer: until the check answers, the press changes only
// what offers Stop Scan, and the list, the status and a waiting confirmation stay as they were.
TEST_F(UpdateTest, WhileTheFolderCheckIsUnderWayOnlyStopScanIsOffered) {
    // Calls update() directly, not handled(), to hold the state between the press and the answer
    // of the check.
    App app = busy_state(tree_);
    App expected = app;
    expected.root_check = 1;
    expected.checking_root = true;
    // is_scanning is already true during the check, although current_scan is still 4 and no walk
    // exists yet. checking_root is what tells this stage from a running scan.
    expected.is_scanning = true;

    EXPECT_EQ(update(app, StartScanPressed{}),
              std::optional<Task>(RootCheckTask{1, tree_.root_text()}));
    EXPECT_EQ(app, expected);
}

// An answer counts if its check number is the latest and the check is still awaited. Each case
// does something between the press and the answer, then compares the whole state with the one
// expected.
TEST_F(UpdateTest, ALateFolderCheckAnswerCountsOnlyWhileItsPressStillStands) {
    enum class Outcome { Scan, Error, Ignored };
    const struct {
        std::string name;
        std::function<void(App&)> meanwhile;
        std::optional<std::string> error;
        Outcome outcome;
    } cases[] = {
        {"a folder", nothing, std::nullopt, Outcome::Scan},
        {"a folder, the field edited since",
         [](App& a) { update(a, ScanPathChanged{"/typed/since"}); }, std::nullopt, Outcome::Scan},
        {"no folder", nothing, std::string(root_error::missing), Outcome::Error},
        {"after Stop Scan", [](App& a) { update(a, StopScanPressed{}); }, std::nullopt,
         Outcome::Ignored},
        {"after Stop Scan, no folder", [](App& a) { update(a, StopScanPressed{}); },
         std::string(root_error::missing), Outcome::Ignored},
        {"after a newer Start Scan", [](App& a) { update(a, StartScanPressed{}); }, std::nullopt,
         Outcome::Ignored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App app = busy_state(tree_);
        // Takes the check out of the returned task, so the test can answer it later with the
        // number and the root it was given.
        const auto check = std::get<RootCheckTask>(*update(app, StartScanPressed{}));
        c.meanwhile(app);
        // Taken after the meanwhile step, so that the comparison below covers what the answer
        // alone changes.
        const App before = app;

        // In the last case this answers check 1 while check 2 is awaited. It must be dropped
        // without ending the newer check.
        std::optional<Task> task = update(app, RootChecked{check.check, check.root, c.error});

        App expected = before;
        switch (c.outcome) {
        case Outcome::Scan:
            // The task uses the root that was checked, even where the field was edited since:
            // scanning "/typed/since" would walk a folder nobody has checked. The edited text
            // stays in the field.
            EXPECT_EQ(task, std::optional<Task>(
                                ScanTask{5, tree_.root_text(), "*.txt", SortOrder::SizeLargest}));
            // is_scanning is not listed because the press has already set it. The list and the
            // waiting confirmation are given up here and not at the press, so a refused folder
            // costs the user neither.
            expected.checking_root = false;
            expected.status = status::scanning;
            expected.files = FileList();
            expected.pending_delete.reset();
            expected.current_scan = 5;
            break;
        case Outcome::Error:
            EXPECT_EQ(task, std::nullopt);
            expected.checking_root = false;
            // A refusal has to take back the is_scanning set by the press, or Stop Scan would stay
            // on offer with nothing to stop. Number 4 stays in current_scan, as no scan began.
            expected.is_scanning = false;
            expected.status = *c.error;
            break;
        case Outcome::Ignored:
            EXPECT_EQ(task, std::nullopt);
            break;
        }
        EXPECT_EQ(app, expected);
    }
}

// Stop Scan during the check has no walk to stop.
TEST_F(UpdateTest, StopScanDuringTheFolderCheckStopsNoWalk) {
    App app = busy_state(tree_);
    update(app, StartScanPressed{});
    // During a real scan the same press returns a StopScanTask. Here current_scan still holds 4,
    // the number of an earlier scan, so a task made from it would name the wrong walk.
    EXPECT_EQ(update(app, StopScanPressed{}), std::nullopt);
    EXPECT_FALSE(app.is_scanning);
    EXPECT_FALSE(app.checking_root);
    EXPECT_EQ(app.status, status::scan_stopped);
}

TEST_F(UpdateTest, OnlyTheLatestScanFillsTheList) {
    App app = busy_state(tree_);
    auto first = started(app);
    // A new scan may start while the first is still running; from here on the first one's number
    // is out of date.
    auto second = started(app);
    ASSERT_NE(first.scan, second.scan);

    update(app, ScanCompleted{first.scan, std::vector<FileInfo>{file("/old", 1)}});
    // The list was emptied when the scan started, and the outdated result must neither fill it nor
    // end the running scan.
    EXPECT_TRUE(app.files.empty());
    EXPECT_TRUE(app.is_scanning);

    update(app, ScanCompleted{second.scan, std::vector<FileInfo>{file("/new", 1)}});
    EXPECT_EQ(app.files, std::vector<FileInfo>{file("/new", 1)});
    EXPECT_FALSE(app.is_scanning);

    // A duplicate delivery of the finished scan changes nothing any more.
    update(app, ScanCompleted{second.scan, std::vector<FileInfo>{}});
    // An empty list under the right number would wipe the entry if the number alone decided;
    // is_scanning is false by now, so it is ignored.
    EXPECT_EQ(app.files.size(), 1u);
}

TEST_F(UpdateTest, AfterStopTheStoppedScansResultIsDroppedAndANewScanIsApplied) {
    App app = busy_state(tree_);
    auto stopped = started(app);
    // The task carries the number of the scan to stop, so a worker can tell that walk from a later
    // one.
    EXPECT_EQ(update(app, StopScanPressed{}), std::optional<Task>(StopScanTask{stopped.scan}));
    update(app, ScanCompleted{stopped.scan, std::vector<FileInfo>{file("/late", 1)}});
    EXPECT_TRUE(app.files.empty());
    EXPECT_EQ(app.status, status::scan_stopped);

    auto fresh = started(app);
    update(app, ScanCompleted{fresh.scan, std::vector<FileInfo>{file("/fresh", 1)}});
    EXPECT_EQ(app.files, std::vector<FileInfo>{file("/fresh", 1)});
}

// Each case gets a state with a running scan and its number, sends a sequence and then looks at
// scan_progress. The reading may stay in the first case only; elsewhere it is refused on arrival
// or cleared by a later step.
TEST_F(UpdateTest, OnlyTheRunningScansReadingIsKeptAndItGoesWhenTheScanEnds) {
    const ScanProgress::Snapshot seen{1234, "/t/sub"};
    const struct {
        std::string name;
        std::function<void(App&, ScanId)> then; // after Start Scan on a folder
        bool kept;
    } cases[] = {
        {"a reading of the running scan",
         [&](App& a, ScanId s) {
             update(a, ScanProgressed{s, seen});
         },
         true},
        {"a reading of an older scan",
         [&](App& a, ScanId s) {
             update(a, ScanProgressed{s - 1, seen});
         },
         false},
        {"the list arrived",
         [&](App& a, ScanId s) {
             update(a, ScanProgressed{s, seen});
             update(a, ScanCompleted{s, std::vector<FileInfo>{file("/t/x", 1)}});
         },
         false},
        {"the scan failed",
         [&](App& a, ScanId s) {
             update(a, ScanProgressed{s, seen});
             update(a, ScanCompleted{s, Error{"gone"}});
         },
         false},
        {"a reading after the list",
         [&](App& a, ScanId s) {
             // With the list delivered first, the reading has the right number but comes after the
             // end of its scan. Keeping it would show progress for a scan that is over.
             update(a, ScanCompleted{s, std::vector<FileInfo>{}});
             update(a, ScanProgressed{s, seen});
         },
         false},
        {"Stop Scan",
         [&](App& a, ScanId s) {
             update(a, ScanProgressed{s, seen});
             update(a, StopScanPressed{});
         },
         false},
        {"a reading after Stop Scan",
         [&](App& a, ScanId s) {
             update(a, StopScanPressed{});
             update(a, ScanProgressed{s, seen});
         },
         false},
        {"a reading of the stopped scan while a new start's folder is checked",
         [&](App& a, ScanId s) {
             update(a, StopScanPressed{});
             // Sent without answering the check, so is_scanning is true again while current_scan
             // still holds the stopped scan's number. Those two fields alone would let the old
             // reading in.
             update(a, StartScanPressed{});
             update(a, ScanProgressed{s, seen});
         },
         false},
        {"a new scan started",
         [&](App& a, ScanId s) {
             update(a, ScanProgressed{s, seen});
             update(a, StopScanPressed{});
             // Goes through the folder check as well, so here the new scan has really begun and
             // the old reading must be gone.
             started(a);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App app = busy_state(tree_);
        const ScanId scan = started(app).scan;
        c.then(app, scan);
        EXPECT_EQ(app.scan_progress, c.kept ? std::optional(seen) : std::nullopt);
    }
}

TEST_F(UpdateTest, SavedUnitReachesTheNextSummaryButNotTheShownOne) {
    App app = busy_state(tree_);
    // Changes the draft; the unit in force stays KB until the save on the next line.
    app.settings_unit = SizeUnit::MB;
    update(app, SaveSettingsPressed{});
    update(app, ConfigSaved{});
    EXPECT_EQ(app.status, status::saved);
    EXPECT_EQ(app.config.unit, SizeUnit::MB);

    auto scan = started(app);
    EXPECT_EQ(scan.filter, "*.log"); // the saved draft is now the filter in force
    // 3 * 1024 * 1024 bytes make exactly 3.00 MB. The summary follows the unit saved in the
    // meantime, not the KB in force at the outset.
    update(app, ScanCompleted{scan.scan,
                              std::vector<FileInfo>{file("/r/a", std::uint64_t{3} * 1024 * 1024)}});
    EXPECT_EQ(app.status, "Scan complete! 1 files, 0 dirs. Size: 3.00 MB");
}

TEST_F(UpdateTest, FailedSaveStillLeavesTheNewSettingsInForce) {
    App app = busy_state(tree_);
    update(app, SaveSettingsPressed{});
    update(app, ConfigSaved{Error{"Not a directory (os error 20)"}});
    // The drafts are taken over when Save is pressed, before the file is written, and a failed
    // write does not undo that. The settings then hold for this session.
    EXPECT_EQ(app.config.scan_filter, "*.log");
    EXPECT_EQ(app.status, "Error saving settings: Not a directory (os error 20)");
}

TEST_F(UpdateTest, ConfirmingTheSameFileTwiceRemovesItsEntryOnlyOnSuccess) {
    App app = busy_state(tree_);
    update(app, RequestDelete{entry("/t/a.txt")});
    auto first = update(app, ConfirmDelete{});
    update(app, RequestDelete{entry("/t/a.txt")});
    auto second = update(app, ConfirmDelete{});
    // The entry stays listed until a deletion succeeds, so the same file can be confirmed again
    // and gives an equal task.
    EXPECT_EQ(first, second);

    // The answers come here with the failure first. It names no file and must leave all three
    // entries; the success after it removes exactly one.
    update(app, FileDeleted{Error{"No such file or directory (os error 2)"}});
    EXPECT_EQ(app.files.size(), 3u);
    update(app, FileDeleted{entry("/t/a.txt")});
    EXPECT_EQ(app.files, (std::vector<FileInfo>{file("/t/b.txt", 2048), folder("/t/sub")}));
}

// Two names that show the same text: one is not valid text and is shown repaired, the other
// really is that repaired text.
TEST_F(UpdateTest, RowsThatShareATextEachDeleteTheirOwnFile) {
    const EntryPath repaired = entry_without_text("/t/a", ".txt");
    const std::string text = repaired.text;
    const EntryPath real = entry(text);
    App app = busy_state(tree_);
    FileInfo repaired_entry = file(text, 1);
    // file() derives the system path from the text, which would name the other file. Replacing it
    // gives two rows that look alike but belong to different files.
    repaired_entry.system_path = repaired.system;
    app.files = testing::listed({repaired_entry, file(text, 2)});

    // Asks for the second of the two rows. A search by text alone would find the first one, and
    // the wrong file would leave the list; the sizes 1 and 2 show which row is left.
    update(app, RequestDelete{real});
    EXPECT_EQ(update(app, ConfirmDelete{}), std::optional<Task>(DeleteFileTask{real}));
    update(app, FileDeleted{real});
    EXPECT_EQ(app.files, std::vector<FileInfo>{repaired_entry});

    update(app, RequestDelete{repaired});
    EXPECT_EQ(update(app, ConfirmDelete{}), std::optional<Task>(DeleteFileTask{repaired}));
    update(app, FileDeleted{repaired});
    EXPECT_TRUE(app.files.empty());
    EXPECT_EQ(app.status, "Successfully deleted: " + text);
}

// A list too long to sort inside update(), in walk order: sizes and names in no order, two
// entries per size so that ties show whether the sort kept the order it started from.
FileList long_list() {
    std::vector<FileInfo> files;
    // One entry more than update() sorts by itself, so a change of order has to go to a worker.
    const std::size_t count = longest_list_sorted_at_once + 1;
    for (std::size_t i = 0; i < count; ++i) {
        // The last argument stores the walk position as the modified time. Sizes repeat after
        // count / 2 steps: entries i and i + count / 2 have the same size, and the lower time
        // shows which of them the walk met first.
        files.push_back(
            file("/big/f" + std::to_string((i * 7919) % count), (i * 104729) % (count / 2), i));
    }
    return testing::listed(files);
}

// Ties are checked to keep the walk order only where the list was in walk order before.
bool in_order(const FileList& files, SortOrder order, bool ties_in_walk_order = true) {
    for (std::size_t i = 1; i < files.size(); ++i) {
        const FileEntry a = files[i - 1];
        const FileEntry b = files[i];
        const bool before = order == SortOrder::SizeLargest ? a.size >= b.size : a.size <= b.size;
        // Ties keep the walk order the list had, told by the time each entry was given.
        if (!before || (ties_in_walk_order && a.size == b.size && a.modified > b.modified)) {
            return false;
        }
    }
    return true;
}

// What the worker does with a sort task.
ListSorted sorted_by_worker(SortTask task) {
    return sorted_answer(std::move(task), sorted_records);
}

class LongListTest : public UpdateTest {
protected:
    // A long list that has just arrived in walk order while the order in force was NameAZ.
    App showing_long_list() {
        App app = busy_state(tree_);
        // The list is not in name order, despite sort_order. The size orders that the tests pick
        // then start from the walk order, which is what lets in_order() check the ties.
        app.sort_order = SortOrder::NameAZ;
        app.files = long_list();
        return app;
    }
};

TEST_F(LongListTest, ANewOrderIsSortedOnAWorkerWhileTheListKeepsItsOrder) {
    App app = showing_long_list();
    const FileList before = app.files;
    const std::uint64_t list_number = app.list_number;
    std::optional<Task> task = update(app, SortChanged{SortOrder::SizeSmallest});
    ASSERT_TRUE(task.has_value() && std::holds_alternative<SortTask>(*task));
    EXPECT_EQ(std::get<SortTask>(*task).order, SortOrder::SizeSmallest);
    EXPECT_EQ(app.sort_order, SortOrder::SizeSmallest);
    EXPECT_EQ(app.sorting_to, SortOrder::SizeSmallest);
    // Picking an order changes sort_order and sorting_to at once, but the rows may not move before
    // the worker answers. list_number stays as well, and goes up by one when the sorted order is
    // applied.
    EXPECT_EQ(app.files.record_order(), before.record_order());
    EXPECT_EQ(app.list_number, list_number);

    update(app, sorted_by_worker(std::get<SortTask>(std::move(*task))));
    EXPECT_TRUE(in_order(app.files, SortOrder::SizeSmallest));
    EXPECT_EQ(app.files.size(), before.size());
    EXPECT_FALSE(app.sorting_to.has_value());
    EXPECT_EQ(app.list_number, list_number + 1);
}

TEST_F(LongListTest, OnlyTheSortAskedForLastTakesEffect) {
    App app = showing_long_list();
    auto older = std::get<SortTask>(*update(app, SortChanged{SortOrder::SizeSmallest}));
    auto newer = std::get<SortTask>(*update(app, SortChanged{SortOrder::SizeLargest}));
    const FileList before = app.files;

    // The older answer arrives while the newer sort is awaited. It must neither move a row nor end
    // the wait, or the rows would jump twice.
    update(app, sorted_by_worker(older));
    EXPECT_EQ(app.files.record_order(), before.record_order());
    EXPECT_EQ(app.sorting_to, SortOrder::SizeLargest);

    update(app, sorted_by_worker(newer));
    EXPECT_TRUE(in_order(app.files, SortOrder::SizeLargest));
    EXPECT_FALSE(app.sorting_to.has_value());
}

TEST_F(LongListTest, ASortOfAListReplacedSinceIsDropped) {
    App app = showing_long_list();
    auto sort = std::get<SortTask>(*update(app, SortChanged{SortOrder::SizeLargest}));
    auto scan = started(app);
    // Starting a scan empties the list the sort was meant for, so the wait ends here and not when
    // the worker answers.
    EXPECT_FALSE(app.sorting_to.has_value());
    update(app, ScanCompleted{scan.scan, std::vector<FileInfo>{file("/new", 1)}, scan.order});
    // Picks the same order as the outdated sort, so the order in force agrees with the late answer
    // and cannot be the reason for dropping it. The new list has one entry and is dealt with at
    // once.
    update(app, SortChanged{SortOrder::SizeLargest});

    update(app, sorted_by_worker(sort));
    EXPECT_EQ(app.files, std::vector<FileInfo>{file("/new", 1)});
}

TEST_F(LongListTest, AnEntryDeletedDuringTheSortStaysGone) {
    App app = showing_long_list();
    auto sort = std::get<SortTask>(*update(app, SortChanged{SortOrder::SizeLargest}));
    // A copy, because the path and system path are still needed after the entry has left the list.
    // Row 7 lies inside the list, so rows on both sides have to stay.
    const FileInfo gone = app.files.info(7);
    update(app, FileDeleted{EntryPath{gone.path, gone.system_path}});
    const std::size_t remaining = app.files.size();

    // The task was made before the deletion, so its answer still covers the deleted entry.
    // Applying it as it stands would bring the row back and make the list one longer than
    // `remaining`.
    update(app, sorted_by_worker(sort));
    EXPECT_EQ(app.files.size(), remaining);
    EXPECT_FALSE(app.files.find(gone.path, gone.system_path).has_value());
    EXPECT_TRUE(in_order(app.files, SortOrder::SizeLargest));
}

TEST_F(LongListTest, SavingAnotherDefaultOrderEndsTheWaitForTheSort) {
    App app = showing_long_list();
    auto sort = std::get<SortTask>(*update(app, SortChanged{SortOrder::SizeLargest}));
    app.settings_default_sort = SortOrder::Oldest;
    // Save sets the order to Oldest without sorting. The pending sort by size no longer fits the
    // order in force, so waiting for it has no purpose.
    update(app, SaveSettingsPressed{});
    EXPECT_FALSE(app.sorting_to.has_value());
    const FileList before = app.files;

    update(app, sorted_by_worker(sort));
    EXPECT_EQ(app.files.record_order(), before.record_order());
    EXPECT_EQ(app.sort_order, SortOrder::Oldest);
}

TEST_F(LongListTest, AFailedSortEndsTheWaitAndKeepsTheList) {
    App app = showing_long_list();
    update(app, SortChanged{SortOrder::SizeLargest});
    const FileList before = app.files;
    // The answer names the order awaited, so it ends the wait although it brings no sorted list.
    // If sorting_to stayed set, the app would go on waiting for an answer that has already come.
    update(app, ListSorted{SortOrder::SizeLargest, Error{"out of memory"}});
    EXPECT_FALSE(app.sorting_to.has_value());
    EXPECT_EQ(app.files.record_order(), before.record_order());
}

// The scan's worker sorts by the order in force when the scan started; an order picked while
// it ran is applied when the list arrives, here for a short list and on a worker for a long one.
TEST_F(LongListTest, AnOrderPickedDuringTheScanIsAppliedToItsList) {
    App app = busy_state(tree_);
    app.sort_order = SortOrder::NameAZ;
    auto scan = started(app);
    // The list is empty while the scan runs, so there is nothing to sort and no task. The new
    // order is just remembered; the scan's own copy stays NameAZ.
    EXPECT_EQ(update(app, SortChanged{SortOrder::SizeLargest}), std::nullopt);

    FileList arrived = long_list();
    // Plays the scan worker, which sorts by the order its task carries. Passing that same order in
    // the message lets update() see that it differs from the one now in force.
    sort_files(arrived, scan.order);
    const std::string summary = scan_summary(arrived, app.config.unit);
    std::optional<Task> task = update(app, ScanCompleted{scan.scan, arrived, scan.order});
    ASSERT_TRUE(task.has_value() && std::holds_alternative<SortTask>(*task));
    // The summary appears at once and the list can be shown in name order; the sort that follows
    // just moves the rows.
    EXPECT_EQ(app.status, summary);
    EXPECT_EQ(app.sorting_to, SortOrder::SizeLargest);
    update(app, sorted_by_worker(std::get<SortTask>(std::move(*task))));
    // Ties are not checked against the walk, because this list was in name order before it was
    // sorted by size.
    EXPECT_TRUE(in_order(app.files, SortOrder::SizeLargest, false));

    scan = started(app);
    // The second scan carries SizeLargest and delivers 2 then 1, which fits that order. With
    // SizeSmallest picked meanwhile, the two entries change places inside update(), so no task
    // comes back.
    update(app, SortChanged{SortOrder::SizeSmallest});
    EXPECT_EQ(
        update(app, ScanCompleted{scan.scan, std::vector<FileInfo>{file("/a", 2), file("/b", 1)},
                                  scan.order}),
        std::nullopt);
    EXPECT_EQ(app.files, (std::vector<FileInfo>{file("/b", 1), file("/a", 2)}));
}

} // namespace
} // namespace vantory
