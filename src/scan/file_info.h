#pragma once

#include "platform/system_path.h"

#include <cstdint>
#include <string>

namespace vantory {

// One entry found by a scan.
struct FileInfo {
    std::string path;       // UTF-8, begins with the scanned root exactly as given
    std::uint64_t size = 0; // bytes; always 0 for a folder
    bool is_dir = false;
    std::uint64_t modified = 0; // whole seconds since the Unix epoch; 0 before 1970
    // The path as the system names it. `path` replaces what is not valid UTF-8 with U+FFFD, so
    // two entries can share one `path`; this one always names the entry itself.
    platform::SystemPath system_path{};

    friend bool operator==(const FileInfo&, const FileInfo&) = default;
};

} // namespace vantory
