#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

class QObject;

namespace vantory::ui {

using FolderAnswer = std::function<void(std::optional<std::string>)>;

// Opens the system's folder dialog without an owner, so the main window keeps working, and
// answers once: with the chosen folder, or with nothing when it is cancelled or closed. The
// answer is dropped if `context` is gone by then.
void ask_for_folder(const QString& title, QObject* context, FolderAnswer answer);

} // namespace vantory::ui
