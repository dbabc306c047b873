#pragma once

#include "platform/result.h"

#include <filesystem>
#include <string_view>

namespace vantory::platform {

// Gives `target` exactly `content`, all or nothing: the bytes go to a fresh temporary file in
// the same folder, reach the disk, and only then take the target's name in one rename. A
// process ended at any moment leaves either the old file or the new one, never a mix. On
// failure the temporary file is removed and the target is untouched. Errors carry the system's
// text. Not safe against a second writer of the same target: callers serialise their writes.
// A link at `target` stays a link: the file it names is the one replaced, as a plain write
// through the link would have changed that file.
Result<void> replace_file(const std::filesystem::path& target, std::string_view content);

} // namespace vantory::platform
