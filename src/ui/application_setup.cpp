#include "ui/application_setup.h"

#include "ui/interface_font.h"
#include "ui/theme.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QStyleFactory>

namespace vantory::ui {

void configure_application(QApplication& app) {
    // Fusion draws every control from the palette, so the dark theme looks the same everywhere.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    QApplication::setPalette(dark_palette());

    // The system's interface font at 16 px, with its faces named outright on Windows.
    const QFont font = window_font(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    QApplication::setFont(font);

    // Every size the build rendered, for the desktop to choose from.
    QIcon icon;
    const QDir sizes(QStringLiteral(":/vantory/icon"));
    for (const QString& png : sizes.entryList(QDir::Files)) {
        icon.addFile(sizes.filePath(png));
    }
    QApplication::setWindowIcon(icon);

    QGuiApplication::setDesktopFileName(QStringLiteral("vantory"));
    app.setQuitOnLastWindowClosed(false); // the shell decides when the run ends
}

} // namespace vantory::ui
