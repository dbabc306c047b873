#pragma once

#include "actions/open_folder.h"

namespace vantory::ui {

// Asks the desktop to open a path with its default handler (for a folder, the file manager).
// Qt starts the handler directly, never through a shell.
class DesktopDefaultHandler : public DefaultHandler {
public:
    bool open_with_default_handler(const std::string& path) override;
};

} // namespace vantory::ui
