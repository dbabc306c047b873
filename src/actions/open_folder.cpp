#include "actions/open_folder.h"

#include <system_error>
#ifdef _WIN32
#include "platform/verbatim_path.h"
#endif

namespace vantory {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> parent_of_plain_path(const fs::path& path) {
    fs::path entry = path;
    // Trailing separators dropped: the parent of "/data/photos/" is /data.
    while (!entry.has_filename() && entry.has_relative_path()) {
        entry = entry.parent_path();
    }
    if (!entry.has_relative_path()) {
        return std::nullopt; // empty, or only a root such as "/", "C:\" or "C:"
    }
    // A bare name's parent is the empty path (the working folder), never nothing: otherwise the
    // file itself would be opened.
    return entry.parent_path();
}

} // namespace

std::optional<fs::path> parent_folder(const fs::path& path) {
#ifdef _WIN32
    // The parent is found on the plain form and given the prefix back, so "\\?\C:\" has no parent.
    if (platform::is_verbatim(path.native())) {
        const std::optional<fs::path> parent =
            parent_of_plain_path(platform::without_verbatim_prefix(path.native()));
        if (!parent) {
            return std::nullopt;
        }
        return fs::path(platform::verbatim_from_full_path(parent->native()));
    }
#endif
    return parent_of_plain_path(path);
}

fs::path shell_form(const fs::path& path) {
#ifdef _WIN32
    return platform::shell_path(path.native());
#else
    return path;
#endif
}

fs::path against_working_folder(const fs::path& path) {
#ifdef _WIN32
    // Absolute already; mingw's std::filesystem would take "\\?\C:\x" as relative to the drive.
    if (platform::is_verbatim(path.native())) {
        return path;
    }
#endif
    std::error_code error;
    fs::path absolute = path.empty() ? fs::current_path(error) : fs::absolute(path, error);
    if (error) {
        return path;
    }
    return absolute;
}

} // namespace vantory
