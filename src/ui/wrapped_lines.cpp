#include "ui/wrapped_lines.h"

#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace vantory::ui {

QStringList wrapped_lines(const QString& text, const QFont& font, int width) {
    QStringList lines;
    // QTextLayout lays out one paragraph; each line of the text is one.
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            lines.append(QString());
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1, width));
            lines.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace vantory::ui
