#pragma once

#include <filesystem>

namespace vantory::platform {

// Removes the regular files beside `target` that have one of its temporary names and were last
// written longer ago than leftover_age: files left by saves that ended half way. Reports nothing.
void remove_leftovers(const std::filesystem::path& target);

} // namespace vantory::platform
