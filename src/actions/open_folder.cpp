#include "actions/open_folder.h"

#ifdef _WIN32
#include "platform/windows_text.h"
#endif

#include <filesystem>

namespace vantory {

namespace {

namespace fs = std::filesystem;

// The list holds UTF-8 text; on Windows a narrow string would be read in the ANSI code page, and
// std::filesystem's own UTF-8 conversion throws on bytes that are not UTF-8.
fs::path as_native_path(const std::string& text) {
#ifdef _WIN32
    return fs::path(platform::to_wide(text));
#else
    return fs::path(text);
#endif
}

std::string as_text(const fs::path& path) {
#ifdef _WIN32
    return platform::from_wide(path.native());
#else
    return path.native();
#endif
}

} // namespace

std::optional<std::string> parent_folder(const std::string& path) {
    fs::path entry = as_native_path(path);
    // "/data/photos/" names the folder photos, as the file manager user reads it; drop the
    // trailing separators so the parent is /data, not photos itself.
    while (!entry.has_filename() && entry.has_relative_path()) {
        entry = entry.parent_path();
    }
    if (!entry.has_relative_path()) {
        return std::nullopt; // empty, or only a root such as "/", "C:\" or "C:"
    }
    // A bare relative name has the empty text as its parent. It must not count as having no
    // parent: the entry itself would then go to the default handler, which for a file means
    // launching it instead of showing where it lies.
    return as_text(entry.parent_path());
}

} // namespace vantory
