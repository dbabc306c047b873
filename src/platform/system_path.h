#pragma once

#include <filesystem>
#include <string_view>

namespace vantory::platform {

// A path in the system's native encoding (bytes on POSIX, UTF-16 on Windows), which file actions
// use because a name that is not valid UTF-8 or UTF-16 has no exact UTF-8 form. A plain string,
// so comparisons are exact and each list entry stores one string.
using SystemPath = std::filesystem::path::string_type;

// The system form of a UTF-8 path the user typed or picked. On Windows it is made absolute and
// verbatim (see verbatim_path.h), and ill-formed UTF-8 becomes U+FFFD.
SystemPath system_path_from_text(std::string_view text);

} // namespace vantory::platform
