#include "ui/application_setup.h"

#include "ui/theme.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

namespace vantory::ui {

void configure_application(QApplication& app) {
    // Fusion draws every control from the palette, so the dark theme looks the same everywhere.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    QApplication::setPalette(dark_palette());

    // The system's own interface face (Segoe UI on Windows, the desktop's sans-serif on Linux),
    // at the program's text size: a family named here would be missing on some system.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(16);
    QApplication::setFont(font);

    QGuiApplication::setDesktopFileName(QStringLiteral("vantory"));
    app.setQuitOnLastWindowClosed(false); // the shell decides when the run ends
}

} // namespace vantory::ui
