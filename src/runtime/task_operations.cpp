/*
 * Builds the set of callables from the real functions. Lambdas stand where the shapes differ: the
 * walk takes its progress by pointer, and the root check's error becomes an owned string.
 */
#include "runtime/task_operations.h"

#include "actions/delete_file.h"
#include "scan/ordering.h"
#include "scan/root_check.h"
#include "scan/scanner.h"
#include "settings/config_file.h"

#include <utility>

namespace vantory {

TaskOperations system_operations() {
    return TaskOperations{
        [](const std::string& root, const std::string& filter, std::stop_token stop,
           ScanProgress& progress) {
            return scan_directory(root, filter, std::move(stop), &progress);
        },
        [](const std::string& root) -> std::optional<std::string> {
            if (const auto error = check_scan_root(root)) {
                return std::string(*error);
            }
            return std::nullopt;
        },
        delete_file,
        save_config,
        sorted_records,
    };
}

TaskOperations system_operations_with(TaskOperations::Walk walk) {
    // Starting from the full real set keeps the other four operations real when just the walk is
    // replaced.
    TaskOperations operations = system_operations();
    operations.walk = std::move(walk);
    return operations;
}

} // namespace vantory
