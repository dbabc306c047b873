#pragma once

#include "app/panel_style.h"
#include "ui/theme.h"

#include <cstdint>

namespace vantory::ui {

// How a panel of one style is drawn.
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

} // namespace vantory::ui
