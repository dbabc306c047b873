#pragma once

class QApplication;

namespace vantory::ui {

// The look that holds for the whole run: Fusion drawn from the dark palette, sans-serif text
// at 16 pixels. Applied once, before the window is built.
void configure_application(QApplication& app);

} // namespace vantory::ui
