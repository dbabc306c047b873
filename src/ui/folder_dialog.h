#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace vantory::ui {

using FolderAnswer = std::function<void(std::optional<std::string>)>;

// Opens a modeless folder dialog and answers once, with the chosen folder or nothing. The answer
// may come on another thread after the caller is gone, so it must only post through a guard the
// caller closes, such as the runner's Outlet.
void ask_for_folder(const QString& title, FolderAnswer answer);

} // namespace vantory::ui
