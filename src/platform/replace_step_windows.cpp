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

// A backup name, which the clean-up of temporary files never removes.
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
    // With a backup name, each ReplaceFileW failure says where the old file is.
    if (replace(target.c_str(), temporary.c_str(), backup.c_str()) != FALSE) {
        DeleteFileW(backup.c_str());
        return {};
    }
    const DWORD error = GetLastError();
    // Half done: the old file kept its name (1176) or has the backup name (1177); either way one
    // more move puts the new file in place.
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        if (MoveFileExW(temporary.c_str(), target.c_str(), move_over) != FALSE) {
            DeleteFileW(backup.c_str());
            return {};
        }
    }
    // Failed: put the old file back; delete the others only once a file stands at the target.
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
