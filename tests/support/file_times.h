#pragma once

#include <chrono>
#include <filesystem>

namespace vantory::testing {

// Sets the last-write time of a file or folder. mingw's std::filesystem::last_write_time cannot
// open folders, so Windows has a file of its own.
void set_last_write_time(const std::filesystem::path& path,
                         std::chrono::sys_time<std::chrono::nanoseconds> time);

} // namespace vantory::testing
