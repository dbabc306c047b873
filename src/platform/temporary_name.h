#pragma once

#include "platform/system_path.h"

#include <cstdint>
#include <optional>

namespace vantory::platform {

// The name of the file a save writes beside `target_name` before it takes the target's place:
// ".<target name>.<process id>.<counter>.tmp". The process id tells whose it is.
SystemPath temporary_name(const SystemPath& target_name, std::uint64_t process,
                          std::uint64_t counter);

// The process id in `name` when `name` is such a temporary name for `target_name`; nothing for
// any other name.
std::optional<std::uint64_t> temporary_name_owner(const SystemPath& name,
                                                  const SystemPath& target_name);

} // namespace vantory::platform
