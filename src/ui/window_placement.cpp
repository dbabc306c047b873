/*
 * Computes window rectangles purely from the rectangles passed in.
 */
#include "ui/window_placement.h"

namespace vantory::ui {

QRect opening_geometry(const QRect& available) {
    const QSize size = preferred_window_size.boundedTo(available.size());
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(available.center());
    return placed;
}

QRect kept_within(const QRect& frame, const QRect& available) {
    QRect kept = frame;
    if (kept.right() > available.right()) {
        kept.moveRight(available.right());
    }
    if (kept.bottom() > available.bottom()) {
        kept.moveBottom(available.bottom());
    }
    // Left and top come last so that they win for an oversized frame: 1200 wide at 0 in an area
    // 1000 wide, it moves to -200, then back to 0.
    if (kept.left() < available.left()) {
        kept.moveLeft(available.left());
    }
    if (kept.top() < available.top()) {
        kept.moveTop(available.top());
    }
    return kept;
}

} // namespace vantory::ui
