#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace vantory::ui {

// An opaque 8-bit sRGB colour.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The dark theme's base colours; the palette and the style sheet derive their shades from these.
namespace theme {
inline constexpr Rgb background{32, 34, 37};
inline constexpr Rgb text{230, 230, 230}; // 0.9 of full intensity
inline constexpr Rgb primary{94, 124, 226};
inline constexpr Rgb success{18, 102, 79};
inline constexpr Rgb danger{195, 66, 63};
inline constexpr Rgb white{255, 255, 255};
} // namespace theme

QColor to_qcolor(Rgb colour);

// `amount` of the way from `from` to `to`, 0 giving `from` and 1 giving `to`.
QColor mix(Rgb from, Rgb to, double amount);

// Fusion's colour roles filled from the base palette, so inputs, pick lists and scroll bars
// follow the dark theme too.
QPalette dark_palette();

} // namespace vantory::ui
