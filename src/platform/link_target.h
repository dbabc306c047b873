#pragma once

#include <filesystem>

namespace vantory::platform {

// The file that writing to `path` would reach: when `path` is a symbolic link (or a chain of
// them), the entry the last link names, whether or not it exists yet; otherwise `path` itself.
// A chain that is unreadable or longer than the system would follow stops where it is.
std::filesystem::path link_target(const std::filesystem::path& path);

} // namespace vantory::platform
