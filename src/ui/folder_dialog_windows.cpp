#include "platform/folder_picker.h"
#include "platform/platform.h"
#include "ui/folder_dialog.h"

#include <QCoreApplication>
#include <QPointer>
#include <thread>

namespace vantory::ui {

// The Explorer folder picker itself, not Qt's file dialog: every Qt file dialog reads and writes
// its history under the registry key Software\QtProject, and the program stores nothing but its
// settings file. The picker waits for the user on a thread of its own, so the window keeps
// working and two pickers can be open at once; the answer crosses back to the window's thread.
void ask_for_folder(const QString& title, QObject* context, FolderAnswer answer) {
    const QPointer<QObject> receiver(context);
    std::thread([title = title.toStdString(), receiver, answer = std::move(answer)]() mutable {
        std::optional<std::filesystem::path> chosen = platform::pick_folder(title);
        // Gone only once the program is ending, with the picker still open.
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            app,
            [receiver, answer = std::move(answer), chosen = std::move(chosen)] {
                if (receiver.isNull()) {
                    return;
                }
                // The system answers in its own form, with backslashes.
                answer(chosen ? std::optional(platform::path_to_text(*chosen)) : std::nullopt);
            },
            Qt::QueuedConnection);
    }).detach();
}

} // namespace vantory::ui
