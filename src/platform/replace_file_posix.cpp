#include "platform/link_target.h"
#include "platform/platform.h"
#include "platform/replace_file.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace vantory::platform {

namespace {

namespace fs = std::filesystem;

// Unique within this process by the counter and across processes by the process id; O_EXCL
// still guards against a stale file left by an ended process that had the same id.
fs::path temporary_name_beside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    // Built piece by piece: a chain of + here makes GCC 12 at -O3 warn falsely (-Wrestrict).
    std::string name = ".";
    name += target.filename().string();
    name += '.';
    name += std::to_string(getpid());
    name += '.';
    name += std::to_string(counter.fetch_add(1));
    name += ".tmp";
    return target.parent_path() / name;
}

Result<void> write_all(int descriptor, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = write(descriptor, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Error{error_text(errno)};
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// The rename itself lives in the folder's entry list; syncing the folder makes it survive a
// power cut. A failure here does not undo the replacement, so it is not reported.
void sync_folder(const fs::path& folder) {
    const int descriptor =
        open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    fsync(descriptor);
    close(descriptor);
}

Result<void> write_and_sync(const fs::path& temporary, int descriptor, std::string_view content) {
    Result<void> written = write_all(descriptor, content);
    if (written.ok() && fsync(descriptor) != 0) {
        written = Error{error_text(errno)};
    }
    // close can report a delayed write error (for instance on network file systems).
    if (close(descriptor) != 0 && written.ok()) {
        written = Error{error_text(errno)};
    }
    if (!written.ok()) {
        unlink(temporary.c_str());
    }
    return written;
}

} // namespace

Result<void> replace_file(const fs::path& link_or_target, std::string_view content) {
    const fs::path target = link_target(link_or_target);
    fs::path temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary = temporary_name_beside(target);
        descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST) {
            return Error{error_text(errno)};
        }
    }
    if (descriptor < 0) {
        return Error{error_text(EEXIST)};
    }

    Result<void> written = write_and_sync(temporary, descriptor, content);
    if (!written.ok()) {
        return written;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int code = errno;
        unlink(temporary.c_str());
        return Error{error_text(code)};
    }
    sync_folder(target.parent_path());
    return {};
}

} // namespace vantory::platform
