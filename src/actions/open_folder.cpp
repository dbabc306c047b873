#include "actions/open_folder.h"

#include <filesystem>

namespace vantory {

namespace {

namespace fs = std::filesystem;

// The list holds UTF-8 text; on Windows a narrow string would be read in the ANSI code page.
fs::path as_native_path(const std::string& text) {
#ifdef _WIN32
    return fs::path(std::u8string(text.begin(), text.end()));
#else
    return fs::path(text);
#endif
}

std::string as_text(const fs::path& path) {
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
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
