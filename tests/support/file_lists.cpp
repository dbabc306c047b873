/*
 * Builds and compares file lists for tests, filling in missing system paths the same way in both.
 */
#include "support/file_lists.h"

#include "platform/system_path.h"

namespace vantory {

namespace {

// Works on its own copy, so the caller's entries keep their empty system paths.
std::vector<FileInfo> resolved(std::vector<FileInfo> entries) {
    for (FileInfo& entry : entries) {
        if (entry.system_path.empty()) {
            entry.system_path = platform::system_path_from_text(entry.path);
        }
    }
    return entries;
}

} // namespace

FileList testing::listed(const std::vector<FileInfo>& entries) {
    return FileList(resolved(entries));
}

bool operator==(const FileList& list, const std::vector<FileInfo>& entries) {
    return list.infos() == resolved(entries);
}

} // namespace vantory
