/*
 * Opens a path only to query what it leads to; the handle is held by an OwnedHandle, so the query
 * closes it on either return.
 */
#include "platform/owned_handle_windows.h"

namespace vantory::platform {

OwnedHandle open_following_links(const std::wstring& path) {
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS, and follows links because
    // FILE_FLAG_OPEN_REPARSE_POINT is absent.
    return OwnedHandle(CreateFileW(path.c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

std::optional<BY_HANDLE_FILE_INFORMATION> information_following_links(const std::wstring& path) {
    const OwnedHandle file = open_following_links(path);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.is_open() || GetFileInformationByHandle(file.get(), &information) == FALSE) {
        return std::nullopt;
    }
    return information;
}

} // namespace vantory::platform
