#pragma once

#include "platform/result.h"
#include "settings/app_config.h"

#include <cstddef>
#include <filesystem>

namespace vantory {

// Creates <roaming folder>/vantory (with its parents) when it is absent and gives the path of
// settings.json in it. Fails with "Could not find config directory" or the system's error text.
Result<std::filesystem::path> config_file_path_creating_folder();

// The largest settings file that is read or written, so a huge file cannot stall the start.
inline constexpr std::size_t largest_settings_file = std::size_t{1024} * 1024;

// The saved settings, or the defaults when the file is missing, invalid, not a regular file or
// larger than largest_settings_file. Never fails.
AppConfig load_config();

// Replaces the settings file with the text of `config` (see replace_file); a text larger than
// largest_settings_file is refused. One save at a time: the task runner's save queue sees to it.
Result<void> save_config(const AppConfig& config);

} // namespace vantory
