#pragma once

#include <filesystem>

namespace vantory::platform {

// A save ended between making its temporary file and moving it into place leaves that file
// behind. Removes, in the folder of `target`, the regular files under the temporary names of
// `target` (is_temporary_name) last written longer ago than leftover_age: a younger one may
// belong to a save under way in another instance, here or on another machine sharing the
// folder. Nothing is reported; what cannot be removed stays.
void remove_leftovers(const std::filesystem::path& target);

} // namespace vantory::platform
