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
    // "/data/photos/" names the folder photos, as the file manager user reads it; drop the
    // trailing separators so the parent is /data, not photos itself.
    while (!entry.has_filename() && entry.has_relative_path()) {
        entry = entry.parent_path();
    }
    if (!entry.has_relative_path()) {
        return std::nullopt; // empty, or only a root such as "/", "C:\" or "C:"
    }
    // A bare relative name has the empty path as its parent. It must not count as having no
    // parent: the entry itself would then go to the default handler, which for a file means
    // launching it instead of showing where it lies.
    return entry.parent_path();
}

} // namespace

std::optional<fs::path> parent_folder(const fs::path& path) {
#ifdef _WIN32
    // The verbatim prefix is no folder of its own: the parent is found on the plain form and
    // given the prefix back, so "\\?\C:\" has no parent, like "C:\".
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
    // Absolute by its making; mingw's std::filesystem does not know the prefix and would take
    // "\\?\C:\x" for a path below the current drive.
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
