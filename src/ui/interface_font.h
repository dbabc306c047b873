#pragma once

#include <QFont>
#include <QStringList>

namespace vantory::ui {

// The family the program's own symbol face (the glyphs of 📂, ▶ and ⏹) carries, on Windows.
inline constexpr char symbol_family[] = "Vantory Symbols";

// The sans-serif faces the window asks for, in order, among `installed`: Segoe UI, then the
// other sans-serif faces Windows and Linux systems have. Empty when none is installed.
QStringList sans_serif_families(const QStringList& installed);

// The window's font at 16 px, built on `system` (the system's interface font). On Windows it names
// its faces outright: the sans-serif faces, so no system draws the window in a serif face, then
// the program's symbol face, so the three symbols never come from whatever emoji face the
// system's font fallback picks (a colour-bitmap one there wrecks the layout of every label that
// holds one).
QFont window_font(const QFont& system);

} // namespace vantory::ui
