#pragma once

#include "platform/result.h"

#include <filesystem>
#include <string_view>

namespace vantory::platform {

// Gives `target` exactly `content` and keeps what a plain write into the file would keep.
//
// Where it can, all or nothing: the bytes go to a fresh temporary file in the same folder, which
// takes the old file's permissions, owner and group, reaches the disk, and only then takes the
// target's name in one rename. A process ended at any moment leaves either the old file or the
// new one, never a mix. Where the file system allows it (Linux), the fresh file has no name
// until it is whole. A temporary file that an ended save left behind is removed by a later save
// once it is older than any save takes (see leftover_age), whichever process or machine made it.
//
// Where a rename would change what a plain write keeps, the file is written in place instead:
// when it has other hard links, when it is not a regular file, when no file may be made in its
// folder, when its owner cannot be given to a new file, or when the rename is refused although a
// write works (a bind-mounted file). A regular file is then never emptied first: its old text is
// read, room for the new text is reserved, the new text is written over the old and flushed, and
// the file is cut to the new length last. Any failure writes the old text back before it is
// reported, so the file holds its old text or the new one whole; one that cannot be read is not
// written at all. Only a crash half way can leave a mix.
//
// A file the user may not write, a link loop and the like fail as a plain write would, and
// leave everything as it was. Errors carry the system's text. A link at `target` stays a link:
// the file it names is the one written. Not safe against a second writer of the same target:
// callers serialise their writes.
Result<void> replace_file(const std::filesystem::path& target, std::string_view content);

} // namespace vantory::platform
