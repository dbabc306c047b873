#include "platform/owned_handle_windows.h"
#include "platform/platform.h"
#include "platform/reparse_point.h"
#include "platform/system_path.h"
#include "platform/utf8_text.h"
#include "platform/verbatim_path.h"
#include "platform/windows_api.h"
#include "platform/windows_text.h"

#include <shellapi.h>

namespace vantory::platform {

// wchar_t and char16_t are both UTF-16 units on Windows; the copies keep the types apart.
std::wstring to_wide(std::string_view text) {
    const std::u16string units = utf8_to_utf16(text);
    return std::wstring(units.begin(), units.end());
}

std::string from_wide(std::wstring_view text) {
    const std::u16string units(text.begin(), text.end());
    return utf16_to_utf8(units);
}

namespace {

// FileDispositionInfoEx (Windows 10 1607) and the read-only flag (1809) are hidden behind
// version checks that differ between SDKs, so their documented values are spelled out here.
constexpr auto file_disposition_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr DWORD disposition_delete = 0x01;
constexpr DWORD disposition_posix_semantics = 0x02;
constexpr DWORD disposition_ignore_readonly_attribute = 0x10;
struct DispositionInfoEx {
    DWORD Flags;
};

enum class Disposition { Removed, Refused, Unsupported };

// The ways SetFileInformationByHandle says it does not know FileDispositionInfoEx or its
// read-only flag: systems before Windows 10 1809, FAT and exFAT volumes, wine.
bool is_unsupported(DWORD error) {
    return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_INVALID_FUNCTION || error == ERROR_CALL_NOT_IMPLEMENTED;
}

// Marks the entry itself (a final link is not followed) for removal. Without
// FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened, so a folder is never removed here.
Disposition remove_by_disposition(const std::wstring& path) {
    const OwnedHandle file(
        CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.is_open()) {
        return Disposition::Refused;
    }
    DispositionInfoEx disposition{disposition_delete | disposition_posix_semantics |
                                  disposition_ignore_readonly_attribute};
    if (SetFileInformationByHandle(file.get(), file_disposition_info_ex, &disposition,
                                   sizeof disposition) != FALSE) {
        return Disposition::Removed;
    }
    return is_unsupported(GetLastError()) ? Disposition::Unsupported : Disposition::Refused;
}

// Clears the read-only attribute, deletes, and restores the attribute through the open handle
// when the file remains (the delete failed, or other hard links keep it). Never opens a folder.
bool remove_read_only_file(const std::wstring& path) {
    const OwnedHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                       nullptr));
    if (!file.is_open()) {
        return false;
    }
    FILE_BASIC_INFO basic{};
    const bool read_only =
        GetFileInformationByHandleEx(file.get(), FileBasicInfo, &basic, sizeof basic) != FALSE &&
        (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    if (!read_only) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION identity{};
    const bool has_other_names =
        GetFileInformationByHandle(file.get(), &identity) != FALSE && identity.nNumberOfLinks > 1;
    const DWORD original = basic.FileAttributes;
    // Zero would mean "leave the attributes unchanged"; NORMAL is the empty set.
    const DWORD writable = original & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    basic.FileAttributes = writable != 0 ? writable : FILE_ATTRIBUTE_NORMAL;
    if (SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic) == FALSE) {
        return false;
    }
    const bool removed = DeleteFileW(path.c_str()) != FALSE;
    if (!removed || has_other_names) {
        basic.FileAttributes = original;
        SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic);
    }
    return removed;
}

// Attributes of what the path leads to after every link.
std::optional<DWORD> attributes_following_links(const std::wstring& path) {
    if (const auto information = information_following_links(path)) {
        return information->dwFileAttributes;
    }
    // An entry that cannot be opened (a locked system file) answers with its find data, unless it
    // is a link. A wildcard in the name would match other entries.
    const std::size_t name_start = path.find_last_of(L"\\/") + 1;
    if (path.find_first_of(L"*?", name_start) != std::wstring::npos) {
        return std::nullopt;
    }
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        FindFirstFileExW(path.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    FindClose(search);
    if (reparse_handling(found.dwFileAttributes, found.dwReserved0) ==
        ReparseHandling::FollowLink) {
        return std::nullopt;
    }
    return found.dwFileAttributes;
}

// Creates one folder; an existing folder counts as made. Gives the system's error code, or 0.
DWORD make_folder(const std::filesystem::path& folder) {
    if (CreateDirectoryW(folder.c_str(), nullptr) != FALSE) {
        return ERROR_SUCCESS;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS) {
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return ERROR_SUCCESS;
        }
    }
    return error;
}

} // namespace

