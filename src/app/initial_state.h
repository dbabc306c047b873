#pragma once

#include "app/app_state.h"

#include <string_view>

namespace vantory {

// The first state: settings loaded, scan folder chosen, on the main menu. Starts no work.
App initial_state();

inline constexpr std::string_view window_title = "Vantory";

} // namespace vantory
