#pragma once

#include <QString>

namespace vantory::ui {

// The button kinds and the text inputs, with hover, pressed and focus shades derived from the
// base palette. Set once on the main window; folder dialogs keep the plain dark palette.
QString window_style_sheet();

} // namespace vantory::ui
