#include "ui/elided_label.h"

#include "ui/wrapped_lines.h"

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
// text is escaped. Its spaces stay as they are; where one line would not fit on the screen it
// is broken into lines that do, between words or, in a long path, anywhere.
QString ElidedLabel::whole_text_tooltip(const QPoint& at) const {
    const QScreen* shown_on = QGuiApplication::screenAt(at);
    if (shown_on == nullptr) {
        shown_on = screen();
    }
    // The tooltip's own frame and margins take a little of the screen's width.
    const int room = shown_on->availableGeometry().width() - 20;
    QStringList lines = wrapped_lines(text(), QToolTip::font(), room);
    for (QString& line : lines) {
        line = line.toHtmlEscaped();
    }
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(lines.join("<br>"));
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
