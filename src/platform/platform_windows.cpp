#include "platform/platform.h"
#include "platform/system_path.h"
#include "platform/utf8_text.h"
#include "platform/windows_api.h"
#include "platform/windows_text.h"

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

namespace vantory::platform {

std::wstring to_wide(std::string_view text) {
    const std::u16string units = utf8_to_utf16(text);
    return std::wstring(units.begin(), units.end());
}

std::string from_wide(std::wstring_view text) {
    const std::u16string units(text.begin(), text.end());
    return utf16_to_utf8(units);
}

namespace {

std::optional<std::filesystem::path> known_folder(const KNOWNFOLDERID& id) {
    PWSTR buffer = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, 0, nullptr, &buffer);
    // The buffer must be released even when the call fails; CoTaskMemFree accepts null.
    std::optional<std::filesystem::path> folder;
    if (SUCCEEDED(result) && buffer != nullptr) {
        folder = std::filesystem::path(std::wstring(buffer));
    }
    CoTaskMemFree(buffer);
    return folder;
}

bool has_nul_byte(std::string_view path) {
    return path.find('\0') != std::string_view::npos;
}

bool has_nul_unit(std::wstring_view path) {
    return path.find(L'\0') != std::wstring_view::npos;
}

// FileDispositionInfoEx (Windows 10 1607) and the read-only flag (1809) are hidden behind
// version checks that differ between SDKs, so their documented values are spelled out here.
constexpr auto file_disposition_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr DWORD disposition_delete = 0x01;
constexpr DWORD disposition_posix_semantics = 0x02;
constexpr DWORD disposition_ignore_readonly_attribute = 0x10;
struct DispositionInfoEx {
    DWORD Flags;
};

// Marks the entry itself (a final link is not followed) for removal. Without
// FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened, so a folder is never removed here.
bool remove_by_disposition(const std::wstring& path) {
    HANDLE handle =
        CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    DispositionInfoEx disposition{disposition_delete | disposition_posix_semantics |
                                  disposition_ignore_readonly_attribute};
    const BOOL marked = SetFileInformationByHandle(handle, file_disposition_info_ex, &disposition,
                                                   sizeof disposition);
    CloseHandle(handle);
    return marked != FALSE;
}

// Attributes of what the path names after following links: opening the entry resolves every
// link, and the handle's information describes the final target.
std::optional<DWORD> attributes_following_links(const std::wstring& path) {
    HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION information{};
        const BOOL read = GetFileInformationByHandle(handle, &information);
        CloseHandle(handle);
        if (read != FALSE) {
            return information.dwFileAttributes;
        }
        return std::nullopt;
    }
    // Some entries exist but refuse to be opened (a locked system file); their own attributes
    // are the answer as long as they are not links, whose target could not be reached.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return std::nullopt;
    }
    return attributes;
}

} // namespace

std::optional<std::filesystem::path> config_folder() {
    return known_folder(FOLDERID_RoamingAppData);
}

std::optional<std::filesystem::path> home_folder() {
    return known_folder(FOLDERID_Profile);
}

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

Result<void> remove_file(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    if (has_nul_unit(wide)) {
        return Error{error_text(ERROR_INVALID_NAME)};
    }
    if (DeleteFileW(wide.c_str()) != FALSE) {
        return {};
    }
    const DWORD first_error = GetLastError();
    if (first_error != ERROR_ACCESS_DENIED) {
        return Error{error_text(static_cast<int>(first_error))};
    }
    // Access denied also comes from the read-only attribute and from a file that is still open
    // with shared delete access; removal by disposition gets past both and nothing else.
    if (remove_by_disposition(wide)) {
        return {};
    }
    return Error{error_text(static_cast<int>(first_error))};
}

PathKind path_kind(const std::string& path) {
    if (path.empty() || has_nul_byte(path)) {
        return PathKind::Missing;
    }
    const std::optional<DWORD> attributes = attributes_following_links(to_wide(path));
    if (!attributes) {
        return PathKind::Missing;
    }
    return (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::Other;
}

std::string path_to_text(const std::filesystem::path& path) {
    return from_wide(path.native());
}

SystemPath system_path_from_text(std::string_view text) {
    return to_wide(text);
}

} // namespace vantory::platform
