#pragma once

#include "platform/result.h"

#include <filesystem>
#include <string_view>

namespace vantory::platform {

// Replaces the content of `target` (the file a link there leads to) with `content`. The bytes
// go to a temporary file in the same folder, which is flushed and renamed over the target in one
// step, so a crash leaves the old file or the new one and a reader always finds one of them.
// The new file keeps the old one's permission bits, owner and group on POSIX, but not its ACLs,
// extended attributes or inode. On Windows it is given the old one's attributes, creation time
// and access rules first; where that or the one-step rename is refused, ReplaceFileW, which keeps
// them itself, moves it in place.
// Where a rename would lose more (other hard links, not a regular file, no file may be created in
// the folder, the owner cannot be kept, the rename is refused) or the volume has no room for a
// new file, the file is written in place, and its old text is put back when that write fails.
// Callers serialise writes to one target.
Result<void> replace_file(const std::filesystem::path& target, std::string_view content);

} // namespace vantory::platform
