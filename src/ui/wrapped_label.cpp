#include "ui/wrapped_label.h"

#include "ui/whole_text_tooltip.h"
#include "ui/wrapped_lines.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace vantory::ui {

namespace {

// How wide the label asks to be: its text on one line, but no wider than this many average
// characters, so one long status does not widen what the window asks for.
constexpr int preferred_width_in_characters = 80;

} // namespace

WrappedLabel::WrappedLabel(int most_lines, QWidget* parent)
    : QLabel(parent), most_lines_(std::max(1, most_lines)) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true); // tells the layouts that the height follows the width
}

QMargins WrappedLabel::margins() const {
    const int inner = margin();
    return contentsMargins() + QMargins(inner, inner, inner, inner);
}

QStringList WrappedLabel::lines_within(int width) const {
    return wrapped_lines_at_most(text(), font(), width - margins().left() - margins().right(),
                                 most_lines_);
}

bool WrappedLabel::shortened() const {
    const int room = width() - margins().left() - margins().right();
    return wrapped_lines_at_most(text(), font(), room, most_lines_ + 1).size() > most_lines_;
}

int WrappedLabel::height_of(qsizetype lines) const {
    const auto count = static_cast<int>(lines);
    return count * fontMetrics().lineSpacing() + margins().top() + margins().bottom();
}

int WrappedLabel::heightForWidth(int width) const {
    return height_of(lines_within(width).size());
}

QSize WrappedLabel::sizeHint() const {
    int widest = 0;
    for (const QString& line : text().split(QLatin1Char('\n'))) {
        widest = std::max(widest, fontMetrics().horizontalAdvance(line));
    }
    const int width =
        std::min(widest, preferred_width_in_characters * fontMetrics().averageCharWidth()) +
        margins().left() + margins().right();
    return {width, heightForWidth(width)};
}

QSize WrappedLabel::minimumSizeHint() const {
    // The text wraps anywhere, so one character's width will do, at one line's height.
    const int width = fontMetrics().maxWidth() + margins().left() + margins().right();
    return {width, height_of(1)};
}

bool WrappedLabel::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QLabel::event(event);
    }
    if (shortened()) {
        show_whole_text_tooltip(text(), static_cast<QHelpEvent*>(event)->globalPos(), this);
    } else {
        QToolTip::hideText();
    }
    return true;
}

void WrappedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The colour the window's style sheet gives the label's text.
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    const QRect area =
        contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    int baseline = area.top() + fontMetrics().ascent();
    for (const QString& line : lines_within(width())) {
        painter.drawText(area.left(), baseline, line);
        baseline += fontMetrics().lineSpacing();
    }
}

} // namespace vantory::ui
