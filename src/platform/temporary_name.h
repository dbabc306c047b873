#pragma once

#include "platform/system_path.h"

#include <chrono>

namespace vantory::platform {

// The name of the temporary file a save writes beside `target_name`:
// ".<target name>.<16 random hexadecimal digits>.tmp". Random, since processes in other PID
// namespaces or on other machines sharing the folder can have the same process id.
SystemPath temporary_name(const SystemPath& target_name);

// The name of the backup ReplaceFileW moves the old file to (Windows):
// ".<target name>.<16 random hexadecimal digits>.bak". Not a temporary name, so the clean-up,
// which judges by write time, never removes an old file the save may still need.
SystemPath backup_name(const SystemPath& target_name);

// Whether `name` is a temporary name for `target_name`, in this form or the earlier
// ".<target name>.<process id>.<counter>.tmp"; a user's file that only looks alike is not.
bool is_temporary_name(const SystemPath& name, const SystemPath& target_name);

// A temporary file last written longer ago than this is taken for the leftover of an ended save
// and removed. A save stalled for longer loses its file, and then fails with the target intact.
inline constexpr std::chrono::minutes leftover_age{10};

} // namespace vantory::platform
