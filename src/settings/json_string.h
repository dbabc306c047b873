#pragma once

#include <string>
#include <string_view>

namespace vantory {

// `text` as a JSON string literal, quotes included, in the settings file's exact escaping:
// \" and \\, the short escapes \b \t \n \f \r, \u00xx (lowercase hex) for the other control
// characters, and everything else (the solidus and all non-ASCII) as raw UTF-8. Ill-formed
// UTF-8, such as a Linux path's stray bytes, is written as U+FFFD so the file stays valid.
std::string json_string(std::string_view text);

} // namespace vantory
