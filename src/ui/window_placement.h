#pragma once

#include <QRect>
#include <QSize>

namespace vantory::ui {

// The size the window opens at wherever the screen has room for it.
inline constexpr QSize preferred_window_size{1024, 768};

// Where the window opens in a screen's available area: centred, at the preferred size bounded by
// the area.
QRect opening_geometry(const QRect& available);

// `frame` (a window's outer rectangle) moved the least distance that puts it inside `available`;
// one larger than the area keeps its top left corner in the area's.
QRect kept_within(const QRect& frame, const QRect& available);

} // namespace vantory::ui
