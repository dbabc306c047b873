#include "ui/application_setup.h"

#include "ui/theme.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace vantory::ui {

void configure_application(QApplication& app) {
    // Fusion draws every control from the palette, so the dark theme looks the same everywhere.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    QApplication::setPalette(dark_palette());

    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(16);
    QApplication::setFont(font);

    QGuiApplication::setDesktopFileName(QStringLiteral("vantory"));
    app.setQuitOnLastWindowClosed(false); // the shell decides when the run ends
}

} // namespace vantory::ui
