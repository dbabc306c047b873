#include "platform/leftovers.h"
#include "platform/link_target.h"
#include "platform/platform.h"
#include "platform/replace_file.h"
#include "platform/save_system_calls_posix.h"
#include "platform/temporary_name.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

fs::path temporary_path_beside(const fs::path& target) {
    return folder_of(target) / temporary_name(target.filename().native());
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

// Writes `bytes` over the file from its start, leaving whatever lies beyond them.
Result<void> write_from_start(int descriptor, std::string_view bytes) {
    off_t offset = 0;
    while (!bytes.empty()) {
        const ssize_t written =
            save_system_calls().write_at(descriptor, bytes.data(), bytes.size(), offset);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Error{error_text(errno)};
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return {};
}

// The whole file from its start. `read_refused` is why the descriptor was not opened for
// reading, 0 when it was.
Result<std::string> read_from_start(int descriptor, int read_refused) {
    const int flags = fcntl(descriptor, F_GETFL);
    if (read_refused != 0 || flags < 0 || (flags & O_ACCMODE) != O_RDWR) {
        return Error{error_text(read_refused != 0 ? read_refused : EACCES)};
    }
    std::string bytes;
    char block[16 * 1024];
    for (;;) {
        const ssize_t got =
            pread(descriptor, block, sizeof block, static_cast<off_t>(bytes.size()));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Error{error_text(errno)};
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(block, static_cast<std::size_t>(got));
    }
}

Result<void> flush(int descriptor) {
    if (save_system_calls().flush(descriptor) != 0) {
        return Error{error_text(errno)};
    }
    return {};
}

Result<void> cut_to(int descriptor, std::size_t length) {
    if (save_system_calls().resize(descriptor, static_cast<off_t>(length)) != 0) {
        return Error{error_text(errno)};
    }
    return {};
}

// Makes sure the disk has room for the first `length` bytes of the file before any of them is
// written, so that a full disk shows up while the old text is still whole. A file system that
// cannot reserve room is written without.
Result<void> reserve(int descriptor, std::size_t length) {
    if (length == 0) {
        return {};
    }
    const int code = save_system_calls().reserve(descriptor, 0, static_cast<off_t>(length));
    if (code == 0 || code == EOPNOTSUPP || code == ENOTSUP || code == EINVAL || code == ENOSYS) {
        return {};
    }
    return Error{error_text(code)};
}

// Puts the old text back after a failed write in place: the same bytes from the start, the same
// length. The old text fits in the room it had, so this works on a full disk too.
Result<void> put_back(int descriptor, std::string_view old_bytes) {
    Result<void> restored = write_from_start(descriptor, old_bytes);
    if (restored.ok()) {
        restored = cut_to(descriptor, old_bytes.size());
    }
    // Whoever reads the file now reads the old text; a flush that fails again adds nothing to
    // the failure already reported.
    if (restored.ok()) {
        flush(descriptor);
    }
    return restored;
}

// What a plain write does: the file keeps its inode, and with it its owner, permissions, links
// and everything else. Unlike a plain write it is never emptied first: the room for the new text
// is reserved, the new text written over the old, flushed, and only then is the file cut to the
// new length. Any failure puts the old text back before it is reported, so the file ends holding
// the old text or the new one whole. A crash half way can still leave a mix.
Result<void> write_regular_in_place(Descriptor& file, int read_refused, std::string_view content) {
    const Result<std::string> old_bytes = read_from_start(file.get(), read_refused);
    if (!old_bytes.ok()) {
        return Error{"Cannot read the file to keep its old text while writing it in place: " +
                     old_bytes.error()};
    }
    const std::string_view old_text = old_bytes.value();
    Result<void> written = reserve(file.get(), std::max(old_text.size(), content.size()));
    if (written.ok()) {
        written = write_from_start(file.get(), content);
    }
    if (written.ok()) {
        written = flush(file.get());
    }
    if (written.ok()) {
        written = cut_to(file.get(), content.size());
    }
    if (written.ok()) {
        written = flush(file.get()); // the new length
    }
    if (!written.ok()) {
        const Result<void> restored = put_back(file.get(), old_text);
        file.close_reporting();
        if (!restored.ok()) {
            return Error{written.error() +
                         "; the old text could not be written back: " + restored.error()};
        }
        return written;
    }
    return file.close_reporting();
}

// A device or pipe has no old text to keep and nothing to flush to a disk of its own; it takes
// the bytes as a plain write gives them.
Result<void> write_to_device(Descriptor& file, std::string_view content) {
    // It was opened without blocking, so that a FIFO without a reader failed at once; writing
    // blocks.
    const int flags = fcntl(file.get(), F_GETFL);
    if (flags < 0 || fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return Error{error_text(errno)};
    }
    Result<void> written = write_all(file.get(), content);
    Result<void> closed = file.close_reporting();
    return written.ok() ? closed : written;
}

Result<void> write_in_place(Descriptor& file, bool regular, int read_refused,
                            std::string_view content) {
    return regular ? write_regular_in_place(file, read_refused, content)
                   : write_to_device(file, content);
}

// Whether a temporary file that could not be made rules out writing in place too: when the disk
// is full, the save would give up the all-or-nothing replacement for a write that most likely
// fails as well.
bool rules_out_writing_in_place(int code) {
    return code == ENOSPC || code == EDQUOT;
}

// A file in `folder` that has no name until it is given one (Linux's O_TMPFILE): a save ended
// while writing it leaves nothing behind. -1 with errno set where the system or the file system
// has no such files.
int open_unnamed(const fs::path& folder, mode_t mode) {
#ifdef O_TMPFILE
    return open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
    (void)folder;
    (void)mode;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

// Gives an unnamed file a temporary name beside the target, through /proc: linking it by its
// descriptor alone (AT_EMPTY_PATH) needs a capability an ordinary user lacks. Nothing when that
// cannot be done.
std::optional<fs::path> name_unnamed(int descriptor, const fs::path& target) {
    const std::string by_descriptor = "/proc/self/fd/" + std::to_string(descriptor);
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path temporary = temporary_path_beside(target);
        if (linkat(AT_FDCWD, by_descriptor.c_str(), AT_FDCWD, temporary.c_str(),
                   AT_SYMLINK_FOLLOW) == 0) {
            return temporary;
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

enum class Naming { Unnamed, Named };

// Makes a fresh file beside the target, gives it the old file's owner, group and permissions
// when there is an old file, writes `content` into it, flushes it to the disk and leaves it
// under a temporary name, which it answers. An error ends the save. Nothing when no such file
// can be made: for Naming::Named the caller then writes in place; for Naming::Unnamed it tries
// a named file, which meets the same refusals or works where an unnamed one cannot.
std::optional<Result<fs::path>> write_fresh_file(const fs::path& target,
                                                 const struct stat* existing,
                                                 std::string_view content, Naming naming) {
    // Readable by nobody else until it has the old file's permissions.
    const mode_t mode = existing != nullptr ? 0600 : 0666;
    fs::path temporary; // empty while the file has no name
    int descriptor = -1;
    int code = 0; // why no file was made
    if (naming == Naming::Unnamed) {
        descriptor = open_unnamed(folder_of(target), mode);
        code = errno;
    } else {
        // O_EXCL never reuses a name that is taken; another random one is tried instead.
        for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
            temporary = temporary_path_beside(target);
            descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            code = errno;
            if (descriptor < 0 && code != EEXIST) {
                break;
            }
        }
    }
    if (descriptor < 0) {
        if (rules_out_writing_in_place(code) || (naming == Naming::Named && code == EEXIST)) {
            return Result<fs::path>(Error{error_text(code)});
        }
        return std::nullopt;
    }
    Descriptor file(descriptor);
    const auto discard = [&temporary] {
        if (!temporary.empty()) {
            unlink(temporary.c_str());
        }
    };

    if (existing != nullptr) {
        // Owner first: changing it clears the set-user-id and set-group-id bits.
        struct stat fresh {};
        const bool owner_kept =
            fstat(file.get(), &fresh) == 0 &&
            ((fresh.st_uid == existing->st_uid && fresh.st_gid == existing->st_gid) ||
             fchown(file.get(), existing->st_uid, existing->st_gid) == 0);
        if (!owner_kept || fchmod(file.get(), existing->st_mode & 07777) != 0) {
            discard();
            return std::nullopt;
        }
    }

    Result<void> written = write_all(file.get(), content);
    if (written.ok() && save_system_calls().flush(file.get()) != 0) {
        written = Error{error_text(errno)};
    }
    if (written.ok() && temporary.empty()) {
        std::optional<fs::path> named = name_unnamed(file.get(), target);
        if (!named) {
            return std::nullopt;
        }
        temporary = std::move(*named);
    }
    Result<void> closed = file.close_reporting();
    if (written.ok()) {
        written = closed;
    }
    if (!written.ok()) {
        discard();
        return Result<fs::path>(Error{written.error()});
    }
    return Result<fs::path>(temporary);
}

// Whether a rename refused with `code` still leaves a plain write possible: a bind-mounted file
// (containers, sandboxed packages) is a mount point, which no rename may replace (EBUSY), and
// some file systems refuse a rename that would cross from one mount to another (EXDEV).
bool rename_refused_where_a_write_works(int code) {
    return code == EBUSY || code == EXDEV;
}

// The atomic way: a fresh file beside the target takes the target's place in one rename.
// Nothing when that cannot be done here: the caller then writes in place instead.
std::optional<Result<void>> replace_by_rename(const fs::path& target, const struct stat* existing,
                                              std::string_view content) {
    std::optional<Result<fs::path>> fresh =
        write_fresh_file(target, existing, content, Naming::Unnamed);
    if (!fresh) {
        fresh = write_fresh_file(target, existing, content, Naming::Named);
    }
    if (!fresh) {
        return std::nullopt;
    }
    if (!fresh->ok()) {
        return Result<void>(Error{fresh->error()});
    }
    const fs::path& temporary = fresh->value();
    if (save_system_calls().rename(temporary.c_str(), target.c_str()) != 0) {
        const int code = errno;
        unlink(temporary.c_str());
        if (rename_refused_where_a_write_works(code)) {
            return std::nullopt;
        }
        return Result<void>(Error{error_text(code)});
    }
    sync_folder(folder_of(target));
    return Result<void>();
}

// Opens the file for writing, and a regular file also for reading where the user may read it,
// so that a write in place can keep the old text. `read_refused` becomes the reason a regular
// file could only be opened for writing.
int open_for_writing(const fs::path& path, bool regular, int& read_refused) {
    if (regular) {
        const int both = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (both >= 0 || errno != EACCES) {
            return both;
        }
        read_refused = errno;
    }
    return open(path.c_str(), O_WRONLY | (regular ? 0 : O_NONBLOCK) | O_CLOEXEC | O_NOCTTY);
}

} // namespace

SaveSystemCalls& save_system_calls() {
    static SaveSystemCalls calls;
    return calls;
}

Result<void> replace_file(const fs::path& link_or_target, std::string_view content) {
    const fs::path target = link_target(link_or_target).value();
    remove_leftovers(target);

    // Opening the file for writing asks the system what a plain write would be told: a file the
    // user may not write, a folder, a link loop all fail here, before anything changes. The
    // file is not truncated yet. A regular file is opened as a plain write opens it: without
    // O_NONBLOCK, a file under a lease (network file systems, file servers) would answer at
    // once that it is busy rather than wait for the lease to break. Anything else is opened
    // without blocking, so that a FIFO without a reader fails at once instead of holding the
    // save for good.
    struct stat seen {};
    const bool seen_regular = stat(link_or_target.c_str(), &seen) == 0 && S_ISREG(seen.st_mode);
    int read_refused = 0;
    Descriptor file(open_for_writing(link_or_target, seen_regular, read_refused));
    if (!file.is_open()) {
        if (errno != ENOENT) {
            return Error{error_text(errno)};
        }
        if (std::optional<Result<void>> created = replace_by_rename(target, nullptr, content)) {
            return *created;
        }
        // Never truncated on opening: a file that appeared meanwhile keeps its text until the
        // new one is whole.
        Descriptor fresh(open(target.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
        struct stat made {};
        if (!fresh.is_open() || fstat(fresh.get(), &made) != 0) {
            return Error{error_text(errno)};
        }
        return write_in_place(fresh, S_ISREG(made.st_mode), 0, content);
    }

    struct stat existing {};
    if (fstat(file.get(), &existing) != 0) {
        return Error{error_text(errno)};
    }
    // A second name of the file would keep the old text after a rename; a device or pipe is
    // not a file that a rename may replace.
    const bool regular = S_ISREG(existing.st_mode);
    if (!regular || existing.st_nlink > 1) {
        return write_in_place(file, regular, read_refused, content);
    }
    if (std::optional<Result<void>> replaced = replace_by_rename(target, &existing, content)) {
        return *replaced;
    }
    return write_in_place(file, regular, read_refused, content);
}

} // namespace vantory::platform
