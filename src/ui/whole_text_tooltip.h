#pragma once

#include <QPoint>
#include <QString>

class QWidget;

namespace vantory::ui {

// Shows `text` whole, exactly as it is, in a tooltip at `at` (global) for `owner`: for a label
// that shows its text shortened. An empty text hides the tooltip instead.
void show_whole_text_tooltip(const QString& text, const QPoint& at, QWidget* owner);

} // namespace vantory::ui
