#pragma once

#include <QString>

namespace vantory::ui {

// The main window's style sheet for buttons, inputs, pick lists and panel texts, with shades
// derived from the theme; folder dialogs keep the plain dark palette.
QString window_style_sheet();

} // namespace vantory::ui
