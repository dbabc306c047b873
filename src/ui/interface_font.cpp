#include "ui/interface_font.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace vantory::ui {

QStringList sans_serif_families(const QStringList& installed) {
    // Windows' interface faces, then the sans-serif faces of Linux systems that a wine prefix
    // offers alongside them.
    static const char* const preferred[] = {
        "Segoe UI",    "Tahoma",    "Verdana",         "Arial",    "Microsoft Sans Serif",
        "DejaVu Sans", "Noto Sans", "Liberation Sans", "FreeSans",
    };
    QStringList families;
    for (const char* name : preferred) {
        const QString family = QString::fromLatin1(name);
        if (installed.contains(family, Qt::CaseInsensitive)) {
            families.append(family);
        }
    }
    return families;
}

namespace {

#ifdef Q_OS_WIN
// Registers the symbol face built into the program; false when Qt refuses it.
bool register_symbol_face() {
    static const bool registered = QFontDatabase::addApplicationFont(
                                       QStringLiteral(":/vantory/fonts/vantory-symbols.ttf")) >= 0;
    return registered;
}
#endif

} // namespace

QFont window_font(const QFont& system) {
    QFont font = system;
    font.setPixelSize(16);
#ifdef Q_OS_WIN
    QStringList families = sans_serif_families(QFontDatabase::families());
    if (families.isEmpty()) {
        families.append(system.family());
    }
    // Qt's offscreen platform, which the widget tests use, knows no face of the system on
    // Windows: the symbol face would be its only one and draw every text.
    if (QGuiApplication::platformName() != QLatin1String("offscreen") && register_symbol_face()) {
        families.append(QString::fromLatin1(symbol_family));
    }
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
#endif
    return font;
}

} // namespace vantory::ui
