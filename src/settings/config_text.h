#pragma once

#include "settings/app_config.h"

#include <optional>
#include <string>
#include <string_view>

namespace vantory {

// The exact six-line text of the settings file, with no line break after the closing brace.
std::string config_to_text(const AppConfig& config);

// Strict reading of a settings file's bytes. Nothing when the text is not a valid settings record.
std::optional<AppConfig> config_from_text(std::string_view text);

} // namespace vantory
