#pragma once

#include "platform/result.h"
#include "settings/app_config.h"

#include <cstddef>
#include <filesystem>

namespace vantory {

// Creates <roaming folder>/vantory (with its parents) when it is absent and gives the path of
// settings.json in it. Fails with "Could not find config directory" or the system's error text.
Result<std::filesystem::path> config_file_path_creating_folder();

// The largest settings file that is read or written. Reading a larger file whole would hold the
// start for as long as the disk needs; no everyday settings text comes near it.
inline constexpr std::size_t largest_settings_file = 1024 * 1024;

// The saved settings, or the whole default record on any problem: also when the file is not a
// regular file (a folder, a FIFO, which would hold the start for good) or is larger than
// largest_settings_file. Never fails, never reports.
AppConfig load_config();

// Replaces the settings file atomically with the six-line text of `config`. A text larger than
// largest_settings_file is refused and the file left as it was.
Result<void> save_config(const AppConfig& config);

} // namespace vantory
