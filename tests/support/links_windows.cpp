// mingw's std::filesystem has no create_symlink, so links are made with the Windows call itself.

#include "platform/windows_api.h"
#include "support/links.h"

namespace vantory::testing {

namespace fs = std::filesystem;

namespace {

#ifndef SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
#define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2
#endif

bool is_link(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

} // namespace

bool make_link(const fs::path& target, const fs::path& link) {
    const fs::path native_target = fs::path(target).make_preferred();
    const fs::path resolved =
        native_target.is_absolute() ? native_target : link.parent_path() / native_target;
    std::error_code ignored;
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (fs::is_directory(resolved, ignored)) {
        flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    }
    // Wine answers success without making anything, so the link is looked for afterwards.
    return CreateSymbolicLinkW(link.c_str(), native_target.c_str(), flags) != FALSE &&
           is_link(link);
}

bool links_work() {
    static const bool work = [] {
        std::error_code ignored;
        const fs::path probe = fs::temp_directory_path(ignored) /
                               ("vantory-link-probe-" + std::to_string(GetCurrentProcessId()));
        const bool made = make_link(fs::temp_directory_path(ignored), probe);
        RemoveDirectoryW(probe.c_str());
        return made;
    }();
    return work;
}

} // namespace vantory::testing
