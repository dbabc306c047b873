#include "platform/owned_handle_windows.h"
#include "platform/small_file.h"
#include "platform/verbatim_path.h"
#include "platform/windows_api.h"

#include <algorithm>

namespace vantory::platform {

namespace {

// Reads up to `count` bytes, fewer only at the end of the file; nothing on a read error. The
// buffer starts at `expected` bytes and grows only for a file that has grown since.
std::optional<std::string> read_up_to(HANDLE file, std::size_t count, std::size_t expected) {
    std::string bytes(std::min(count, expected), '\0');
    std::size_t filled = 0;
    while (filled < count) {
        if (filled == bytes.size()) {
            bytes.resize(std::min(count, 2 * bytes.size()));
        }
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, 1u << 30));
        DWORD got = 0;
        if (ReadFile(file, bytes.data() + filled, chunk, &got, nullptr) == FALSE) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace

std::optional<std::string> read_small_file(const std::filesystem::path& path,
                                           std::size_t most_bytes) {
    const std::wstring verbatim = verbatim_path(path.native());
    if (verbatim.empty()) {
        return std::nullopt;
    }
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open. Opening a pipe or a device
    // does not wait; reading one can, so only a file on a disk is read.
    const OwnedHandle file(CreateFileW(verbatim.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.is_open()) {
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    BY_HANDLE_FILE_INFORMATION information{};
    LARGE_INTEGER size{};
    if (GetFileType(file.get()) == FILE_TYPE_DISK &&
        GetFileInformationByHandle(file.get(), &information) != FALSE &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        GetFileSizeEx(file.get(), &size) != FALSE &&
        static_cast<std::uint64_t>(size.QuadPart) <= most_bytes) {
        // One byte more than allowed tells a file that grew past the limit since.
        bytes = read_up_to(file.get(), most_bytes + 1, static_cast<std::size_t>(size.QuadPart) + 1);
    }
    if (bytes && bytes->size() > most_bytes) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace vantory::platform
