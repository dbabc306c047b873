#pragma once

class QApplication;

namespace vantory::ui {

// Application-wide set-up, once before the window is built: Fusion with the dark palette, the
// window's font (window_font), the window icon, and no quitting when the last window closes.
void configure_application(QApplication& app);

} // namespace vantory::ui
