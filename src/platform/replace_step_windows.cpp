#include "platform/replace_step_windows.h"

#include "platform/platform.h"
#include "platform/temporary_name.h"

#include <filesystem>

namespace vantory::platform {

namespace {

Result<void> error_of(DWORD code) {
    return Error{error_text(static_cast<int>(code))};
}

constexpr DWORD move_over = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

bool exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The old file keeps its write time under this name, so a name that another instance's clean-up
// judges by age could lose it while it is the only copy of the old text.
std::wstring backup_beside(const std::wstring& target) {
    const std::filesystem::path path(target);
    return (path.parent_path() / backup_name(path.filename().native())).native();
}

} // namespace

BOOL replace_keeping_attributes(const wchar_t* replaced, const wchar_t* replacement,
                                const wchar_t* backup) {
    return ReplaceFileW(replaced, replacement, backup, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                        nullptr);
}

Result<void> move_into_place(const std::wstring& target, const std::wstring& temporary,
                             bool target_exists, ReplaceCall replace) {
    if (!target_exists) {
        if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE) {
            return {};
        }
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        return error_of(error);
    }
    const std::wstring backup = backup_beside(target);
    // With a backup name ReplaceFileW says where the old file is after each failure; without one,
    // a failure half way leaves it under a name nobody knows, or gone.
    if (replace(target.c_str(), temporary.c_str(), backup.c_str()) != FALSE) {
        DeleteFileW(backup.c_str());
        return {};
    }
    const DWORD error = GetLastError();
    // Half done: the new file still has its temporary name, and the old one either kept its name
    // (1176) or is under the backup name with nothing at the target (1177). Either way the new
    // file can take the target's name in one more rename.
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        if (MoveFileExW(temporary.c_str(), target.c_str(), move_over) != FALSE) {
            DeleteFileW(backup.c_str());
            return {};
        }
    }
    // The new text did not arrive: the old file goes back to its name if it left it. Only once a
    // file stands at the target may the others go; until then each may be the only copy.
    if (!exists(target)) {
        MoveFileExW(backup.c_str(), target.c_str(), move_over);
    }
    if (!exists(target)) {
        MoveFileExW(temporary.c_str(), target.c_str(), move_over);
    }
    if (exists(target)) {
        DeleteFileW(temporary.c_str());
        DeleteFileW(backup.c_str());
    }
    return error_of(error);
}

} // namespace vantory::platform
