#include "platform/folder_picker.h"
#include "platform/platform.h"
#include "ui/folder_dialog.h"

#include <thread>

namespace vantory::ui {

// The Explorer folder picker itself, not Qt's file dialog: every Qt file dialog reads and writes
// its history under the registry key Software\QtProject, and the program stores nothing but its
// settings file. The picker waits for the user on a thread of its own, so the window keeps
// working and two pickers can be open at once. The picker can outlive the window and even the
// application object, so its thread touches neither: the answer goes through the guard the
// caller gave.
void ask_for_folder(const QString& title, FolderAnswer answer) {
    std::thread([title = title.toStdString(), answer = std::move(answer)] {
        // The system answers in its own form, with backslashes. Nothing here fails but for
        // memory running out, which ends the program.
        const std::optional<std::filesystem::path> chosen = platform::pick_folder(title);
        answer(chosen ? std::optional(platform::path_to_text(*chosen)) : std::nullopt);
    }).detach();
}

} // namespace vantory::ui
