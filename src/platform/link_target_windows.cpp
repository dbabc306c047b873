// mingw's std::filesystem has no read_symlink, so the chain is resolved by opening the path and
// asking the handle for its final path.

#include "platform/link_target_windows.h"

#include "platform/link_target.h"
#include "platform/owned_handle_windows.h"
#include "platform/platform.h"
#include "platform/reparse_point.h"
#include "platform/verbatim_path.h"

#include <optional>
#include <string>

namespace vantory::platform {

namespace fs = std::filesystem;

namespace {

BOOL find_entry_attributes(const wchar_t* path, DWORD* attributes, DWORD* reparse_tag) {
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        FindFirstFileExW(path, FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return FALSE;
    }
    FindClose(search);
    *attributes = found.dwFileAttributes;
    *reparse_tag = found.dwReserved0;
    return TRUE;
}

// A symbolic link or junction; other reparse points are files (see reparse_handling).
bool is_link(const std::wstring& path) {
    DWORD attributes = 0;
    DWORD tag = 0;
    return link_calls().entry_attributes(path.c_str(), &attributes, &tag) != FALSE &&
           reparse_handling(attributes, tag) == ReparseHandling::FollowLink;
}

// What the system calls one file: its volume and its number there.
struct FileIdentity {
    DWORD volume = 0;
    DWORD index_high = 0;
    DWORD index_low = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identity_in(const BY_HANDLE_FILE_INFORMATION& information) {
    return {information.dwVolumeSerialNumber, information.nFileIndexHigh,
            information.nFileIndexLow};
}

std::optional<FileIdentity> identity_of(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(file, &information) == FALSE) {
        return std::nullopt;
    }
    return identity_in(information);
}

// Whether `path` leads to the file `expected` is.
bool names_file(const std::wstring& path, const FileIdentity& expected) {
    const std::optional<BY_HANDLE_FILE_INFORMATION> information = information_following_links(path);
    return information && identity_in(*information) == expected;
}

// The path of the open file in the form `volume_form` asks for; the system's error code when it
// cannot say.
struct FinalPath {
    std::wstring path;
    DWORD error = 0;
};

FinalPath final_path_of(HANDLE file, DWORD volume_form) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = link_calls().final_path(
            file, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED | volume_form);
        if (length == 0) {
            const DWORD error = GetLastError();
            return {{}, error != 0 ? error : static_cast<DWORD>(ERROR_PATH_NOT_FOUND)};
        }
        if (length < path.size()) {
            path.resize(length);
            return {path, 0};
        }
        path.resize(length + 1); // too small: length then counts the terminating NUL
    }
}

// A path of the open file, tried as drive letter, volume GUID, then NT device path; a form is
// taken only when it opens the same file.
Result<fs::path> name_of(HANDLE file) {
    const std::optional<FileIdentity> identity = identity_of(file);
    if (!identity) {
        return Error{error_text(static_cast<int>(GetLastError()))};
    }
    struct Form {
        DWORD flag;
        const wchar_t* prefix;
    };
    constexpr Form forms[] = {
        {VOLUME_NAME_DOS, L""}, {VOLUME_NAME_GUID, L""}, {VOLUME_NAME_NT, LR"(\\?\GLOBALROOT)"}};
    DWORD first_error = 0;
    for (const Form& form : forms) {
        const FinalPath found = final_path_of(file, form.flag);
        const std::wstring path = form.prefix + found.path;
        if (found.error == 0 && names_file(path, *identity)) {
            return fs::path(path);
        }
        if (first_error == 0) {
            first_error = found.error != 0 ? found.error : static_cast<DWORD>(ERROR_PATH_NOT_FOUND);
        }
    }
    return Error{"Could not find the file the symbolic link leads to: " +
                 error_text(static_cast<int>(first_error))};
}

} // namespace

LinkCalls& link_calls() {
    static LinkCalls calls{find_entry_attributes, GetFinalPathNameByHandleW};
    return calls;
}

Result<fs::path> link_target(const fs::path& path) {
    const std::wstring verbatim = verbatim_path(path.native());
    // Only a link is resolved: any other file keeps the name it was asked by.
    if (verbatim.empty() || !is_link(verbatim)) {
        return path;
    }
    const OwnedHandle file = open_following_links(verbatim);
    if (!file.is_open()) {
        // A dangling link: the save then fails without replacing it.
        return path;
    }
    return name_of(file.get());
}

} // namespace vantory::platform
