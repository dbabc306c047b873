#include "ui/folder_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <vector>

namespace vantory::ui {

namespace {

// Destroying a QFileDialog makes Qt write the dialog's history and view into a settings file of
// its own (QtProject.conf, or the registry on Windows), and no option turns that off. The
// program stores nothing but its own settings file, so no dialog is ever destroyed: a closed one
// waits, hidden, for the next Browse, and goes when the process ends. Two dialogs open at once
// make two, and so on; never more than were open together.
QFileDialog* closed_or_new_dialog() {
    static std::vector<QFileDialog*> kept;
    for (QFileDialog* dialog : kept) {
        if (!dialog->isVisible()) {
            return dialog;
        }
    }
    auto* dialog = new QFileDialog;
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setWindowModality(Qt::NonModal);
    kept.push_back(dialog);
    return dialog;
}

} // namespace

void ask_for_folder(const QString& title, FolderAnswer answer) {
    QFileDialog* dialog = closed_or_new_dialog();
    dialog->setWindowTitle(title);
    QObject::connect(
        dialog, &QFileDialog::finished, dialog,
        [dialog, answer = std::move(answer)](int result) {
            const QStringList chosen = dialog->selectedFiles();
            if (result != QDialog::Accepted || chosen.isEmpty()) {
                answer(std::nullopt);
                return;
            }
            // Qt answers with '/' on every platform; the rows and the status line show the
            // folder in the platform's own form, as a typed path would be.
            answer(QDir::toNativeSeparators(chosen.front()).toStdString());
        },
        Qt::SingleShotConnection);
    dialog->show();
}

} // namespace vantory::ui
