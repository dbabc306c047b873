/*
 * Turns the base colours of the theme into the Qt colours and palette the widgets draw with.
 * dark_palette() takes its shades from mix(), which moves the background towards black for sunken
 * areas and towards the text colour for raised or muted ones, so a change to a base colour carries
 * through to them.
 */
#include "ui/theme.h"

#include <cmath>

namespace vantory::ui {

QColor to_qcolor(Rgb colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

QColor mix(Rgb from, Rgb to, double amount) {
    auto channel = [amount](std::uint8_t a, std::uint8_t b) {
        // Widened to double, so a darker target gives a negative step instead of wrapping.
        // Background red 32 towards text red 230 at 0.2 is 71.6, rounded to 72. Amounts outside 0
        // to 1 can leave the 0 to 255 that QColor accepts.
        return static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * amount));
    };
    return QColor(channel(from.red, to.red), channel(from.green, to.green),
                  channel(from.blue, to.blue));
}

QPalette dark_palette() {
    const QColor window = to_qcolor(theme::background);
    const QColor text = to_qcolor(theme::text);
    const QColor input = mix(theme::background, Rgb{0, 0, 0}, 0.25);
    const QColor raised = mix(theme::background, theme::text, 0.2);
    const QColor muted = mix(theme::background, theme::text, 0.55);

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, input);
    palette.setColor(QPalette::AlternateBase, raised);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::Button, raised);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, to_qcolor(theme::white));
    palette.setColor(QPalette::Highlight, to_qcolor(theme::primary));
    palette.setColor(QPalette::HighlightedText, to_qcolor(theme::white));
    palette.setColor(QPalette::Link, to_qcolor(theme::primary));
    palette.setColor(QPalette::ToolTipBase, raised);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Light, mix(theme::background, theme::text, 0.3));
    palette.setColor(QPalette::Midlight, mix(theme::background, theme::text, 0.15));
    palette.setColor(QPalette::Mid, mix(theme::background, Rgb{0, 0, 0}, 0.3));
    palette.setColor(QPalette::Dark, mix(theme::background, Rgb{0, 0, 0}, 0.5));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0));
    // Must follow the calls above: setColor without a group fills every group, Disabled included,
    // and would overwrite these.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, muted);
    }
    return palette;
}

} // namespace vantory::ui
