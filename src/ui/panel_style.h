#pragma once

#include "ui/theme.h"

#include <cstddef>
#include <cstdint>

namespace vantory::ui {

// The container look of the program's own: the status panel, the list panel and the striped rows.
enum class PanelStyle : std::uint8_t { Framed = 0, StripeLight = 1, StripeDark = 2 };

struct PanelAppearance {
    Rgb text;
    Rgb background;
    Rgb border_colour;
    int border_width = 0;
    int corner_radius = 0;
    bool shadow = false;

    friend bool operator==(const PanelAppearance&, const PanelAppearance&) = default;
};

// The style stored in one byte: 0 is Framed, 1 StripeLight, anything else StripeDark.
PanelAppearance panel_appearance(std::uint8_t style_value);

inline PanelAppearance panel_appearance(PanelStyle style) {
    return panel_appearance(static_cast<std::uint8_t>(style));
}

// Rows alternate starting with the darker stripe, so a lone row is dark.
inline PanelStyle stripe_for_row(std::size_t index) {
    return index % 2 == 0 ? PanelStyle::StripeDark : PanelStyle::StripeLight;
}

} // namespace vantory::ui
