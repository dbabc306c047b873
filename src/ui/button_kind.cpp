#include "ui/button_kind.h"

#include "ui/widget_text.h"

namespace vantory::ui {

namespace {

const char* kind_name(ButtonKind kind) {
    switch (kind) {
    case ButtonKind::Primary:
        return "primary";
    case ButtonKind::Secondary:
        return "secondary";
    case ButtonKind::Destructive:
        return "destructive";
    }
    return "secondary";
}

} // namespace

QPushButton* make_button(const QString& label, ButtonKind kind, ButtonMetrics metrics,
                         QWidget* parent) {
    // A lone '&' would mark a keyboard shortcut and vanish from the label.
    auto* button =
        new QPushButton(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")), parent);
    button->setProperty("kind", kind_name(kind));
    button->setProperty("padding", QString::number(metrics.padding));
    set_pixel_size(button, metrics.label_px);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace vantory::ui
