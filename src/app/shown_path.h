#pragma once

#include <string>
#include <string_view>

namespace vantory {

// A path for display: characters of categories Cc, Cf, Zl and Zp and every bidi control, which
// could split or disguise a name ("\u202Eevil.txt" shows as "txt.live"), become escapes ("\t",
// "\n", "\r", "\u202E", or "\U" and eight hex digits beyond U+FFFF); everything else, invalid
// UTF-8 included, is kept. The state and the system path keep the real text.
std::string shown_path(std::string_view path);

} // namespace vantory
