#pragma once

#include <string>
#include <string_view>

namespace vantory {

// A path as the window shows it: in rows, tooltips, status texts and the names read to a screen
// reader. A name may hold characters that are not drawn but change what is drawn around them: a
// line break splits a row in two, and a right-to-left override turns "rtl \u202Eevil.txt" into
// "rtl txt.live". Each control character (general category Cc: U+0000 to U+001F and U+007F to
// U+009F) and each bidirectional formatting character (Unicode's Bidi_Control set, U+061C,
// U+200E, U+200F, U+202A to U+202E and U+2066 to U+2069) is shown as an escape instead: "\t",
// "\n" and "\r" for those three, "\u" and four upper-case hex digits for the others ("\u202E").
// Everything else, bytes that are not UTF-8 included, is kept as it is.
//
// For display only: the state, the order, the system path and the settings file keep the text.
std::string shown_path(std::string_view path);

} // namespace vantory
