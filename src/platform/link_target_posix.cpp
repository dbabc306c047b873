#include "platform/link_target.h"

#include <system_error>

namespace vantory::platform {

namespace fs = std::filesystem;

Result<fs::path> link_target(const fs::path& path) {
    // The limit the Linux kernel applies to a chain of links; a loop ends here too.
    constexpr int most_links = 40;
    fs::path current = path;
    for (int hop = 0; hop < most_links; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error)) || error) {
            return current;
        }
        const fs::path next = fs::read_symlink(current, error);
        if (error) {
            return current;
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current;
}

} // namespace vantory::platform
