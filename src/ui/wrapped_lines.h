#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace vantory::ui {

// The text broken into lines no wider than `width` pixels in `font`: between words where a
// line has a space to break at, anywhere inside a word where it has none, as a long path needs.
// A line break in the text always begins a new line. An empty text is one empty line.
QStringList wrapped_lines(const QString& text, const QFont& font, int width);

} // namespace vantory::ui
