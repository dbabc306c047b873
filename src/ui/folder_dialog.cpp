#include "ui/folder_dialog.h"

#include <QFileDialog>

namespace vantory::ui {

void ask_for_folder(const QString& title, QObject* context, FolderAnswer answer) {
    auto* dialog = new QFileDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setWindowModality(Qt::NonModal);
    QObject::connect(dialog, &QFileDialog::finished, context,
                     [dialog, answer = std::move(answer)](int result) {
                         const QStringList chosen = dialog->selectedFiles();
                         if (result != QDialog::Accepted || chosen.isEmpty()) {
                             answer(std::nullopt);
                             return;
                         }
                         answer(chosen.front().toStdString());
                     });
    dialog->show();
}

} // namespace vantory::ui
