#pragma once

#include <cstdint>

namespace vantory {

// The container look of the program's own: the status panel, the list panel and the striped rows.
// The values are the byte a panel's look is stored in.
enum class PanelStyle : std::uint8_t { Framed = 0, StripeLight = 1, StripeDark = 2 };

} // namespace vantory
