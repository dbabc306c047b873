/*
 * Sets the time through the Windows calls, on files and folders alike, and throws when the path
 * cannot be opened or the time cannot be set.
 */
#include "platform/owned_handle_windows.h"
#include "support/file_times.h"

#include <stdexcept>

namespace vantory::testing {

void set_last_write_time(const std::filesystem::path& path,
                         std::chrono::sys_time<std::chrono::nanoseconds> time) {
    // 100-nanosecond ticks since 1601-01-01, the floor of the given time.
    constexpr long long ticks_to_unix_epoch = 116'444'736'000'000'000LL;
    // Floor rounds towards the past on both sides of 1970: one nanosecond before the epoch becomes
    // tick -1, not 0.
    const long long ticks =
        std::chrono::floor<std::chrono::duration<long long, std::ratio<1, 10'000'000>>>(time)
            .time_since_epoch()
            .count() +
        ticks_to_unix_epoch;
    // FILETIME holds the tick count as two 32-bit halves, low half first.
    FILETIME written{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
    const platform::OwnedHandle file(CreateFileW(
        path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // The null arguments leave the creation and access times as they are.
    if (!file.is_open() || SetFileTime(file.get(), nullptr, nullptr, &written) == FALSE) {
        throw std::runtime_error("cannot set the time of " + path.string());
    }
}

} // namespace vantory::testing
