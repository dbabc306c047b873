/*
 * Turns the kind of thing the platform finds at a path into an error text, or into nothing when it
 * is a folder.
 */
#include "scan/root_check.h"

#include "platform/platform.h"

namespace vantory {

std::optional<std::string_view> check_scan_root(const std::string& root) {
    switch (platform::path_kind(root)) {
    case platform::PathKind::Missing:
        return root_error::missing;
    case platform::PathKind::Other:
        return root_error::not_folder;
    case platform::PathKind::Folder:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace vantory
