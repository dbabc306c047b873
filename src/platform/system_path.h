#pragma once

#include <filesystem>
#include <string_view>

namespace vantory::platform {

// A path in the form the system names it by: the bytes on POSIX, the UTF-16 units on Windows.
// A name need not be valid text in that form (a stray byte, an unpaired surrogate), so the text
// the program shows for it is a repaired copy that may name no file at all, or another one. The
// file actions work on this form. It is the native string of std::filesystem::path rather than a
// path itself: comparisons are byte for byte, and storing one per list entry costs one string.
using SystemPath = std::filesystem::path::string_type;

// The system form of a path text as the user typed or picked it. On Windows an ill-formed part
// becomes U+FFFD, as it does when a folder is opened by that text, and the path is made absolute
// and verbatim (see verbatim_path.h): names below it are then taken exactly as they stand.
SystemPath system_path_from_text(std::string_view text);

} // namespace vantory::platform
