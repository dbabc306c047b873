#pragma once

#include <string>
#include <string_view>

namespace vantory {

// A path as the window shows it: in rows, tooltips, status texts and the names read to a screen
// reader. A name may hold characters that are not drawn but change what is drawn around them: a
// line break splits a row in two, a right-to-left override turns "rtl \u202Eevil.txt" into
// "rtl txt.live", and a zero-width space makes "same\u200B.txt" look like "same.txt". Each
// control character (general category Cc), format character (Cf: zero-width spaces and joiners,
// the byte order mark, the soft hyphen and every bidirectional control), line separator (Zl) and
// paragraph separator (Zp) is shown as an escape instead: "\t", "\n" and "\r" for those three,
// "\u" and four upper-case hex digits for the others ("\u202E"), "\U" and eight beyond U+FFFF
// ("\U000E0001"). Everything else, the backslash and bytes that are not UTF-8 included, is kept
// as it is.
//
// For display only: the state, the order, the system path and the settings file keep the text.
std::string shown_path(std::string_view path);

} // namespace vantory
