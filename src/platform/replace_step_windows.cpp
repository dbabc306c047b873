#include "platform/replace_step_windows.h"

#include "platform/platform.h"
#include "platform/temporary_name.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <vector>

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

// FileRenameInfoEx and its flags (Windows 10 1709) are hidden behind version checks that differ
// between SDKs, so their documented values are spelled out here.
constexpr auto file_rename_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD rename_replace_if_exists = 0x01;
constexpr DWORD rename_posix_semantics = 0x02;
struct RenameInfoEx {
    DWORD Flags;
    HANDLE RootDirectory;
    DWORD FileNameLength; // in bytes, without the closing zero
    WCHAR FileName[1];
};

BOOL rename_by_handle(HANDLE file, const wchar_t* target) {
    const std::size_t name_bytes = std::wcslen(target) * sizeof(wchar_t);
    // The structure with room for the name and its closing zero, suitably aligned.
    std::vector<RenameInfoEx> buffer(
        (offsetof(RenameInfoEx, FileName) + name_bytes + sizeof(wchar_t)) / sizeof(RenameInfoEx) +
        1);
    RenameInfoEx& rename = buffer.front();
    rename.Flags = rename_replace_if_exists | rename_posix_semantics;
    rename.RootDirectory = nullptr;
    rename.FileNameLength = static_cast<DWORD>(name_bytes);
    std::memcpy(static_cast<void*>(rename.FileName), target, name_bytes + sizeof(wchar_t));
    return SetFileInformationByHandle(file, file_rename_info_ex, &rename,
                                      static_cast<DWORD>(buffer.size() * sizeof(RenameInfoEx)));
}

// How long a rename by name is tried again while the target is held open.
constexpr DWORD held_open_patience_ms = 250;

BOOL rename_by_name(const wchar_t* temporary, const wchar_t* target) {
    return MoveFileExW(temporary, target, move_over);
}

} // namespace

OneStepRenames system_one_step_renames() {
    return OneStepRenames{rename_by_handle, rename_by_name};
}

bool rename_in_one_step(OwnedHandle& file, const std::wstring& temporary,
                        const std::wstring& target, const OneStepRenames& renames) {
    const bool by_handle = renames.by_handle(file.get(), target.c_str()) != FALSE;
    if (by_handle) {
        // Makes the new name durable as MOVEFILE_WRITE_THROUGH does; the file is replaced already.
        FlushFileBuffers(file.get());
    }
    file.close();
    if (by_handle) {
        return true;
    }
    // A rename without POSIX semantics is refused while another program (another instance
    // checking the file, a reader) holds the target open, for a moment as a rule: it is tried a
    // while before ReplaceFileW, which leaves a moment without the file, is left to do it.
    DWORD pause = 1;
    for (DWORD waited = 0;; waited += pause, pause = std::min<DWORD>(pause * 2, 16)) {
        if (renames.by_name(temporary.c_str(), target.c_str()) != FALSE) {
            return true;
        }
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
            waited >= held_open_patience_ms) {
            return false;
        }
        Sleep(pause);
    }
}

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
