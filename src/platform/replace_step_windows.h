#pragma once

// Windows only: the step of a save that moves the written temporary file to the target, with
// the system calls passed in so that tests can inject their rare failures.

#include "platform/owned_handle_windows.h"
#include "platform/result.h"
#include "platform/windows_api.h"

#include <string>

namespace vantory::platform {

// ReplaceFileW's shape: the file replaced, its replacement, and the name the replaced file moves
// to on the way.
using ReplaceCall = BOOL (*)(const wchar_t* replaced, const wchar_t* replacement,
                             const wchar_t* backup);

// The system's ReplaceFileW, which gives the new file the old one's attributes and ACLs.
BOOL replace_keeping_attributes(const wchar_t* replaced, const wchar_t* replacement,
                                const wchar_t* backup);

// Moves `temporary` over `target` (verbatim paths). Whatever `replace` answers, `target` ends
// with the old or the new text and the temporary and backup files are removed, unless the system
// refuses every way back. ReplaceFileW moves the old file away before the new one takes its
// name, so for a moment there is no file at `target`: only for where no rename does in one step.
Result<void> move_into_place(const std::wstring& target, const std::wstring& temporary,
                             bool target_exists, ReplaceCall replace);

// The two ways of renaming a file over another in one step, so that a reader always finds the
// old file or the new one at the target. Each answers as the system call does (FALSE with the
// last error set) and leaves both files as they were when it fails.
struct OneStepRenames {
    // SetFileInformationByHandle with FileRenameInfoEx, replacing and with POSIX semantics
    // (Windows 10 1709 and later, NTFS): replaces a target that others hold open for deletion.
    // `file` is the open temporary file, with DELETE access.
    BOOL (*by_handle)(HANDLE file, const wchar_t* target) = nullptr;
    // MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH.
    BOOL (*by_name)(const wchar_t* temporary, const wchar_t* target) = nullptr;
};

// The system's own calls.
OneStepRenames system_one_step_renames();

// Renames the open temporary file over `target` (verbatim paths) in one step, by handle and else
// by name; true when done. `file` is closed either way.
bool rename_in_one_step(OwnedHandle& file, const std::wstring& temporary,
                        const std::wstring& target, const OneStepRenames& renames);

} // namespace vantory::platform
