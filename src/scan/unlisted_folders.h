#pragma once

#include <cstdint>

namespace vantory {

// Why a folder that a scan recorded was not listed.
enum class UnlistedReason {
    EntryLimit,      // met once the list held more than the soft entry limit
    DepthLimit,      // below the deepest level that is listed
    KernelFileSystem // on a file system that describes processes or the kernel, not files
};

// How many folders a scan recorded without listing them, by reason.
struct UnlistedFolders {
    std::uint64_t entry_limit = 0;
    std::uint64_t depth_limit = 0;
    std::uint64_t kernel_file_system = 0;

    void count(UnlistedReason reason) {
        switch (reason) {
        case UnlistedReason::EntryLimit:
            ++entry_limit;
            return;
        case UnlistedReason::DepthLimit:
            ++depth_limit;
            return;
        case UnlistedReason::KernelFileSystem:
            ++kernel_file_system;
            return;
        }
    }
    std::uint64_t total() const { return entry_limit + depth_limit + kernel_file_system; }

    friend bool operator==(const UnlistedFolders&, const UnlistedFolders&) = default;
};

} // namespace vantory
