#include "ui/desktop_default_handler.h"

#include "ui/widget_text.h"

#include <QDesktopServices>
#include <QUrl>

namespace vantory::ui {

bool DesktopDefaultHandler::open_with_default_handler(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(to_qstring(path)));
}

} // namespace vantory::ui
