#include "ui/panel_container.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace vantory::ui {

PanelContainer::PanelContainer(PanelStyle style, QWidget* parent)
    : QWidget(parent), style_(style), appearance_(panel_appearance(style)) {
    take_style();
}

void PanelContainer::set_panel_style(PanelStyle style) {
    if (style == style_) {
        return;
    }
    style_ = style;
    appearance_ = panel_appearance(style);
    take_style();
    // The style sheet reads the property only on polish, so the children are polished again.
    for (QWidget* widget : findChildren<QWidget*>()) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
    update();
}

void PanelContainer::take_style() {
    // The window's style sheet colours the texts inside by this property.
    setProperty("panelStyle", static_cast<int>(style_));
    // A square panel paints its whole rectangle, so Qt need not paint what lies beneath.
    setAttribute(Qt::WA_OpaquePaintEvent, appearance_.corner_radius == 0);
}

void PanelContainer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor background = to_qcolor(appearance_.background);
    if (appearance_.corner_radius == 0 && appearance_.border_width == 0) {
        painter.fillRect(rect(), background);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = appearance_.border_width / 2.0;
    const QRectF outline = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPen pen(to_qcolor(appearance_.border_colour));
    pen.setWidthF(appearance_.border_width);
    painter.setPen(appearance_.border_width > 0 ? pen : QPen(Qt::NoPen));
    painter.setBrush(background);
    painter.drawRoundedRect(outline, appearance_.corner_radius, appearance_.corner_radius);
}

} // namespace vantory::ui
