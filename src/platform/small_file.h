#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace vantory::platform {

// The whole content of the regular file at `path` (links followed) when it holds at most
// `most_bytes` bytes. Nothing for anything else, without waiting on it: a missing or unreadable
// file, a folder, a FIFO or a device (reading one can wait for ever), a larger file (reading it
// all can take as long as the disk needs).
std::optional<std::string> read_small_file(const std::filesystem::path& path,
                                           std::size_t most_bytes);

} // namespace vantory::platform
