#include "ui/elided_label.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolTip>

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
    const QPoint at = static_cast<QHelpEvent*>(event)->globalPos();
    if (text().isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(at, whole_text_tooltip(at), this);
    }
    return true;
}

// Qt shows a tooltip that looks like markup as rich text, and a name may hold anything, so the
// text is escaped. Its spaces and line breaks stay as they are; it is wrapped only where one
// line would not fit on the screen.
QString ElidedLabel::whole_text_tooltip(const QPoint& at) const {
    const QScreen* shown_on = QGuiApplication::screenAt(at);
    if (shown_on == nullptr) {
        shown_on = screen();
    }
    const int room = shown_on->availableGeometry().width() - 20;
    const bool fits = QFontMetrics(QToolTip::font()).horizontalAdvance(text()) < room;
    return QStringLiteral("<p style=\"white-space:%1\">%2</p>")
        .arg(fits ? QStringLiteral("pre") : QStringLiteral("pre-wrap"), text().toHtmlEscaped());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    // Drawn as QLabel draws a plain text, so the colours of the style sheet still apply.
    QPainter painter(this);
    // drawItemText takes the alignment as a plain int; every flag fits in its range.
    const auto flags =
        static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment()).toInt());
    style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), shown_text(),
                          foregroundRole());
}

} // namespace vantory::ui
