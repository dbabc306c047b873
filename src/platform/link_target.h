#pragma once

#include "platform/result.h"

#include <filesystem>

namespace vantory::platform {

// The file that writing to `path` would reach: the end of its chain of symbolic links (existing
// or not), or `path` itself when it is no link. Fails on Windows when the system cannot name an
// existing target, since replacing the link by a plain file would be wrong.
Result<std::filesystem::path> link_target(const std::filesystem::path& path);

} // namespace vantory::platform
