/*
 * Breaks text into display lines by laying it out with QTextLayout. Both public functions get
 * spans of start and length from one helper, then cut those out of the original text. The bounded
 * one asks for one span too many to detect overflow, and then elides everything from its last line
 * on.
 */
#include "ui/wrapped_lines.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <vector>

namespace vantory::ui {

namespace {

struct LineSpan {
    qsizetype start = 0; // in the whole text
    qsizetype length = 0;
};

// Each line's start and length, stopping at `most` lines, since the status is laid out on every
// paint.
std::vector<LineSpan> line_spans(const QString& text, const QFont& font, int width,
                                 qsizetype most) {
    std::vector<LineSpan> spans;
    qsizetype paragraph_start = 0;
    // QTextLayout lays out one paragraph; each line of the text is one.
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (std::ssize(spans) >= most) {
            break;
        }
        if (paragraph.isEmpty()) {
            spans.push_back({paragraph_start, 0});
        } else {
            QTextLayout layout(paragraph, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid() && std::ssize(spans) < most;
                 line = layout.createLine()) {
                // The width is set before the length is read, because setting it is what fills the
                // line with text.
                line.setLineWidth(std::max(1, width));
                spans.push_back({paragraph_start + line.textStart(), line.textLength()});
            }
            layout.endLayout();
        }
        // The extra 1 is the line break that split removed: in "ab\ncd" the second paragraph
        // starts at 2 + 1 = 3.
        paragraph_start += paragraph.size() + 1;
    }
    return spans;
}

QStringList texts_of(const QString& text, const std::vector<LineSpan>& spans) {
    QStringList lines;
    for (const LineSpan& span : spans) {
        lines.append(text.mid(span.start, span.length));
    }
    return lines;
}

} // namespace

QStringList wrapped_lines(const QString& text, const QFont& font, int width) {
    // A line holds at least one character or is an empty paragraph, so size + 1 is never too few:
    // "\n\n" gives three lines.
    return texts_of(text, line_spans(text, font, width, text.size() + 1));
}

QStringList wrapped_lines_at_most(const QString& text, const QFont& font, int width,
                                  qsizetype most) {
    most = std::max<qsizetype>(1, most);
    // One line more than shown tells whether anything is left over.
    std::vector<LineSpan> spans = line_spans(text, font, width, most + 1);
    if (std::ssize(spans) <= most) {
        return texts_of(text, spans);
    }
    // With most = 3 and four spans, two lines stay as they are and the third is rebuilt from the
    // third span's start to the end of the text.
    const qsizetype rest_start = spans[static_cast<std::size_t>(most - 1)].start;
    spans.resize(static_cast<std::size_t>(most - 1));
    QStringList lines = texts_of(text, spans);
    QString rest = text.mid(rest_start);
    rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
    lines.append(QFontMetrics(font).elidedText(rest, Qt::ElideMiddle, std::max(1, width)));
    return lines;
}

} // namespace vantory::ui
