#pragma once

#include "platform/result.h"

#include <filesystem>

namespace vantory::platform {

// The file that writing to `path` would reach: when `path` is a symbolic link (or a chain of
// them), the entry the last link names, whether or not it exists yet; otherwise `path` itself.
// A chain that is unreadable or longer than the system would follow stops where it is.
// Fails when `path` is a link to an existing file that the system cannot name in a form its file
// calls accept (Windows): the link's own path would then be replaced by a plain file.
Result<std::filesystem::path> link_target(const std::filesystem::path& path);

} // namespace vantory::platform
