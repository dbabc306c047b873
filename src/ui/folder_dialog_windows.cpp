#include "platform/folder_picker.h"
#include "platform/platform.h"
#include "ui/folder_dialog.h"

#include <thread>

namespace vantory::ui {

// Explorer's folder picker, not Qt's file dialog, which keeps its history in the registry. It runs
// on a thread of its own, so the window keeps working; that thread may outlive the window and the
// application, so it touches neither and answers through the caller's guard.
void ask_for_folder(const QString& title, FolderAnswer answer) {
    std::thread([title = title.toStdString(), answer = std::move(answer)] {
        // The path comes with backslashes. Only running out of memory can fail here, which ends
        // the program.
        const std::optional<std::filesystem::path> chosen = platform::pick_folder(title);
        answer(chosen ? std::optional(platform::path_to_text(*chosen)) : std::nullopt);
    }).detach();
}

} // namespace vantory::ui
