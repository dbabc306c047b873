/*
 * Deletes through the entry's system path, not its text, because differently named files can share
 * one text.
 */
#include "actions/delete_file.h"

#include "platform/platform.h"

#include <utility>

namespace vantory {

Result<EntryPath> delete_file(EntryPath entry) {
    const Result<void> removed = platform::remove_file(std::filesystem::path(entry.system));
    if (!removed.ok()) {
        return Error{removed.error()};
    }
    return entry;
}

} // namespace vantory
