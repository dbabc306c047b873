#pragma once

#include "platform/result.h"
#include "settings/app_config.h"

#include <filesystem>

namespace vantory {

// <roaming folder>/vantory/settings.json. Creates the vantory folder (with its parents) when it
// is absent. Fails with "Could not find config directory" or the system's error text.
Result<std::filesystem::path> config_file_path();

// The saved settings, or the whole default record on any problem. Never fails, never reports.
AppConfig load_config();

// Replaces the settings file atomically with the six-line text of `config`.
Result<void> save_config(const AppConfig& config);

} // namespace vantory
