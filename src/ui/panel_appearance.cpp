/*
 * Turns a style byte into fixed colours and border sizes; the header's enum overload casts and
 * lands here too.
 */
#include "ui/panel_appearance.h"

namespace vantory::ui {

PanelAppearance panel_appearance(std::uint8_t style_value) {
    // Compared as bytes, so 7, which names no style, matches neither test and reaches the last
    // return.
    if (style_value == static_cast<std::uint8_t>(PanelStyle::Framed)) {
        return {.text = theme::white,
                .background = {10, 40, 70},
                .border_colour = {0, 100, 150},
                .border_width = 1,
                .corner_radius = 5};
    }
    if (style_value == static_cast<std::uint8_t>(PanelStyle::StripeLight)) {
        return {.text = theme::white,
                .background = {45, 45, 45},
                .border_colour = {},
                .border_width = 0,
                .corner_radius = 0};
    }
    return {.text = theme::white,
            .background = {30, 30, 30},
            .border_colour = {},
            .border_width = 0,
            .corner_radius = 0};
}

} // namespace vantory::ui
