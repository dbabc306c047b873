#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace vantory::ui {

// The text broken into lines no wider than `width` pixels in `font`: between words where a
// line has a space to break at, anywhere inside a word where it has none, as a long path needs.
// A line break in the text always begins a new line. An empty text is one empty line.
QStringList wrapped_lines(const QString& text, const QFont& font, int width);

// The same lines, but at most `most` of them (at least one): when the text needs more, the last
// line holds all the rest, its line breaks as blanks, shortened in the middle with "…" so that a
// path still shows its end.
QStringList wrapped_lines_at_most(const QString& text, const QFont& font, int width,
                                  qsizetype most);

} // namespace vantory::ui
