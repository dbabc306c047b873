#include "ui/panel_container.h"

#include <QPainter>
#include <QPainterPath>

namespace vantory::ui {

PanelContainer::PanelContainer(PanelStyle style, QWidget* parent)
    : QWidget(parent), style_(style), appearance_(panel_appearance(style)) {
    // The window's style sheet colours the texts inside by this property.
    setProperty("panelStyle", static_cast<int>(style));
    // Everything the panel covers is painted here, so Qt can skip what lies beneath.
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