std::string error_text(int code) {
    const DWORD error = static_cast<DWORD>(code);
    LPWSTR buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::wstring description;
    if (length != 0 && buffer != nullptr) {
        description.assign(buffer, length);
    }
    if (buffer != nullptr) {
        LocalFree(buffer);
    }
    while (!description.empty() && (description.back() == L'\r' || description.back() == L'\n')) {
        description.pop_back();
    }
    std::string text =
        description.empty() ? "Unknown error " + std::to_string(code) : from_wide(description);
    return text + " (os error " + std::to_string(code) + ")";
}

namespace {

Result<void> create_verbatim_folders(const std::filesystem::path& folder) {
    const DWORD error = make_folder(folder);
    if (error == ERROR_SUCCESS) {
        return {};
    }
    const std::filesystem::path parent = folder.parent_path();
    if (error != ERROR_PATH_NOT_FOUND || parent.empty() || parent == folder) {
        return Error{error_text(static_cast<int>(error))};
    }
    Result<void> parents = create_verbatim_folders(parent);
    if (!parents.ok()) {
        return parents;
    }
    const DWORD last = make_folder(folder);
    if (last != ERROR_SUCCESS) {
        return Error{error_text(static_cast<int>(last))};
    }
    return {};
}

} // namespace

// Not std::filesystem::create_directories: mingw's reports errno values, not Windows error codes.
Result<void> create_folders(const std::filesystem::path& folder) {
    const std::wstring verbatim = verbatim_path(folder.native());
    if (verbatim.empty()) {
        return Error{error_text(ERROR_INVALID_NAME)};
    }
    return create_verbatim_folders(verbatim);
}

Result<void> remove_file(const std::filesystem::path& path) {
    const std::wstring wide = verbatim_path(path.native());
    if (wide.empty()) {
        // What DeleteFileW itself answers: the empty path names no folder, a NUL no name.
        return Error{error_text(path.empty() ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_NAME)};
    }
    if (DeleteFileW(wide.c_str()) != FALSE) {
        return {};
    }
    const DWORD first_error = GetLastError();
    if (first_error != ERROR_ACCESS_DENIED) {
        return Error{error_text(static_cast<int>(first_error))};
    }
    // Access denied also means a read-only file or one open with shared delete access; removal
    // by disposition handles both.
    switch (remove_by_disposition(wide)) {
    case Disposition::Removed:
        return {};
    case Disposition::Refused:
        return Error{error_text(static_cast<int>(first_error))};
    case Disposition::Unsupported:
        break;
    }
    if (remove_read_only_file(wide)) {
        return {};
    }
    return Error{error_text(static_cast<int>(first_error))};
}

PathKind path_kind(const std::string& path) {
    const std::wstring verbatim = verbatim_path(to_wide(path));
    if (verbatim.empty()) {
        return PathKind::Missing; // empty, or cut short by a NUL
    }
    if (names_a_device(verbatim)) {
        return PathKind::Other; // not opened: a volume or a disk is no folder to scan
    }
    const std::optional<DWORD> attributes = attributes_following_links(verbatim);
    if (!attributes) {
        return PathKind::Missing;
    }
    return (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::Other;
}

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
    }
    std::vector<std::string> arguments;
    for (int index = 1; index < count; ++index) {
        arguments.push_back(from_wide(wide[index]));
    }
    LocalFree(wide);
    return arguments;
}

std::string path_to_text(const std::filesystem::path& path) {
    return from_wide(path.native());
}

SystemPath system_path_from_text(std::string_view text) {
    std::wstring units = to_wide(text);
    std::wstring verbatim = verbatim_path(units);
    // A path with a NUL stays as it is, for the file operations to refuse.
    return verbatim.empty() ? units : verbatim;
}

} // namespace vantory::platform
