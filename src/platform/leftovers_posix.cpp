/*
 * Reads the target's folder once and unlinks an entry only after its name, type and age have
 * passed in that order, so entries with other names cost no fstatat.
 */
#include "platform/leftovers.h"
#include "platform/temporary_name.h"

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantory::platform {

void remove_leftovers(const std::filesystem::path& target) {
    // A bare "a.txt" has no parent path, and opendir fails on an empty one, so "." stands in.
    const std::filesystem::path folder_path =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    DIR* folder = opendir(folder_path.c_str());
    if (folder == nullptr) {
        return;
    }
    const SystemPath target_name = target.filename().native();
    const auto now = std::chrono::system_clock::now();
    while (const dirent* entry = readdir(folder)) {
        if (!is_temporary_name(entry->d_name, target_name)) {
            continue;
        }
        struct stat status {};
        // Links are not followed, so one with a matching name is skipped.
        if (fstatat(dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode)) {
            continue;
        }
        if (now - std::chrono::system_clock::from_time_t(status.st_mtime) > leftover_age) {
            unlinkat(dirfd(folder), entry->d_name, 0);
        }
    }
    closedir(folder);
}

} // namespace vantory::platform
