#pragma once

#include <cstdint>

namespace vantory {

// The look of the status panel, the list panel and the striped rows; the values fit in a byte
// (see panel_appearance).
enum class PanelStyle : std::uint8_t { Framed = 0, StripeLight = 1, StripeDark = 2 };

} // namespace vantory
