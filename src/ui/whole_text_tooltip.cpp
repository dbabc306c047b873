#include "ui/whole_text_tooltip.h"

#include "ui/wrapped_lines.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QToolTip>
#include <QWidget>

namespace vantory::ui {

namespace {

// Qt shows a tooltip that looks like markup as rich text, so the text is escaped, with its spaces
// kept and its lines wrapped to the screen's width.
QString tooltip_markup(const QString& text, const QPoint& at, const QWidget& owner) {
    const QScreen* shown_on = QGuiApplication::screenAt(at);
    if (shown_on == nullptr) {
        shown_on = owner.screen();
    }
    // The tooltip's own frame and margins take a little of the screen's width.
    const int room = shown_on->availableGeometry().width() - 20;
    QStringList lines = wrapped_lines(text, QToolTip::font(), room);
    for (QString& line : lines) {
        line = line.toHtmlEscaped();
    }
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(lines.join("<br>"));
}

} // namespace

void show_whole_text_tooltip(const QString& text, const QPoint& at, QWidget* owner) {
    if (text.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(at, tooltip_markup(text, at, *owner), owner);
    }
}

} // namespace vantory::ui
