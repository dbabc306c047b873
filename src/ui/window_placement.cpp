/*
 * Caps 1024x768 to the available area per side: 1280x720 gives 1024x720, centred.
 */
#include "ui/window_placement.h"

namespace vantory::ui {

QRect opening_geometry(const QRect& available) {
    const QSize size = preferred_window_size.boundedTo(available.size());
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(available.center());
    return placed;
}

} // namespace vantory::ui
