#pragma once

#include "actions/open_folder.h"

#include <QUrl>
#include <filesystem>

namespace vantory::ui {

// The file URL of a native path; on POSIX its bytes are percent-encoded as they are, so a name
// that is not valid UTF-8 still names the same file.
QUrl local_file_url(const std::filesystem::path& path);

// Opens a path with the desktop's default handler (for a folder, the file manager), never through
// a command shell: Qt runs xdg-open on Linux; ShellExecuteW runs on a thread of its own on Windows.
class DesktopDefaultHandler : public DefaultHandler {
public:
    bool open_with_default_handler(const std::filesystem::path& path) override;
};

} // namespace vantory::ui
