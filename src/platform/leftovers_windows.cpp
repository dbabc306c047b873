/*
 * Lets the system list the entries that match a wildcard, then deletes those that are no folders,
 * pass the exact name check and are old enough.
 */
#include "platform/leftovers.h"
#include "platform/temporary_name.h"
#include "platform/windows_api.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace vantory::platform {

namespace {

namespace fs = std::filesystem;

// How long ago `time` was, by the system clock.
std::chrono::nanoseconds age_of(const FILETIME& time) {
    FILETIME now_time{};
    GetSystemTimeAsFileTime(&now_time);
    const auto ticks = [](const FILETIME& t) {
        // The halves join into one 64-bit count: high 1 and low 5 give 4294967301.
        return (static_cast<std::int64_t>(t.dwHighDateTime) << 32) |
               static_cast<std::int64_t>(t.dwLowDateTime);
    };
    return std::chrono::nanoseconds((ticks(now_time) - ticks(time)) * 100); // 100 ns ticks
}

} // namespace

void remove_leftovers(const fs::path& target) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(L".");
    const std::wstring target_name = target.filename().native();
    // For "a.txt" this ends in ".a.txt.*.tmp". It only narrows the listing; is_temporary_name
    // decides.
    const fs::path pattern = folder / (L"." + target_name + L".*.tmp");
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    // FindFirstFileExW has already filled `found` with the first match, so the body must run
    // before FindNextFileW overwrites it.
    do {
        const bool is_folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!is_folder && is_temporary_name(found.cFileName, target_name) &&
            age_of(found.ftLastWriteTime) > leftover_age) {
            DeleteFileW((folder / found.cFileName).c_str());
        }
    } while (FindNextFileW(search, &found) != FALSE);
    FindClose(search);
}

} // namespace vantory::platform
