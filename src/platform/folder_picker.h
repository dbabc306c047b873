#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vantory::platform {

// Shows the system's folder dialog (Windows only) and gives the chosen folder in a form that
// names it when read as typed text (see exact_typed_form), or nothing when cancelled. Blocks and
// initialises COM on the calling thread, so call it on a thread of its own.
std::optional<std::filesystem::path> pick_folder(const std::string& title);

} // namespace vantory::platform
