// mingw's std::filesystem reads links with stat and has no read_symlink, so on Windows the system
// itself resolves the chain: opening the path follows every symbolic link and junction, and the
// handle knows the final path.

#include "platform/link_target.h"
#include "platform/verbatim_path.h"
#include "platform/windows_api.h"

#include <string>

namespace vantory::platform {

namespace fs = std::filesystem;

namespace {

// The path of the open file as the system names it ("\\?\C:\…"). Empty when it cannot say.
std::wstring final_path_of(HANDLE file) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length + 1); // too small: length then counts the terminating NUL
    }
}

bool is_link(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

} // namespace

fs::path link_target(const fs::path& path) {
    const std::wstring verbatim = verbatim_path(path.native());
    // Only a link is resolved: any other file keeps the name it was asked by.
    if (verbatim.empty() || !is_link(verbatim)) {
        return path;
    }
    // No access rights asked: enough to learn the path, and not stopped by sharing modes.
    const HANDLE file =
        CreateFileW(verbatim.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // A link to nothing: writing through it would fail the same way, so the link stays
        // what is written.
        return path;
    }
    const std::wstring final_path = final_path_of(file);
    CloseHandle(file);
    if (final_path.empty()) {
        return path;
    }
    return fs::path(final_path);
}

} // namespace vantory::platform
