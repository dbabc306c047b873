#include "ui/application_setup.h"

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

    // The system's own interface face (Segoe UI on Windows, the desktop's sans-serif on Linux),
    // at the program's text size: a family named here would be missing on some system.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(16);
#ifdef Q_OS_WIN
    // The symbols in the labels (📂, ▶, ⏹) come from Windows' own emoji face, named after the
    // interface face: left to Qt's fallback search they take whichever font answers first, which
    // may be one that Windows' text API cannot measure.
    font.setFamilies(
        {font.family(), QStringLiteral("Segoe UI Emoji"), QStringLiteral("Segoe UI Symbol")});
#endif
    QApplication::setFont(font);

    // The build renders the icon at each size a desktop asks for; the window offers them all.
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
