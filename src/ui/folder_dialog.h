#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace vantory::ui {

using FolderAnswer = std::function<void(std::optional<std::string>)>;

// Opens the system's folder dialog without an owner, so the main window keeps working, and
// answers once: with the chosen folder, or with nothing when it is cancelled or closed. The
// answer may come on another thread and after the asker is gone (the user can still be choosing
// while the program shuts down), so it must only post through a guard that the asker closes on
// its way out, such as the runner's Outlet.
void ask_for_folder(const QString& title, FolderAnswer answer);

} // namespace vantory::ui
