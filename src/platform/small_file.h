#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace vantory::platform {

// The content of the regular file at `path` (links followed) when it holds at most `most_bytes`
// bytes; nothing otherwise. FIFOs and devices are never opened for reading, since that can block.
std::optional<std::string> read_small_file(const std::filesystem::path& path,
                                           std::size_t most_bytes);

} // namespace vantory::platform
