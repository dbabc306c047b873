#pragma once

#include "platform/system_path.h"

#include <chrono>

namespace vantory::platform {

// The name of a file a save writes beside `target_name` before it takes the target's place:
// ".<target name>.<16 random hexadecimal digits>.tmp". Random rather than made of the process
// id: instances in other PID namespaces (sandboxed packages) or on other machines sharing the
// folder (a network home folder, a redirected roaming folder) can have the same id.
SystemPath temporary_name(const SystemPath& target_name);

// The name the old file takes on its way out while the new one takes its place (Windows):
// ".<target name>.<16 random hexadecimal digits>.bak". Not a temporary name: the old file keeps
// its old write time under it, so a clean-up judging by age would take it for a leftover of
// long ago while the save may still need it to put the old file back.
SystemPath backup_name(const SystemPath& target_name);

// Whether `name` is a name temporary_name makes for `target_name`, or one of the earlier
// ".<target name>.<process id>.<counter>.tmp" (decimal numbers); nothing else, so that a file
// of the user's that only looks alike is never removed.
bool is_temporary_name(const SystemPath& name, const SystemPath& target_name);

// No save takes this long between making its temporary file and renaming it, so a temporary
// file last written longer ago than this was left by a save that ended, and may be removed.
// Whose it is cannot be told: another instance, on this machine or another, may be saving.
inline constexpr std::chrono::minutes leftover_age{10};

} // namespace vantory::platform
