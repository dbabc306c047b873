#pragma once

#include "actions/entry_path.h"
#include "platform/result.h"
#include "scan/file_list.h"
#include "scan/scan_progress.h"
#include "settings/app_config.h"

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace vantory {

// The calls into the system that tasks make on worker threads. Tests put stand-ins in their
// place, such as one that hangs as a call on a mount that stopped answering does.
struct TaskOperations {
    // Keeps `progress` up to date as it goes, for the window to sample.
    using Walk = std::function<Result<FileList>(const std::string& root, const std::string& filter,
                                                std::stop_token stop, ScanProgress& progress)>;
    // The error text for a root that does not name a folder, or none when it does.
    using CheckRoot = std::function<std::optional<std::string>(const std::string& root)>;
    using Remove = std::function<Result<EntryPath>(EntryPath entry)>;
    using Save = std::function<Result<void>(const AppConfig& config)>;

    Walk walk;
    CheckRoot check_root;
    Remove remove;
    Save save;
};

// The real calls: scan_directory, check_scan_root, delete_file and save_config.
TaskOperations system_operations();
// The real calls, with `walk` in place of scan_directory.
TaskOperations system_operations_with(TaskOperations::Walk walk);

} // namespace vantory
