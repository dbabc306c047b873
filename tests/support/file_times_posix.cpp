/*
 * Sets the time through the standard library, converting to the file clock because its epoch may
 * differ from the system clock's; failure throws filesystem_error.
 */
#include "support/file_times.h"

namespace vantory::testing {

void set_last_write_time(const std::filesystem::path& path,
                         std::chrono::sys_time<std::chrono::nanoseconds> time) {
    std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(time));
}

} // namespace vantory::testing
