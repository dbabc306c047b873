#pragma once

// Windows only.

#include "platform/windows_api.h"

#include <optional>
#include <string>
#include <utility>

namespace vantory::platform {

// Owns a handle from CreateFileW (INVALID_HANDLE_VALUE for none) and closes it when it goes.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    ~OwnedHandle() { close(); }
    OwnedHandle(OwnedHandle&& other) noexcept
        : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    OwnedHandle& operator=(OwnedHandle&&) = delete;
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    HANDLE get() const { return handle_; }
    bool is_open() const { return handle_ != INVALID_HANDLE_VALUE; }
    void close() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
        }
    }

private:
    HANDLE handle_;
};

// Opens what `path` leads to after every link and junction, a folder too, with no access rights:
// enough to read its information and final path, and not stopped by sharing modes.
OwnedHandle open_following_links(const std::wstring& path);

// The information of what `path` leads to after every link and junction; nothing when it cannot
// be opened or read.
std::optional<BY_HANDLE_FILE_INFORMATION> information_following_links(const std::wstring& path);

} // namespace vantory::platform
