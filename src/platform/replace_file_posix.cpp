#include "platform/link_target.h"
#include "platform/platform.h"
#include "platform/replace_file.h"
#include "platform/temporary_name.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vantory::platform {

namespace {

namespace fs = std::filesystem;

// Closes the descriptor it holds, whichever way a step ends.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return descriptor_; }
    bool is_open() const { return descriptor_ >= 0; }

    // Closes now; close can report a delayed write error (for instance on network file systems).
    Result<void> close_reporting() {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        if (close(descriptor) != 0) {
            return Error{error_text(errno)};
        }
        return {};
    }

private:
    int descriptor_;
};

fs::path folder_of(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// Unique within this process by the counter and across processes by the process id; O_EXCL
// still guards against a stale file left by an ended process that had the same id.
fs::path temporary_path_beside(const fs::path& target) {
    static std::atomic<std::uint64_t> counter{0};
    return folder_of(target) / temporary_name(target.filename().native(),
                                              static_cast<std::uint64_t>(getpid()),
                                              counter.fetch_add(1));
}

// A save killed between writing its temporary file and renaming it leaves that file behind.
// Such files of ended processes (and of this one: its saves of one target never overlap) are
// removed; those of a process still running may be a save in progress and stay.
void remove_leftovers(const fs::path& target) {
    DIR* folder = opendir(folder_of(target).c_str());
    if (folder == nullptr) {
        return;
    }
    const SystemPath target_name = target.filename().native();
    const auto own_process = static_cast<std::uint64_t>(getpid());
    while (const dirent* entry = readdir(folder)) {
        const std::optional<std::uint64_t> owner = temporary_name_owner(entry->d_name, target_name);
        if (!owner) {
            continue;
        }
        const auto process = static_cast<pid_t>(*owner);
        const bool valid = process > 0 && static_cast<std::uint64_t>(process) == *owner;
        const bool ended = valid && kill(process, 0) != 0 && errno == ESRCH;
        if (*owner == own_process || ended) {
            unlinkat(dirfd(folder), entry->d_name, 0);
        }
    }
    closedir(folder);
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
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    fsync(descriptor);
    close(descriptor);
}

// What a plain write does: the file keeps its inode, and with it its owner, permissions, links
// and everything else, at the price of a window in which a crash leaves it partly written.
Result<void> write_in_place(Descriptor& file, bool regular, std::string_view content) {
    // Opened without blocking so that a FIFO without a reader failed at once; writing blocks.
    const int flags = fcntl(file.get(), F_GETFL);
    if (flags < 0 || fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return Error{error_text(errno)};
    }
    if (regular && ftruncate(file.get(), 0) != 0) {
        return Error{error_text(errno)};
    }
    Result<void> written = write_all(file.get(), content);
    // A device or pipe has nothing to flush to a disk of its own.
    if (written.ok() && regular && fsync(file.get()) != 0) {
        written = Error{error_text(errno)};
    }
    Result<void> closed = file.close_reporting();
    return written.ok() ? closed : written;
}

// Whether a temporary file that could not be made rules out writing in place too: when the disk
// is full, truncating the old file first would lose it and gain nothing.
bool rules_out_writing_in_place(int code) {
    return code == ENOSPC || code == EDQUOT;
}

// The atomic way: a fresh file beside the target takes the target's place in one rename. For a
// target that exists, the fresh file first takes its permissions, owner and group. Nothing when
// that cannot be done (no fresh file may be made in the folder, or the owner cannot be given):
// the caller then writes in place instead.
std::optional<Result<void>> replace_by_rename(const fs::path& target, const struct stat* existing,
                                              std::string_view content) {
    fs::path temporary;
    int descriptor = -1;
    // Readable by nobody else until it has the old file's permissions.
    const mode_t mode = existing != nullptr ? 0600 : 0666;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary = temporary_path_beside(target);
        descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor < 0 && errno != EEXIST) {
            if (rules_out_writing_in_place(errno)) {
                return Result<void>(Error{error_text(errno)});
            }
            return std::nullopt;
        }
    }
    if (descriptor < 0) {
        return Result<void>(Error{error_text(EEXIST)});
    }
    Descriptor file(descriptor);

    if (existing != nullptr) {
        // Owner first: changing it clears the set-user-id and set-group-id bits.
        struct stat fresh {};
        const bool owner_kept =
            fstat(file.get(), &fresh) == 0 &&
            ((fresh.st_uid == existing->st_uid && fresh.st_gid == existing->st_gid) ||
             fchown(file.get(), existing->st_uid, existing->st_gid) == 0);
        if (!owner_kept || fchmod(file.get(), existing->st_mode & 07777) != 0) {
            unlink(temporary.c_str());
            return std::nullopt;
        }
    }

    Result<void> written = write_all(file.get(), content);
    if (written.ok() && fsync(file.get()) != 0) {
        written = Error{error_text(errno)};
    }
    Result<void> closed = file.close_reporting();
    if (written.ok()) {
        written = closed;
    }
    if (written.ok() && rename(temporary.c_str(), target.c_str()) != 0) {
        written = Error{error_text(errno)};
    }
    if (!written.ok()) {
        unlink(temporary.c_str());
        return written;
    }
    sync_folder(folder_of(target));
    return Result<void>();
}

} // namespace

Result<void> replace_file(const fs::path& link_or_target, std::string_view content) {
    const fs::path target = link_target(link_or_target);
    remove_leftovers(target);

    // Opening the file for writing asks the system what a plain write would be told: a file the
    // user may not write, a folder, a link loop all fail here, before anything changes. The
    // file is not truncated yet.
    Descriptor file(open(link_or_target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.is_open()) {
        if (errno != ENOENT) {
            return Error{error_text(errno)};
        }
        if (std::optional<Result<void>> created = replace_by_rename(target, nullptr, content)) {
            return *created;
        }
        Descriptor fresh(
            open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
        if (!fresh.is_open()) {
            return Error{error_text(errno)};
        }
        return write_in_place(fresh, true, content);
    }

    struct stat existing {};
    if (fstat(file.get(), &existing) != 0) {
        return Error{error_text(errno)};
    }
    // A second name of the file would keep the old text after a rename; a device or pipe is
    // not a file that a rename may replace.
    const bool regular = S_ISREG(existing.st_mode);
    if (!regular || existing.st_nlink > 1) {
        return write_in_place(file, regular, content);
    }
    if (std::optional<Result<void>> replaced = replace_by_rename(target, &existing, content)) {
        return *replaced;
    }
    return write_in_place(file, regular, content);
}

} // namespace vantory::platform
