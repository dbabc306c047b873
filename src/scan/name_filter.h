#pragma once

#include <string_view>

namespace vantory {

// Whether a file belongs in the list under `filter`. Only filters of the shape "*.ext" select;
// every other text lets every file through. `path` is the file's full path in native bytes; only
// its last component counts. Extensions compare byte for byte with A-Z folded to a-z only.
bool matches_filter(std::string_view path, std::string_view filter);

} // namespace vantory
