#pragma once

#include "actions/entry_path.h"
#include "platform/result.h"
#include "scan/file_list.h"
#include "scan/scan_progress.h"
#include "scan/sort_order.h"
#include "settings/app_config.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace vantory {

// The system calls that tasks make on worker threads; tests replace them (with one that hangs
// like a call on a hung mount, for instance).
struct TaskOperations {
    // Updates `progress` as it goes, for the sampler to read.
    using Walk = std::function<Result<FileList>(const std::string& root, const std::string& filter,
                                                std::stop_token stop, ScanProgress& progress)>;
    // The error text for a root that does not name a folder, or none when it does.
    using CheckRoot = std::function<std::optional<std::string>(const std::string& root)>;
    using Remove = std::function<Result<EntryPath>(EntryPath entry)>;
    using Save = std::function<Result<void>(const AppConfig& config)>;
    // The records of a list in an order; may return early once `stop` is requested.
    using Sort = std::function<std::vector<std::uint32_t>(const FileList& files, SortOrder order,
                                                          std::stop_token stop)>;

    Walk walk;
    CheckRoot check_root;
    Remove remove;
    Save save;
    Sort sort;
};

// The real calls: scan_directory, check_scan_root, delete_file, save_config and sorted_records.
TaskOperations system_operations();
// The real calls, with `walk` in place of scan_directory.
TaskOperations system_operations_with(TaskOperations::Walk walk);

} // namespace vantory
