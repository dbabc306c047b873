#include "ui/elided_label.h"

#include "ui/whole_text_tooltip.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>

namespace vantory::ui {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

QString ElidedLabel::shown_text() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

bool ElidedLabel::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QLabel::event(event);
    }
    const QString whole = note_.isEmpty() ? text() : text() + QLatin1Char('\n') + note_;
    show_whole_text_tooltip(whole, static_cast<QHelpEvent*>(event)->globalPos(), this);
    return true;
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    // Drawn as QLabel draws plain text, so the style sheet's colours still apply.
    QPainter painter(this);
    // Every alignment flag fits in the int that drawItemText takes.
    const auto flags =
        static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment()).toInt());
    style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), shown_text(),
                          foregroundRole());
}

} // namespace vantory::ui
