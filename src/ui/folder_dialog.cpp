#include "ui/folder_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <vector>

namespace vantory::ui {

namespace {

// Destroying a QFileDialog makes Qt save its state to QtProject.conf, and the program writes no
// file but its settings; so closed dialogs are kept hidden for reuse, never destroyed.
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
            // Qt answers with '/'; the folder is shown in native form, like a typed path.
            answer(QDir::toNativeSeparators(chosen.front()).toStdString());
        },
        Qt::SingleShotConnection);
    dialog->show();
}

} // namespace vantory::ui
