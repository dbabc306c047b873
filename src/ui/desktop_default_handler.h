#pragma once

#include "actions/open_folder.h"

#include <QUrl>
#include <filesystem>

namespace vantory::ui {

// The file URL of a path in the system's own form, which need not be valid text: on POSIX its
// bytes are percent-encoded as they are, so the handler is given the very entry.
QUrl local_file_url(const std::filesystem::path& path);

// Asks the desktop to open a path with its default handler (for a folder, the file manager),
// never through a command shell: on Linux Qt starts xdg-open itself; on Windows ShellExecuteW
// takes the path on a thread of its own.
class DesktopDefaultHandler : public DefaultHandler {
public:
    bool open_with_default_handler(const std::filesystem::path& path) override;
};

} // namespace vantory::ui
