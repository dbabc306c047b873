#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vantory::platform {

// Shows the system's own folder picker (on Windows, the Explorer dialog in folder mode) with the
// title `title` and no owner window, and waits until it closes: the chosen folder, in a form that
// names that very folder when read as typed text (see exact_typed_form), or nothing when it is
// cancelled or closed. It blocks the calling thread and sets up COM there for the
// dialog's own use, so each call belongs on a thread of its own. Windows only.
std::optional<std::filesystem::path> pick_folder(const std::string& title);

} // namespace vantory::platform
