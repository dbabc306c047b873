// The last step of a save, with ReplaceFileW's rare half-done failures handed in: whatever the
// system answers, exactly one settings file stays, holding the old text or the new.

#include "platform/leftovers.h"
#include "platform/platform.h"
#include "platform/replace_step_windows.h"
#include "platform/temporary_name.h"
#include "platform/verbatim_path.h"
#include "support/file_times.h"
#include "support/temp_tree.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace vantory::platform {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempTree;

// What a failing ReplaceFileW leaves behind, per its documentation, and the error it gives.
BOOL half_done_keeping_both(const wchar_t*, const wchar_t*, const wchar_t*) {
    // Touches neither file, so old and new are both still in place and the step can finish the
    // replacement itself; the table expects "new".
    SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
    return FALSE;
}

// Really moves the old file, which leaves no file under the settings name. The new file is still
// there, so the step is expected to go forward to "new" and clear the backup.
BOOL half_done_old_file_under_backup(const wchar_t* replaced, const wchar_t*,
                                     const wchar_t* backup) {
    // The move comes before SetLastError because it may set the last error itself and hide the
    // code the step is meant to see.
    MoveFileExW(replaced, backup, 0);
    SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
    return FALSE;
}

// Also changes nothing on disk, but unlike 1176 this has to end as a failed save: old text kept,
// error passed on, temporary file gone.
BOOL refused_old_file_in_use(const wchar_t*, const wchar_t*, const wchar_t*) {
    SetLastError(ERROR_UNABLE_TO_REMOVE_REPLACED);
    return FALSE;
}

// The error code says nothing about the old file having moved, so the step cannot rely on the code
// alone to know that the settings name is empty. The old file must be back under its name
// afterwards.
BOOL refused_after_moving_old_file(const wchar_t* replaced, const wchar_t*, const wchar_t* backup) {
    MoveFileExW(replaced, backup, 0);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

// One row: the call handed in as ReplaceFileW, the text the settings file must hold afterwards,
// and the error to report. No error means that the save must succeed.
struct StepCase {
    const char* what;
    ReplaceCall replace;
    std::string expected_text;
    std::optional<DWORD> expected_error;
};

// The order of directory_iterator is unspecified, which is harmless here because the lists are
// compared with a single name.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(SaveMoveIntoPlace, EndsWithExactlyOneSettingsFileWhateverReplaceFileAnswers) {
    // The first row passes the real replacing call, so the ordinary path goes through the same
    // checks as the failures handed in.
    const std::vector<StepCase> cases = {
        {"replaced", replace_keeping_attributes, "new", std::nullopt},
        {"1176: both kept their names", half_done_keeping_both, "new", std::nullopt},
        {"1177: old file under the backup name", half_done_old_file_under_backup, "new",
         std::nullopt},
        {"1175: old file could not be moved", refused_old_file_in_use, "old",
         ERROR_UNABLE_TO_REMOVE_REPLACED},
        {"refused after the old file moved", refused_after_moving_old_file, "old",
         ERROR_ACCESS_DENIED},
    };
    for (const StepCase& each : cases) {
        SCOPED_TRACE(each.what);
        // A new tree for each row, since every step moves or deletes the files it is given.
        TempTree tree;
        const fs::path target = tree.file("settings.json", "old");
        const fs::path temporary = tree.file(".settings.json.1.tmp", "new");

        // The true says that a settings file is already there to be replaced; the first-save test
        // below passes false.
        const Result<void> result = move_into_place(
            verbatim_path(target.native()), verbatim_path(temporary.native()), true, each.replace);

        if (each.expected_error) {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error(), error_text(static_cast<int>(*each.expected_error)));
        } else {
            EXPECT_TRUE(result.ok()) << result.error();
        }
        EXPECT_EQ(read_file(target), each.expected_text);
        // Besides the settings file nothing may remain, neither the temporary file nor a backup,
        // even when the save failed.
        EXPECT_EQ(names_in(tree.root()), std::vector<std::string>{"settings.json"});
    }
}

TEST(SaveMoveIntoPlace, FirstSaveMovesTheNewFileToAFreeName) {
    TempTree tree;
    const fs::path target = tree.at("settings.json");
    const fs::path temporary = tree.file(".settings.json.1.tmp", "new");
    // The call handed in would always refuse, so a successful save shows that a first save does
    // not depend on it.
    const Result<void> result =
        move_into_place(verbatim_path(target.native()), verbatim_path(temporary.native()), false,
                        refused_old_file_in_use);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(names_in(tree.root()), std::vector<std::string>{"settings.json"});
}

// Another instance's save clears away leftovers while this one has the old file under the backup
// name. The old file was last written long ago, so only its name keeps it from the clean-up.
BOOL refused_after_a_clean_up(const wchar_t* replaced, const wchar_t*, const wchar_t* backup) {
    MoveFileExW(replaced, backup, 0);
    // Runs at the worst moment: the settings name is empty and the old text exists only under the
    // backup name.
    remove_leftovers(replaced);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

// With the new file deleted as well, the backup is the only copy left. The same 1177 that ends in
// "new" above must therefore end in "old" here, with the error reported.
BOOL half_done_after_a_clean_up_and_new_file_lost(const wchar_t* replaced,
                                                  const wchar_t* replacement,
                                                  const wchar_t* backup) {
    MoveFileExW(replaced, backup, 0);
    remove_leftovers(replaced);
    DeleteFileW(replacement);
    SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
    return FALSE;
}

TEST(SaveMoveIntoPlace, TheOldFileUnderTheBackupNameOutlivesAnotherInstancesCleanUp) {
    const std::vector<StepCase> cases = {
        {"refused after the old file moved", refused_after_a_clean_up, "old", ERROR_ACCESS_DENIED},
        {"1177 and the new file gone", half_done_after_a_clean_up_and_new_file_lost, "old",
         ERROR_UNABLE_TO_MOVE_REPLACEMENT_2},
    };
    for (const StepCase& each : cases) {
        SCOPED_TRACE(each.what);
        TempTree tree;
        const fs::path target = tree.file("settings.json", "old");
        // One day beyond leftover_age, so by its age the file would qualify for removal. Renaming
        // keeps the last write time, so it is just as old under the backup name.
        testing::set_last_write_time(target, std::chrono::system_clock::now() - leftover_age -
                                                 std::chrono::hours(24));
        const fs::path temporary = tree.file(".settings.json.0123456789abcdef.tmp", "new");

        const Result<void> result = move_into_place(
            verbatim_path(target.native()), verbatim_path(temporary.native()), true, each.replace);

        ASSERT_FALSE(result.ok());
        // Both rows carry an error, so the optional can be dereferenced without a check; a row
        // expecting success would need the branch used in the first test.
        EXPECT_EQ(result.error(), error_text(static_cast<int>(*each.expected_error)));
        ASSERT_TRUE(fs::exists(target));
        EXPECT_EQ(read_file(target), each.expected_text);
        EXPECT_EQ(names_in(tree.root()), std::vector<std::string>{"settings.json"});
    }
}

} // namespace
} // namespace vantory::platform
