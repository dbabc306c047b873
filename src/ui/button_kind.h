#pragma once

#include <QPushButton>
#include <QString>

namespace vantory::ui {

// The three looks a button can take, drawn by the window's style sheet.
enum class ButtonKind { Primary, Secondary, Destructive };

// The gap between a button's edge and its label, and the label's pixel size.
struct ButtonMetrics {
    int padding = 10;
    int label_px = 16;
};

namespace button_metrics {
inline constexpr ButtonMetrics menu{20, 20};
inline constexpr ButtonMetrics regular{10, 16};
inline constexpr ButtonMetrics compact{5, 16};
inline constexpr ButtonMetrics row{5, 12};
} // namespace button_metrics

// Sets the kind and padding properties the style sheet matches on before the button is polished.
QPushButton* make_button(const QString& label, ButtonKind kind, ButtonMetrics metrics,
                         QWidget* parent = nullptr);

} // namespace vantory::ui
