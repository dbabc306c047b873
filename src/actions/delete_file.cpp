#include "actions/delete_file.h"

#include "platform/platform.h"

namespace vantory {

Result<std::string> delete_file(const std::string& path) {
    const Result<void> removed = platform::remove_file(path);
    if (!removed.ok()) {
        return Error{removed.error()};
    }
    return path;
}

} // namespace vantory
